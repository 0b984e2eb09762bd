#include "document/ZoneReferences.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kestrane {

namespace {

// One file as a world read depends on it: its name, size and last write.
std::string entryOf(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const std::string sizeText = ec ? std::string("-") : std::to_string(size);
    const auto written = std::filesystem::last_write_time(path, ec);
    const std::string timeText = ec ? std::string("-") : std::to_string(written.time_since_epoch().count());
    return path.string() + '\x01' + sizeText + '\x01' + timeText;
}

}  // namespace

void ZoneReferences::zoneReplaced() {
    m_stale = true;
    m_worldWanted = false;
}

void ZoneReferences::setWorldFolder(const std::string& dir) {
    if (dir == m_folder) return;
    m_folder = dir;
    if (m_folder.empty()) {
        m_world.reset();
        m_worldStamp.reset();
        m_worldError = {};
    }
    if (m_worldWanted) m_stale = true;
}

ZoneReferences::WorldStamp ZoneReferences::stampWorld(const std::string& folder, const std::string& flagFile,
                                                      int codeBase) {
    WorldStamp stamp;
    stamp.folder = folder;
    stamp.flagFile = flagFile;
    stamp.codeBase = codeBase;
    // The files ReferenceWorld::Load reads.
    Result<std::vector<std::string>> files = WorldZoneFiles(folder, codeBase);
    stamp.readable = files.ok();
    if (files)
        for (const std::string& file : *files) stamp.entries.push_back(entryOf(file));
    std::sort(stamp.entries.begin(), stamp.entries.end());
    stamp.entries.push_back(entryOf(flagFile));  // the configuration the files are read with
    return stamp;
}

Result<const ReferenceWorld*> ZoneReferences::readWorld(const std::string& flagFile, int codeBase) {
    if (m_folder.empty()) return nullptr;
    // Stamped before it is read: a file written while the world is read
    // differs from the stamp next time, and is read again then.
    WorldStamp now = stampWorld(m_folder, flagFile, codeBase);
    if (!m_worldStamp || !(*m_worldStamp == now)) {
        Result<ReferenceWorld> world = ReferenceWorld::Load(m_ops, flagFile, codeBase, m_folder);
        if (world) {
            m_world = std::make_shared<const ReferenceWorld>(std::move(*world));
            m_worldError = {};
        } else {
            m_world.reset();
            m_worldError = world.error();
        }
        m_worldStamp = std::move(now);
        if (m_worldWanted) m_stale = true;
    }
    if (!m_world) return m_worldError;
    return m_world.get();
}

void ZoneReferences::build(const Zone& zone, const std::string& flagFile) {
    m_config = ReadReferenceConfig(m_ops, flagFile);
    const bool worldHere = m_worldWanted && m_world && m_worldStamp && m_worldStamp->folder == m_folder;
    m_index = ReferenceIndex::Build(zone, m_config, worldHere ? m_world.get() : nullptr);
    m_stale = false;
    ++m_builds;
}

const ReferenceIndex& ZoneReferences::index(const Zone& zone, const std::string& flagFile, int codeBase,
                                            bool withWorld) {
    if (withWorld && !m_folder.empty()) {
        if (!m_worldWanted) {
            m_worldWanted = true;
            m_stale = true;
        }
        readWorld(flagFile, codeBase);
    }
    if (m_stale) build(zone, flagFile);
    return m_index;
}

const ReferenceConfig& ZoneReferences::config(const Zone& zone, const std::string& flagFile) {
    if (m_stale) build(zone, flagFile);
    return m_config;
}

WhereUsed FindWhereUsed(const Zone& zone, const ReferenceIndex& index, RecordKind kind,
                        const std::string& key, const std::string& shownName) {
    WhereUsed used;
    used.name = shownName;
    if (kind < rkMobile || kind > rkLocation) return used;
    const RecordEntry* e = zone.lists[static_cast<size_t>(kind)].findByKey(key);
    if (!e) {
        used.inZone = index.referrersOfName(kind, shownName);
        used.outside = index.outsideReferrersOfName(kind, shownName);
        return used;
    }
    used.name = e->text;
    used.inZone = index.referrersOf(kind, key);
    used.outside = index.outsideReferrersOf(kind, key);
    return used;
}

}  // namespace kestrane
