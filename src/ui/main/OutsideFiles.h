#pragma once
// Files handed to the editor from outside: named on its command line (as the
// desktop entry passes them) or dropped on its window; and the rest of the
// command line.
#include <QString>
#include <QStringList>

class QMimeData;

namespace kestrane {

// `kestrane [--no-splash] [FILE...]`, read with QCommandLineParser. Options
// it does not know are left alone: QApplication takes Qt's own (-platform,
// -style, ...), and they are single-dash words, so "-reverse" is never read
// as -v and the rest.
struct EditorCommandLine {
    bool help = false;      // -h, --help
    bool version = false;   // -v, --version
    bool noSplash = false;  // --no-splash
    QStringList files;      // as FileArguments gives them
};
EditorCommandLine ParseEditorCommandLine(const QStringList& arguments, const QString& workingDir);
// What --help and --version print.
QString EditorHelpText();
QString EditorVersionText();

// The files among the program's arguments (the first, the program itself,
// left out): every argument that is not an option ("--no-splash"), and
// every one after "--". Relative paths are taken from workingDir, and
// "file:" URLs become their local paths.
QStringList FileArguments(const QStringList& arguments, const QString& workingDir);

// The local files of a drag; empty when it carries none (text, web links).
QStringList DroppedFiles(const QMimeData* data);

}  // namespace kestrane
