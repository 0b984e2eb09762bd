#pragma once
// Where zone files go when the program's own folder is not the user's to
// write: an installed program belongs to root, its Zones folder with it.
#include <string>

namespace kestrane {

// The per-user folder for what the program writes
// (QStandardPaths::AppDataLocation, ~/.local/share/Kestrane), "" when the
// system names none.
std::string UserDataFolder();

// The zone folder to use for folder (a stored LoadDir or SaveDir, or their
// default): folder itself, unless it is the Zones folder beside the program
// and this user cannot write there (or it is missing and the program's folder
// cannot be written either). Then it is "Zones" in userDataDir, made on first
// use with the files of the program's Zones folder (the samples) copied in.
std::string UsableZonesFolder(const std::string& folder, const std::string& programDir,
                              const std::string& userDataDir);

}  // namespace kestrane
