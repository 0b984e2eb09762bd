#include "format/Writer.h"

#include "config/Config.h"
#include "config/PathText.h"
#include "format/Dialect.h"

namespace kestrane {

Result<ZoneWriteConfig> ReadZoneWriteConfig(clsFileOps& ops, const std::string& flagFile, int codeBase) {
    ZoneWriteConfig config;
    config.dialect = DialectFor(codeBase);
    if (!config.dialect)
        return PlaceError("The configuration file \"" + flagFile + "\" names the dialect " +
                              std::to_string(codeBase) +
                              " (section [GENERAL], key \"CodeBase\"); only zone files of dialect " +
                              DialectCodesText() + " can be written.",
                          flagFile, "GENERAL", "CodeBase");
    config.flagFile = flagFile;
    for (RecordKind kind : {rkMobile, rkObject, rkLocation})
        config.optional[kind] = ReadOptional(ops, flagFile, KindSections[kind]);

    auto defs = ReadDefinitions(ops, flagFile, KindSections[rkZone]);
    if (!defs) return defs.error();
    config.zoneFields.reserve(defs->size());
    for (size_t i = 0; i < defs->size(); ++i) {
        const std::string& d = (*defs)[i];
        const size_t comma = d.find(',');
        ZoneFieldDef f;
        f.stat = d.substr(0, comma);
        const std::string typeText = d.substr(comma + 1);
        if (!ParseWholeNumber(typeText, f.type)) {
            const std::string key = "P" + std::to_string(i + 1);
            return PlaceError("The configuration file \"" + flagFile +
                                  "\" cannot be used: section [ZONE], key \"" + key +
                                  "\" has a type code that is not a whole number (\"" + d + "\").",
                              flagFile, "ZONE", key);
        }
        config.zoneFields.push_back(std::move(f));
    }

    auto includes = ReadIncludes(ops, flagFile);
    if (!includes) return includes.error();
    config.includes = std::move(*includes);
    return config;
}

Result<std::string> BuildZoneText(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                                  const Zone& zone, const std::vector<std::string>& zoneValues) {
    const Result<ZoneWriteConfig> config = ReadZoneWriteConfig(ops, flagFile, options.codeBase);
    if (!config) return config.error();
    return WriteZoneText({*config, zone, zoneValues, options.unixLineBreaks});
}

std::string ZoneFilePathFor(const std::string& saveDir, const std::string& zoneName, int codeBase) {
    return FileSystemObject().BuildPath(saveDir,
                                        PathFromZoneText(zoneName) + EditingDialect(codeBase).extension());
}

std::string SavedZoneFilePathFor(const std::string& saveDir, const std::string& zoneName, int codeBase) {
    return FileSystemObject().BuildPath(
        saveDir, PathFromZoneText(zoneName) + EditingDialect(codeBase).savedExtension());
}

Status CheckZoneName(const std::string& zoneName) {
    if (zoneName.empty())
        return PlaceError(
            "The zone has no name, so it cannot be saved. Give it a name in the zone information first.");
    const std::string refused = "The zone name \"" + zoneName + "\" cannot be used as a file name: ";
    if (zoneName == "." || zoneName == "..") return PlaceError(refused + "it names a folder.");
    for (const char c : zoneName) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\')
            return PlaceError(refused + "it contains the path separator \"" + c + "\".");
        if (u < 0x20 || u == 0x7f)
            return PlaceError(
                "The zone name cannot be used as a file name: it contains a control character (code " +
                std::to_string(u) + ").");
    }
    return {};
}

namespace {

// What every message of a save that fails ends with.
Error notSaved(Error e) {
    e.message += " The zone was not saved.";
    return e;
}

}  // namespace

Result<SaveOutcome> SaveZone(const ZoneWriteConfig& config, bool unixLineBreaks, const std::string& saveDir,
                             const Zone& zone, std::string& zoneFilePath) {
    auto text = WriteZoneText({config, zone, zone.ZoneValues, unixLineBreaks});
    if (!text) return notSaved(text.error());
    const std::string name = zone.ZoneValues.empty() ? std::string() : zone.ZoneValues[0];
    if (Status s = CheckZoneName(name); !s) return notSaved(s.error());

    const int codeBase = config.dialect->code();
    SaveOutcome outcome;
    outcome.zoneFilePath = ZoneFilePathFor(saveDir, name, codeBase);
    zoneFilePath = outcome.zoneFilePath;
    const std::string target = SavedZoneFilePathFor(saveDir, name, codeBase);
    if (saveDir.empty() || !FileSystemObject().FolderExists(saveDir))
        return notSaved(
            PlaceError("The folder \"" + saveDir + "\" for saving zones does not exist.", target));

    text->append("\r\n");
    if (Status s = WriteFileReplacing(target, *text); !s) return notSaved(s.error());
    outcome.writtenPath = target;
    return outcome;
}

Result<SaveOutcome> SaveZone(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                             const std::string& saveDir, const Zone& zone, std::string& zoneFilePath) {
    const Result<ZoneWriteConfig> config = ReadZoneWriteConfig(ops, flagFile, options.codeBase);
    if (!config) return notSaved(config.error());
    return SaveZone(*config, options.unixLineBreaks, saveDir, zone, zoneFilePath);
}

Result<SaveOutcome> SaveZone(clsFileOps& ops, const std::string& flagFile, const WriterOptions& options,
                             const std::string& saveDir, const Zone& zone) {
    std::string zoneFilePath;
    return SaveZone(ops, flagFile, options, saveDir, zone, zoneFilePath);
}

}  // namespace kestrane
