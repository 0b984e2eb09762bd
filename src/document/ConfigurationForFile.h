#pragma once
// Which configuration opens a zone file that comes without one: named on the
// command line, dropped on the window, chosen from Recent Zones. The file's
// name says its dialect; the active configuration opens it when it is of
// that dialect, otherwise the first configuration file of that dialect in
// the folder of configurations, in the order the configuration chooser
// lists them.
#include <QStringList>
#include <string>

#include "config/FileOps.h"
#include "config/Result.h"

namespace kestrane {

struct ConfigurationChoice {
    std::string flagFile;   // the configuration to open the file with
    int codeBase = 0;       // its dialect
    bool switched = false;  // not the active one
};

// The configuration files of a folder as the chooser lists them: readable
// "*.kq" files, by name, letter case ignored.
QStringList ConfigurationFileNames(const QString& folder);

// Refused (title "Open Zone") when the name says no dialect, or when no
// configuration of its dialect is there.
Result<ConfigurationChoice> ConfigurationForFile(clsFileOps& ops, const std::string& zoneFilePath,
                                                 const std::string& activeFlagFile, int activeCodeBase,
                                                 const std::string& flagsFolder);

}  // namespace kestrane
