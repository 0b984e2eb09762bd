#pragma once
// The references of the open zone as the views need them: the index kept
// current (built again when asked after the zone changed), the world of
// other zone files it resolves name@zone against (read when first needed,
// and again once one of its files has changed on disk), and the rules the
// editor applies to what the index answers. The windows and kestrane-zone
// include this, not the check layer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/ReferenceLookup.h"
#include "check/ReferenceTexts.h"
#include "check/References.h"
#include "config/FileOps.h"
#include "config/Result.h"
#include "zone/Zone.h"

namespace kestrane {

class ZoneReferences {
public:
    explicit ZoneReferences(clsFileOps& ops) : m_ops(ops) {}
    ZoneReferences(const ZoneReferences&) = delete;
    ZoneReferences& operator=(const ZoneReferences&) = delete;

    // A record or the zone values changed: the index is built again when
    // next asked (the zone's name is what name@zone of this zone matches).
    void zoneChanged() { m_stale = true; }
    // Another zone: built again, and without the world until one asks for
    // it (index(..., true)). The folder stays until it is set: a world read
    // for one zone serves the next of the same folder while its files stay
    // as they were.
    void zoneReplaced();

    // The folder whose zone files name@zone resolves against; "" for none
    // (which also lets go of the world read).
    void setWorldFolder(const std::string& dir);
    const std::string& worldFolder() const { return m_folder; }

    // The index of zone as it stands, with the configuration flagFile. With
    // withWorld, the zone files of the world folder are read first: the
    // first time for this zone, and again when one of them (or the
    // configuration) has changed on disk since. Without it, the world is
    // used as it was last read for this zone, and nothing is read.
    const ReferenceIndex& index(const Zone& zone, const std::string& flagFile, int codeBase, bool withWorld);
    // What building the index took from the configuration (built as
    // index(..., false) when the zone changed since).
    const ReferenceConfig& config(const Zone& zone, const std::string& flagFile);
    // The world folder's zone files read now as index(..., true) reads
    // them: the world (nullptr when no folder is set), or why the folder
    // cannot be read.
    Result<const ReferenceWorld*> readWorld(const std::string& flagFile, int codeBase);
    // Counts the builds of the index: a view that shows it looks whether
    // the count moved since it last did.
    std::uint64_t builds() const { return m_builds; }

private:
    // What a world read depends on: the configuration, and each zone file
    // of the folder by name, size and time of its last write.
    struct WorldStamp {
        std::string folder;
        std::string flagFile;
        int codeBase = 0;
        bool readable = false;
        std::vector<std::string> entries;
        bool operator==(const WorldStamp&) const = default;
    };
    static WorldStamp stampWorld(const std::string& folder, const std::string& flagFile, int codeBase);
    void build(const Zone& zone, const std::string& flagFile);

    clsFileOps& m_ops;
    ReferenceConfig m_config;
    ReferenceIndex m_index;
    bool m_stale = true;
    std::uint64_t m_builds = 0;
    std::string m_folder;
    // The world last read, kept across zones of the same folder while its
    // files stay as they were; used for a zone once it has asked for it.
    std::shared_ptr<const ReferenceWorld> m_world;
    std::optional<WorldStamp> m_worldStamp;  // of m_world's read, also when it failed
    Error m_worldError;                      // the failed read's, when m_world is null
    bool m_worldWanted = false;              // this zone asked for the world
};

// Who refers to the record an editor shows. The record as the zone holds it
// (by key), or, when it is not there (removed meanwhile, not stored yet),
// any record by the name the editor shows: references to that name lead
// nowhere now, and the zone check lists them.
struct WhereUsed {
    std::string name;  // the record's name as the zone holds it, else the shown name
    std::vector<Referrer> inZone;
    std::vector<OutsideReferrer> outside;
    bool empty() const { return inZone.empty() && outside.empty(); }
};
WhereUsed FindWhereUsed(const Zone& zone, const ReferenceIndex& index, RecordKind kind,
                        const std::string& key, const std::string& shownName);

}  // namespace kestrane
