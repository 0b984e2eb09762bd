#pragma once
// Files handed to the editor from outside: named on its command line (as the
// desktop entry passes them) or dropped on its window.
#include <QString>
#include <QStringList>

class QMimeData;

namespace kestrane {

// The files among the program's arguments (the first, the program itself,
// left out): every argument that is not an option ("--no-splash"), and
// every one after "--". Relative paths are taken from workingDir, and
// "file:" URLs become their local paths.
QStringList FileArguments(const QStringList& arguments, const QString& workingDir);

// The local files of a drag; empty when it carries none (text, web links).
QStringList DroppedFiles(const QMimeData* data);

}  // namespace kestrane
