#include "OutsideFiles.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QMimeData>
#include <QUrl>

#include "config/Version.h"

namespace kestrane {

namespace {
// A path that is already absolute ignores workingDir; "../a.zone" taken from "/x/y" becomes
// "/x/a.zone".
QString absolute(const QString& path, const QString& workingDir) {
    return QDir::cleanPath(QDir(workingDir).absoluteFilePath(path));
}
}  // namespace

namespace {
void describe(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Kestrane, the zone editor. Opens the zone file named, if any: a \".zone\" or\n"
                       "\".area\" file, or a \".zonebk\" or \".areabk\" file it saved. Qt's own options\n"
                       "(-platform, -style, ...) are taken too."));
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Print this help and exit.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                        QStringLiteral("Print the version and exit.")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("no-splash"), QStringLiteral("Start without the emblem.")));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A zone file to open; of several, the first is opened."),
                                 QStringLiteral("[FILE...]"));
}
}  // namespace

EditorCommandLine ParseEditorCommandLine(const QStringList& arguments, const QString& workingDir) {
    QCommandLineParser parser;
    describe(parser);
    parser.parse(arguments);  // an unknown option is no error here
    EditorCommandLine line;
    line.help = parser.isSet(QStringLiteral("help"));
    line.version = parser.isSet(QStringLiteral("version"));
    line.noSplash = parser.isSet(QStringLiteral("no-splash"));
    QStringList given = parser.positionalArguments();
    // The parser takes a lone "-" for a file; before "--" the editor never
    // did (there is no zone on standard input). Those come first in the list.
    const qsizetype end = arguments.indexOf(QLatin1String("--"));
    qsizetype dashes = arguments.mid(1, end < 0 ? -1 : end - 1).count(QLatin1String("-"));
    for (const QString& a : given) {
        if (a == QLatin1String("-") && dashes > 0) {
            --dashes;
            continue;
        }
        if (a.isEmpty()) continue;
        if (a.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(a);
            if (url.isLocalFile()) {
                line.files << absolute(url.toLocalFile(), workingDir);
                continue;
            }
        }
        line.files << absolute(a, workingDir);
    }
    return line;
}

QString EditorHelpText() {
    QCommandLineParser parser;
    describe(parser);
    // Qt names the program by the path it was started as (or not at all
    // before the application exists); the command is `kestrane`.
    const QString text = parser.helpText();
    return QStringLiteral("Usage: kestrane [options] [FILE...]") + text.mid(text.indexOf(QLatin1Char('\n')));
}

QString EditorVersionText() { return QString::fromStdString("kestrane " + ProgramVersion() + "\n"); }

QStringList FileArguments(const QStringList& arguments, const QString& workingDir) {
    return ParseEditorCommandLine(arguments, workingDir).files;
}

QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << QDir::cleanPath(url.toLocalFile());
    return files;
}

}  // namespace kestrane
