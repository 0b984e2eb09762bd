#include "document/ConfigurationForFile.h"

#include <QDir>
#include <QFile>

#include "config/Config.h"
#include "format/Dialect.h"

namespace kestrane {

namespace {
Error refusal(std::string message) {
    Error e;
    e.message = std::move(message);
    e.title = "Open Zone";
    e.icon = MessageIcon::Warning;
    return e;
}
std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

QStringList ConfigurationFileNames(const QString& folder) {
    return QDir(folder).entryList({"*.kq"}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

Result<ConfigurationChoice> ConfigurationForFile(clsFileOps& ops, const std::string& zoneFilePath,
                                                 const std::string& activeFlagFile, int activeCodeBase,
                                                 const std::string& flagsFolder) {
    const Dialect* dialect = DialectOfZoneFile(zoneFilePath);
    if (!dialect) {
        const Dialect& d0 = *DialectFor(0);
        const Dialect& d1 = *DialectFor(1);
        Error e =
            refusal("The file " + quoted(zoneFilePath) + " is not a zone file: Kestrane opens " +
                    quoted(d0.extension()) + " and " + quoted(d1.extension()) + " files, and the " +
                    quoted(d0.savedExtension()) + " and " + quoted(d1.savedExtension()) + " files it saves.");
        e.file = zoneFilePath;
        return e;
    }
    if (activeCodeBase == dialect->code()) return ConfigurationChoice{activeFlagFile, activeCodeBase, false};

    const QDir folder(QFile::decodeName(QByteArray::fromStdString(flagsFolder)));
    for (const QString& name : ConfigurationFileNames(folder.path())) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const std::string flagFile(path.constData(), static_cast<size_t>(path.size()));
        if (ReadCodeBase(ops, flagFile) == dialect->code())
            return ConfigurationChoice{flagFile, dialect->code(), flagFile != activeFlagFile};
    }
    Error e =
        refusal("The file " + quoted(zoneFilePath) + " is a " + dialect->name() + " zone file (" +
                quoted(dialect->extension()) + "), and no configuration file in the folder " +
                quoted(flagsFolder) + " is of that dialect (CodeBase=" + std::to_string(dialect->code()) +
                "): add one there to open such files.");
    e.file = zoneFilePath;
    return e;
}

}  // namespace kestrane
