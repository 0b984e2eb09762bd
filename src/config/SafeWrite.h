#pragma once
// The one way the program writes a file: zones, settings and configurations.
#include <string>

#include "config/Result.h"

namespace kestrane {

// Replaces the file at path with text, at once or not at all:
// - a symbolic link is followed, so the file it points to gets the text and
//   the link stays a link;
// - the text goes into a temporary file in the target's own folder, is
//   flushed to disk and renamed over the target, and the folder is flushed
//   too, so a crash or a kill leaves the old file or the new one;
// - an existing target keeps its permissions, and its owner and group where
//   this process may give them (root always may);
// - a read-only target, or one that is not a regular file, is refused, for
//   root too;
// - before the temporary file is made, temporary files of earlier saves into
//   that folder whose processes no longer run are removed.
// Errors name path (as given) and say whether the folder is missing,
// permission was refused, or the disk failed. A hard link to the target is
// not kept: the target becomes a file of its own.
Status WriteFileReplacing(const std::string& path, const std::string& text);

// The name of the temporary file the process with this id makes for its
// n-th save into folder.
std::string SaveTemporaryName(const std::string& folder, long pid, unsigned long n);

// Removes the temporary files in folder that processes which no longer run
// left behind (a save killed before its rename). Returns how many went.
int RemoveStaleSaveTemporaries(const std::string& folder);

}  // namespace kestrane
