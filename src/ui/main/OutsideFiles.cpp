/*
 * Turns command line arguments and drag data into clean absolute or local paths that the main
 * window can open, silently passing over what is not a file name.
 */
#include "OutsideFiles.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace kestrane {

namespace {
// A path that is already absolute ignores workingDir; "../a.zone" taken from "/x/y" becomes
// "/x/a.zone".
QString absolute(const QString& path, const QString& workingDir) {
    return QDir::cleanPath(QDir(workingDir).absoluteFilePath(path));
}
}  // namespace

QStringList FileArguments(const QStringList& arguments, const QString& workingDir) {
    QStringList files;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == QLatin1String("--")) {
            options = false;
            continue;
        }
        // Before "--" a name such as "-castle.zone" is skipped as an option; after it, the same
        // text is taken as a file.
        if (a.isEmpty() || (options && a.startsWith(QLatin1Char('-')))) continue;
        if (a.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(a);
            if (url.isLocalFile()) {
                files << absolute(url.toLocalFile(), workingDir);
                continue;
            }
        }
        files << absolute(a, workingDir);
    }
    return files;
}

QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << QDir::cleanPath(url.toLocalFile());
    return files;
}

}  // namespace kestrane
