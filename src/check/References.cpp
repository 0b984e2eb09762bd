#include "check/References.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "config/Config.h"
#include "config/LetterCase.h"
#include "format/Dialect.h"
#include "format/Loader.h"
#include "zone/FlatIndex.h"
#include "zone/RecordFields.h"

namespace kestrane {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

RecordKind kindOfSection(std::string_view word) {
    for (RecordKind k : ListKinds)
        if (SameLetters(word, KindSections[static_cast<size_t>(k)])) return k;
    return rkNone;
}

// The placement kinds the server's compiler knows, and what each puts a
// thing in or on.
struct KnownPlacement {
    const char* name;
    RecordKind kind;
};
constexpr KnownPlacement kKnownPlacements[] = {
    {"IN_ROOM", rkLocation}, {"IN_CONTAINER", rkObject}, {"CARRIED_BY", rkMobile},
    {"WORN_BY", rkMobile},   {"WIELDED_BY", rkMobile},   {"BOTH_BY", rkMobile},
};

// "mobile", "object", "location"; "record" for any other kind.
std::string kindWord(RecordKind kind) {
    return kind >= rkMobile && kind <= rkLocation ? KindLower(kind) : "record";
}

// A value inside a problem's text: on one line, long ones cut short.
std::string shownValue(std::string_view value) {
    std::string s;
    const size_t limit = 80;
    for (size_t i = 0; i < value.size() && i < limit; ++i) {
        const char c = value[i];
        s += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    if (value.size() > limit) s += "...";
    return s;
}

std::string inQuotes(std::string_view s) { return "'" + shownValue(s) + "'"; }

}  // namespace

// ---- configuration

RecordKind PlacementTargetKind(const std::string& placementKind) {
    // The kinds are macros of the server's headers: letter case counts.
    for (const KnownPlacement& p : kKnownPlacements)
        if (placementKind == p.name) return p.kind;
    return rkNone;
}

ReferenceConfig ReadReferenceConfig(clsFileOps& ops, const std::string& flagFile) {
    clsFileOps::ReadBatch batch(ops);
    ReferenceConfig config;
    if (auto kinds = ReadFlagList(ops, flagFile, "CFLAGS")) {
        for (const std::string& k : *kinds) {
            const std::string name(trimmed(k));
            if (name.empty()) continue;
            config.placementKinds.push_back({name, PlacementTargetKind(name)});
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        const std::string list = ops.uGetKeyValue(flagFile, KindSections[k], "REFERENCES", "");
        size_t pos = 0;
        while (pos <= list.size()) {
            size_t end = list.find(',', pos);
            if (end == std::string::npos) end = list.size();
            const std::string_view entry = trimmed(std::string_view(list).substr(pos, end - pos));
            pos = end + 1;
            const size_t colon = entry.rfind(':');
            if (colon == std::string_view::npos) continue;
            const std::string_view stat = trimmed(entry.substr(0, colon));
            const RecordKind target = kindOfSection(trimmed(entry.substr(colon + 1)));
            if (stat.empty() || target == rkNone) continue;
            config.named[k].push_back({std::string(stat), target});
        }
    }
    return config;
}

// ---- values

ReferenceValue ParseReferenceValue(ReferenceUse use, const std::string& value) {
    ReferenceValue r;
    std::string_view v = trimmed(value);
    if (use == ReferenceUse::Placement) {
        // The kind before the first colon, the target after the last, as
        // the placement chooser reads them.
        const size_t colon = v.find(':');
        if (colon != std::string_view::npos) {
            r.placement = std::string(trimmed(v.substr(0, colon)));
            v = trimmed(v.substr(v.rfind(':') + 1));
        }
    } else if (use == ReferenceUse::Exit) {
        // "n:yard": a direction before the target (the name itself cannot
        // hold a colon).
        const size_t colon = v.find(':');
        if (colon != std::string_view::npos) {
            r.direction = std::string(trimmed(v.substr(0, colon)));
            v = trimmed(v.substr(colon + 1));
        }
        if (!v.empty() && v.front() == '^') {
            r.door = true;
            v = trimmed(v.substr(1));
        }
    }
    const size_t at = v.find('@');
    if (at != std::string_view::npos) {
        r.zone = std::string(trimmed(v.substr(at + 1)));
        v = trimmed(v.substr(0, at));
    }
    r.name = std::string(v);
    return r;
}

std::string WithTargetName(ReferenceUse use, const std::string& value, const std::string& newName) {
    // Only the name is replaced: blanks, the prefix, "^" and "@zone" stay
    // exactly as they were written.
    size_t begin = 0;
    size_t end = value.size();
    auto skipBlanks = [&](size_t p) {
        while (p < end && (value[p] == ' ' || value[p] == '\t')) ++p;
        return p;
    };
    if (use != ReferenceUse::Named) {
        const size_t colon = use == ReferenceUse::Placement ? value.rfind(':') : value.find(':');
        if (colon != std::string::npos) begin = colon + 1;
    }
    begin = skipBlanks(begin);
    if (use == ReferenceUse::Exit && begin < end && value[begin] == '^') begin = skipBlanks(begin + 1);
    const size_t at = value.find('@', begin);
    if (at != std::string::npos) end = at;
    while (end > begin && (value[end - 1] == ' ' || value[end - 1] == '\t')) --end;
    return value.substr(0, begin) + newName + value.substr(end);
}

// ---- problems

bool IsNote(ZoneProblemKind kind) {
    return kind == ZoneProblemKind::OneWayExit || kind == ZoneProblemKind::UnreachedLocation ||
           kind == ZoneProblemKind::PlacedNowhere;
}

std::string ZoneProblemKindText(ZoneProblemKind kind) {
    switch (kind) {
        case ZoneProblemKind::DanglingReference:
            return "dangling reference";
        case ZoneProblemKind::Door:
            return "door";
        case ZoneProblemKind::Placement:
            return "placement";
        case ZoneProblemKind::OneWayExit:
            return "note: one-way exit";
        case ZoneProblemKind::UnreachedLocation:
            return "note: unreached location";
        case ZoneProblemKind::PlacedNowhere:
            return "note: placed nowhere";
    }
    return "";
}

// ---- collecting the references of a zone

namespace {

// A reference as found in a record, before it is resolved.
struct Found {
    RecordKind kind;           // the record's kind
    const RecordEntry* entry;  // the record
    Reference ref;
};

// Calls onRecord(kind, entry, refs, hasPlace, placed) for every record of
// the zone: refs its references (unresolved), hasPlace whether it has a
// field that places it (a mobile's location, an object's placement), placed
// whether one of those holds a value.
template <class OnRecord>
void collect(const Zone& zone, const ReferenceConfig& config, OnRecord onRecord) {
    std::vector<RawField> fields;
    std::vector<Reference> refs;
    for (RecordKind kind : ListKinds) {
        const RecordList& list = zone.lists[static_cast<size_t>(kind)];
        const auto& named = config.named[static_cast<size_t>(kind)];
        for (size_t p = 1; p <= list.count(); ++p) {
            const RecordEntry& e = list.at(p);
            SplitFields(e.recordString, fields);
            refs.clear();
            bool hasPlace = false;
            bool placed = false;
            for (size_t i = 0; i < fields.size(); ++i) {
                const RawField& f = fields[i];
                ReferenceUse use;
                RecordKind target = rkNone;
                if (f.type == ftExit) {
                    use = ReferenceUse::Exit;
                    target = rkLocation;
                } else if (f.type == ftPlacement) {
                    use = ReferenceUse::Placement;
                } else {
                    const NamedReferenceField* n = nullptr;
                    for (const auto& c : named)
                        if (SameLetters(c.stat, f.stat)) {
                            n = &c;
                            break;
                        }
                    if (!n) continue;
                    use = ReferenceUse::Named;
                    target = n->targetKind;
                }
                const bool places = kind != rkLocation && use != ReferenceUse::Named;
                if (places) hasPlace = true;
                const std::string_view v = trimmed(f.value);
                if (v.empty()) continue;
                if (use == ReferenceUse::Named && v == "0") continue;  // a number field's "none"
                if (places) placed = true;
                if (use == ReferenceUse::Exit && v.front() == '#') continue;  // a location by number
                Reference r;
                r.field = i;
                r.stat = std::string(f.stat);
                r.use = use;
                r.value = std::string(f.value);
                r.parsed = ParseReferenceValue(use, r.value);
                if (use == ReferenceUse::Exit && r.parsed.door) target = rkObject;
                if (use == ReferenceUse::Placement) {
                    target = rkNone;
                    for (const PlacementKind& pk : config.placementKinds)
                        if (pk.name == r.parsed.placement) {
                            target = pk.targetKind;
                            break;
                        }
                }
                r.targetKind = target;
                refs.push_back(std::move(r));
            }
            onRecord(kind, e, refs, hasPlace, placed);
        }
    }
}

std::string zoneNameOf(const Zone& zone) {
    return zone.ZoneValues.empty() ? std::string() : zone.ZoneValues[0];
}

std::string incomingKey(std::string_view zone, RecordKind kind, std::string_view name) {
    std::string k = LoweredAscii(zone);
    k += '\x01';
    k += static_cast<char>('0' + kind);
    k += '\x01';
    k += LoweredAscii(name);
    return k;
}

}  // namespace

// ---- the world

void ReferenceWorld::addZone(const std::string& zoneName, const std::string& file, const Zone& zone,
                             const ReferenceConfig& config) {
    WorldZone& wz = m_zones[LoweredAscii(zoneName)];
    wz.name = zoneName;
    wz.file = file;
    for (auto& n : wz.names) n.clear();
    for (size_t k = 0; k < 3; ++k) {
        const RecordList& list = zone.lists[k];
        for (size_t p = 1; p <= list.count(); ++p) wz.names[k].insert(LoweredAscii(list.at(p).text));
    }
    collect(
        zone, config,
        [&](RecordKind kind, const RecordEntry& e, const std::vector<Reference>& refs, bool, bool) {
            for (const Reference& r : refs) {
                if (r.parsed.zone.empty() || SameLetters(r.parsed.zone, zoneName) || r.targetKind == rkNone)
                    continue;
                OutsideReferrer o;
                o.file = file;
                o.zone = zoneName;
                o.kind = kind;
                o.name = e.text;
                o.stat = r.stat;
                o.value = r.value;
                o.line = e.line;
                const std::string key = incomingKey(r.parsed.zone, r.targetKind, r.parsed.name);
                m_incoming[key].push_back(o);
                if (r.use == ReferenceUse::Exit && !r.parsed.door) m_exitsInto.insert(key);
            }
        });
}

Result<std::vector<std::string>> WorldZoneFiles(const std::string& dir, int codeBase) {
    const std::string& ext = EditingDialect(codeBase).extension();
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        Error e;
        e.message = "The world folder " + dir + " cannot be read: " + ec.message();
        e.file = dir;
        return e;
    }
    std::vector<std::string> files;
    for (const auto& entry : it) {
        std::error_code fe;
        if (!entry.is_regular_file(fe)) continue;
        if (entry.path().extension() != ext) continue;
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

Result<ReferenceWorld> ReferenceWorld::Load(clsFileOps& ops, const std::string& flagFile, int codeBase,
                                            const std::string& dir) {
    Result<std::vector<std::string>> files = WorldZoneFiles(dir, codeBase);
    if (!files) return files.error();
    const ReferenceConfig config = ReadReferenceConfig(ops, flagFile);
    ReferenceWorld world;
    for (const std::string& file : *files) {
        Zone zone;
        auto loaded = LoadZone(ops, flagFile, codeBase, file, zone);
        if (!loaded) {
            world.m_skipped.push_back(file);
            continue;
        }
        std::string name = zoneNameOf(zone);
        if (name.empty()) name = ops.foFSO.GetBaseName(file);
        world.addZone(name, file, zone, config);
    }
    return world;
}

bool ReferenceWorld::hasZone(const std::string& zoneName) const {
    return m_zones.count(LoweredAscii(zoneName)) != 0;
}

std::string ReferenceWorld::findRecord(const std::string& zoneName, RecordKind kind,
                                       const std::string& name) const {
    if (kind < rkMobile || kind > rkLocation) return {};
    auto z = m_zones.find(LoweredAscii(zoneName));
    if (z == m_zones.end()) return {};
    return z->second.names[static_cast<size_t>(kind)].count(LoweredAscii(name)) ? z->second.file
                                                                                : std::string();
}

std::vector<OutsideReferrer> ReferenceWorld::referrersTo(const std::string& zoneName, RecordKind kind,
                                                         const std::string& name) const {
    auto it = m_incoming.find(incomingKey(zoneName, kind, name));
    if (it == m_incoming.end()) return {};
    return it->second;  // references of the zone to itself are never kept
}

bool ReferenceWorld::exitLeadsInto(const std::string& zoneName, const std::string& name) const {
    return m_exitsInto.count(incomingKey(zoneName, rkLocation, name)) != 0;
}

// ---- the index

namespace {

// What the index keeps of a zone once built.
struct IndexData {
    std::string zoneName;
    // Per kind: record key -> its references.
    std::array<std::unordered_map<std::string, std::vector<Reference>>, 3> refs;
    // Per kind: every record's key and name, in list order, found by key.
    struct Names {
        std::vector<std::pair<std::string, std::string>> records;
        FlatIndex byKey;
        const std::string* find(const std::string& key) const {
            const size_t i =
                byKey.find(FlatIndex::hashOf(key), [&](size_t p) { return records[p].first == key; });
            return i == FlatIndex::npos ? nullptr : &records[i].second;
        }
    };
    std::array<Names, 3> names;
    // A reference of this zone to a name of it: the referring record (its
    // key lives in refs) and the reference itself.
    struct Hit {
        RecordKind kind;
        long line;
        const std::string* key;
        const Reference* ref;
    };
    // Per target kind: lower-cased name -> who refers to it in this zone.
    std::array<std::unordered_map<std::string, std::vector<Hit>>, 3> incoming;
    // Per target kind: lower-cased name -> the references of other zones to it.
    std::array<std::unordered_map<std::string, std::vector<OutsideReferrer>>, 3> outside;
};

}  // namespace

struct ReferenceIndex::Impl : IndexData {};

namespace {

std::string recordLabel(RecordKind kind, const std::string& name) {
    return kindWord(kind) + " " + inQuotes(name);
}

// Moves the problems to the end of out in the order of their lines, those of
// one line in the order they came. The order is found on their lines alone,
// so that each problem moves once.
void appendByLine(std::vector<ZoneProblem>& problems, std::vector<ZoneProblem>& out) {
    std::vector<std::pair<long, size_t>> order(problems.size());
    for (size_t i = 0; i < problems.size(); ++i) order[i] = {problems[i].line, i};
    std::sort(order.begin(), order.end());  // the position breaks ties: stable
    for (const auto& o : order) out.push_back(std::move(problems[o.second]));
    problems.clear();
}

}  // namespace

std::string ZoneProblem::text() const {
    const bool door = kind == ZoneProblemKind::Door;
    // The start of the text of a problem about a field.
    const auto head = [&] {
        return recordLabel(recordKind, recordName) + ", field " + stat + " " + inQuotes(value) + ": ";
    };
    const auto missing = [&] { return std::string("no ") + kindWord(targetKind) + " " + inQuotes(target); };
    switch (reason) {
        case ZoneProblemReason::NoPlacementKind:
            return head() + "no placement kind (such as IN_ROOM:) before the name";
        case ZoneProblemReason::PlacementKindNotListed:
            return head() + "the placement kind " + inQuotes(target) +
                   " is not one of the configuration's CFLAGS" +
                   (other.empty() ? std::string()
                                  : " (it lists " + inQuotes(other) + ": letter case counts)");
        case ZoneProblemReason::PlacementNamesNothing:
            return head() + "the placement names no record";
        case ZoneProblemReason::NoName:
            return head() + "no name after " + (door ? "the door mark" : "the direction");
        case ZoneProblemReason::NotInZone:
            return head() + (door ? "the door leads through " : "") + missing() + " in this zone";
        case ZoneProblemReason::NoSuchZone:
            return head() + "no zone " + inQuotes(zone) + " in the world folder";
        case ZoneProblemReason::NotInOtherZone:
            return head() + (door ? "the door leads through " : "") + missing() + " in zone " +
                   inQuotes(zone);
        case ZoneProblemReason::DoorNotInLocation:
            return head() + "the door object " + inQuotes(target) + " does not lie IN_ROOM in this location";
        case ZoneProblemReason::DoorLinkedToNone:
            return head() + "the door object " + inQuotes(target) + " is linked to no other object";
        case ZoneProblemReason::DoorNotLinkedBack:
            return head() + "the door object " + inQuotes(target) + " is linked to " + inQuotes(other) +
                   ", which is not linked back to it";
        case ZoneProblemReason::DoorOtherSideNowhere:
            return head() + "the other side of the door, " + inQuotes(other) +
                   ", lies IN_ROOM in no location";
        case ZoneProblemReason::OneWayExit:
            return recordLabel(recordKind, recordName) + " leads " + target + " to " + inQuotes(other) +
                   ", and no exit of " + inQuotes(other) + " leads back";
        case ZoneProblemReason::UnreachedInZone:
            return recordLabel(recordKind, recordName) + ": no exit of this zone leads here";
        case ZoneProblemReason::UnreachedInWorld:
            return recordLabel(recordKind, recordName) + ": no exit of the world leads here";
        case ZoneProblemReason::PlacedNowhere:
            return recordLabel(recordKind, recordName) + " is placed nowhere: its location is empty";
    }
    return {};
}

// ---- the checks

namespace {

// An exit between two locations of the zone, for the notes.
struct Way {
    const RecordEntry* from;
    const RecordEntry* to;
    const Reference* ref;  // the exit
};

// A mobile or an object that has a field placing it, none of which holds a value.
struct Placed {
    RecordKind kind;
    const RecordEntry* entry;
};

// What the checks of one zone share while its index is built: the zone, its
// configuration and world, its records by name, what the checks found for
// the later ones, and the problems found so far.
class CheckRun {
public:
    CheckRun(const Zone& zone, const ReferenceConfig& config, const ReferenceWorld* world, IndexData& index)
        : zone(zone), config(config), world(world), index(index) {}

    const Zone& zone;
    const ReferenceConfig& config;
    const ReferenceWorld* world;  // null: "name@zone" of another zone is not checked
    IndexData& index;

    // The zone's own name, for "name@zone" that names it.
    const std::string& own() const { return index.zoneName; }

    // Fills the records of each kind in list order, and by name.
    void indexRecords() {
        for (size_t k = 0; k < 3; ++k) {
            const RecordList& list = zone.lists[k];
            IndexData::Names& names = index.names[k];
            m_entries[k].reserve(list.count());
            names.records.reserve(list.count());
            names.byKey.reserve(list.count());
            m_byName[k].reserve(list.count());
            for (size_t p = 1; p <= list.count(); ++p) {
                const RecordEntry& e = list.at(p);
                m_entries[k].push_back(&e);
                names.records.emplace_back(e.key, e.text);
                names.byKey.put(FlatIndex::hashOf(e.key), p - 1,
                                [&](size_t i) { return names.records[i].first == e.key; });
            }
            // From the last to the first, so that the first of a name is the one kept.
            for (size_t i = list.count(); i-- > 0;) {
                const std::string& name = m_entries[k][i]->text;
                m_byName[k].put(FlatIndex::hashOfLower(name), i,
                                [&](size_t j) { return SameLetters(m_entries[k][j]->text, name); });
            }
        }
    }

    // The name of the record of kind with that key, "" when none.
    const std::string& nameOf(RecordKind kind, const std::string& key) const {
        static const std::string none;
        const std::string* name = index.names[static_cast<size_t>(kind)].find(key);
        return name ? *name : none;
    }
    // The first record of kind (by position) with the name, letter case ignored.
    const RecordEntry* recordNamed(RecordKind kind, std::string_view name) const {
        const auto& all = m_entries[static_cast<size_t>(kind)];
        const size_t i = m_byName[static_cast<size_t>(kind)].find(
            FlatIndex::hashOfLower(name), [&](size_t j) { return SameLetters(all[j]->text, name); });
        return i == FlatIndex::npos ? nullptr : all[i];
    }

    // A problem's parts; its text is made from them when asked for.
    void problem(ZoneProblemKind kind, ZoneProblemReason reason, RecordKind recordKind, const RecordEntry& e,
                 const Reference* r, std::string_view target = {}, std::string_view inZone = {},
                 std::string_view other = {}) {
        ZoneProblem p;
        p.kind = kind;
        p.reason = reason;
        p.recordKind = recordKind;
        p.key = e.key;
        p.recordName = e.text;
        if (r) {
            p.field = r->field;
            p.stat = r->stat;
            p.value = r->value;
            p.targetKind = r->targetKind;
        }
        p.line = e.line;
        p.target = target;
        p.zone = inZone;
        p.other = other;
        (IsNote(kind) ? notes : errors).push_back(std::move(p));
    }

    // Found on the way for the checks after it.
    std::vector<Placed> nowhere;
    std::vector<Way> ways;
    std::vector<std::pair<const RecordEntry*, Reference*>> doorExits;  // resolved in this zone, checked later

    std::vector<ZoneProblem> errors;
    std::vector<ZoneProblem> notes;

private:
    std::array<std::vector<const RecordEntry*>, 3> m_entries;
    std::array<FlatIndex, 3> m_byName;
};

// ---- checks of one reference, in this order; the first that settles the
// reference ends its checks.

// The record (kind, e, key) holds the reference r; true when r is settled.
using ReferenceCheck = bool (*)(CheckRun& run, RecordKind kind, const RecordEntry& e, const std::string& key,
                                Reference& r);

// A placement names a placement kind that CFLAGS lists, and a record after it.
bool checkPlacement(CheckRun& run, RecordKind kind, const RecordEntry& e, const std::string&, Reference& r) {
    if (r.use != ReferenceUse::Placement) return false;
    bool listed = false;
    for (const PlacementKind& pk : run.config.placementKinds)
        if (pk.name == r.parsed.placement) listed = true;
    if (r.parsed.placement.empty()) {
        r.status = ReferenceStatus::BadPlacement;
        run.problem(ZoneProblemKind::Placement, ZoneProblemReason::NoPlacementKind, kind, e, &r);
        return true;
    }
    if (!listed) {
        r.status = ReferenceStatus::BadPlacement;
        std::string_view near;  // the last kind that differs in letter case only
        for (const PlacementKind& pk : run.config.placementKinds)
            if (SameLetters(pk.name, r.parsed.placement)) near = pk.name;
        run.problem(ZoneProblemKind::Placement, ZoneProblemReason::PlacementKindNotListed, kind, e, &r,
                    r.parsed.placement, {}, near);
        return true;
    }
    if (r.parsed.name.empty()) {
        r.status = ReferenceStatus::BadPlacement;
        run.problem(ZoneProblemKind::Placement, ZoneProblemReason::PlacementNamesNothing, kind, e, &r);
        return true;
    }
    return false;
}

// The name resolves: to a record of the target kind in this zone, or in the
// zone of "name@zone" in the world. Who refers to whom in this zone is kept
// on the way, for the referrers, renames and the checks after this one.
bool checkTarget(CheckRun& run, RecordKind kind, const RecordEntry& e, const std::string& key, Reference& r) {
    const ZoneProblemKind missing =
        r.parsed.door ? ZoneProblemKind::Door : ZoneProblemKind::DanglingReference;
    if (r.parsed.name.empty()) {
        r.status = ReferenceStatus::Dangling;
        run.problem(missing, ZoneProblemReason::NoName, kind, e, &r);
        return true;
    }
    if (r.targetKind == rkNone) {
        r.status = ReferenceStatus::NotChecked;
        return true;
    }
    const bool local = r.parsed.zone.empty() || SameLetters(r.parsed.zone, run.own());
    if (local) {
        const RecordEntry* hit = run.recordNamed(r.targetKind, r.parsed.name);
        run.index.incoming[static_cast<size_t>(r.targetKind)][LoweredAscii(r.parsed.name)].push_back(
            {kind, e.line, &key, &r});
        if (hit) {
            r.status = ReferenceStatus::Resolved;
            r.targetKey = hit->key;
            if (kind == rkLocation && r.use == ReferenceUse::Exit) {
                if (r.parsed.door)
                    run.doorExits.emplace_back(&e, &r);
                else
                    run.ways.push_back({&e, hit, &r});
            }
            return true;
        }
        r.status = r.parsed.door ? ReferenceStatus::BadDoor : ReferenceStatus::Dangling;
        run.problem(missing, ZoneProblemReason::NotInZone, kind, e, &r, r.parsed.name);
        return true;
    }
    if (!run.world) {
        r.status = ReferenceStatus::NotChecked;
        return true;
    }
    if (!run.world->hasZone(r.parsed.zone)) {
        r.status = r.parsed.door ? ReferenceStatus::BadDoor : ReferenceStatus::Dangling;
        run.problem(missing, ZoneProblemReason::NoSuchZone, kind, e, &r, r.parsed.name, r.parsed.zone);
        return true;
    }
    const std::string file = run.world->findRecord(r.parsed.zone, r.targetKind, r.parsed.name);
    if (!file.empty()) {
        r.status = ReferenceStatus::Resolved;
        r.targetFile = file;
        return true;
    }
    r.status = r.parsed.door ? ReferenceStatus::BadDoor : ReferenceStatus::Dangling;
    run.problem(missing, ZoneProblemReason::NotInOtherZone, kind, e, &r, r.parsed.name, r.parsed.zone);
    return true;
}

constexpr ReferenceCheck kReferenceChecks[] = {checkPlacement, checkTarget};

// ---- checks of the whole zone, once every reference is resolved, in this order

using ZoneCheck = void (*)(CheckRun& run);

// A door exit ("^door") of a location: the door object lies in the
// location, is linked to another object that is linked back and lies in a
// location too; the server keeps the exit only then. A door leads to the
// location its linked object lies in.
void checkDoors(CheckRun& run) {
    bool linkedKnown = false;
    for (const NamedReferenceField& f : run.config.named[rkObject])
        if (f.targetKind == rkObject && SameLetters(f.stat, "Linked")) linkedKnown = true;

    const auto& objectRefs = run.index.refs[rkObject];
    auto placedIn = [&](const std::string& objectKey) -> const RecordEntry* {
        auto it = objectRefs.find(objectKey);
        if (it == objectRefs.end()) return nullptr;
        for (const Reference& r : it->second)
            if (r.use == ReferenceUse::Placement && r.status == ReferenceStatus::Resolved &&
                r.targetKind == rkLocation)
                return run.zone.lists[rkLocation].findByKey(r.targetKey);
        return nullptr;
    };
    auto linkedTo = [&](const std::string& objectKey) -> const Reference* {
        auto it = objectRefs.find(objectKey);
        if (it == objectRefs.end()) return nullptr;
        for (const Reference& r : it->second)
            if (r.use == ReferenceUse::Named && r.targetKind == rkObject && SameLetters(r.stat, "Linked"))
                return &r;
        return nullptr;
    };
    for (const auto& [from, r] : run.doorExits) {
        const std::string& doorName = run.nameOf(rkObject, r->targetKey);
        if (placedIn(r->targetKey) != from) {
            r->status = ReferenceStatus::BadDoor;
            run.problem(ZoneProblemKind::Door, ZoneProblemReason::DoorNotInLocation, rkLocation, *from, r,
                        doorName);
            continue;
        }
        const Reference* link = linkedTo(r->targetKey);
        if (!link) {
            // Without a Linked field in the configuration the other side
            // cannot be known: no more to check.
            if (linkedKnown) {
                r->status = ReferenceStatus::BadDoor;
                run.problem(ZoneProblemKind::Door, ZoneProblemReason::DoorLinkedToNone, rkLocation, *from, r,
                            doorName);
            }
            continue;
        }
        // Not resolved: told with the object; in another zone: not followed.
        if (link->status != ReferenceStatus::Resolved || link->targetKey.empty()) continue;
        const std::string& otherName = run.nameOf(rkObject, link->targetKey);
        const Reference* back = linkedTo(link->targetKey);
        if (!back || back->status != ReferenceStatus::Resolved || back->targetKey != r->targetKey) {
            r->status = ReferenceStatus::BadDoor;
            run.problem(ZoneProblemKind::Door, ZoneProblemReason::DoorNotLinkedBack, rkLocation, *from, r,
                        doorName, {}, otherName);
            continue;
        }
        const RecordEntry* to = placedIn(link->targetKey);
        if (!to) {
            r->status = ReferenceStatus::BadDoor;
            run.problem(ZoneProblemKind::Door, ZoneProblemReason::DoorOtherSideNowhere, rkLocation, *from, r,
                        doorName, {}, otherName);
            continue;
        }
        run.ways.push_back({from, to, r});
    }
}

// Note: an exit from A to B when no exit of B leads back to A.
void noteOneWayExits(CheckRun& run) {
    std::unordered_map<const RecordEntry*, std::vector<const RecordEntry*>>
        leadsTo;  // location -> where its exits lead
    leadsTo.reserve(run.zone.lists[rkLocation].count());
    for (const Way& w : run.ways) leadsTo[w.from].push_back(w.to);
    for (const Way& w : run.ways) {
        if (w.to == w.from) continue;
        const auto back = leadsTo.find(w.to);
        const bool returns = back != leadsTo.end() && std::find(back->second.begin(), back->second.end(),
                                                                w.from) != back->second.end();
        if (returns) continue;
        const std::string& direction =
            w.ref->parsed.direction.empty() ? w.ref->stat : w.ref->parsed.direction;
        run.problem(ZoneProblemKind::OneWayExit, ZoneProblemReason::OneWayExit, rkLocation, *w.from, w.ref,
                    direction, {}, w.to->text);
    }
}

// Note: a location that no exit of another location of the zone, nor of the
// world, leads to.
void noteUnreachedLocations(CheckRun& run) {
    std::unordered_set<const RecordEntry*> reached;
    reached.reserve(run.zone.lists[rkLocation].count());
    for (const Way& w : run.ways)
        if (w.to != w.from) reached.insert(w.to);
    const RecordList& locations = run.zone.lists[rkLocation];
    for (size_t p = locations.count(); p >= 1; --p) {
        const RecordEntry& e = locations.at(p);
        if (reached.count(&e)) continue;
        if (run.world && run.world->exitLeadsInto(run.own(), e.text)) continue;
        run.problem(ZoneProblemKind::UnreachedLocation,
                    run.world ? ZoneProblemReason::UnreachedInWorld : ZoneProblemReason::UnreachedInZone,
                    rkLocation, e, nullptr);
    }
}

// Note: a mobile or an object whose placing fields are all empty.
void notePlacedNowhere(CheckRun& run) {
    for (const Placed& p : run.nowhere)
        run.problem(ZoneProblemKind::PlacedNowhere, ZoneProblemReason::PlacedNowhere, p.kind, *p.entry,
                    nullptr);
}

constexpr ZoneCheck kZoneChecks[] = {checkDoors, noteOneWayExits, noteUnreachedLocations, notePlacedNowhere};

}  // namespace

ReferenceIndex ReferenceIndex::Build(const Zone& zone, const ReferenceConfig& config,
                                     const ReferenceWorld* world, const std::string& zoneName) {
    auto impl = std::make_shared<Impl>();
    impl->zoneName = zoneName.empty() ? zoneNameOf(zone) : zoneName;
    CheckRun run(zone, config, world, *impl);
    run.indexRecords();

    collect(zone, config,
            [&](RecordKind kind, const RecordEntry& e, std::vector<Reference>& found, bool hasPlace,
                bool placed) {
                if (hasPlace && !placed) run.nowhere.push_back({kind, &e});
                if (found.empty()) return;
                auto& slot = *impl->refs[static_cast<size_t>(kind)].try_emplace(e.key).first;
                std::vector<Reference>& mine = slot.second;
                mine = std::move(found);
                for (Reference& r : mine)
                    for (const ReferenceCheck check : kReferenceChecks)
                        if (check(run, kind, e, slot.first, r)) break;
            });

    if (world) {
        for (size_t k = 0; k < 3; ++k)
            for (const auto& [key, name] : impl->names[k].records) {
                (void)key;
                auto out = world->referrersTo(impl->zoneName, ListKinds[k], name);
                if (!out.empty()) impl->outside[k][LoweredAscii(name)] = std::move(out);
            }
    }

    for (const ZoneCheck check : kZoneChecks) check(run);

    ReferenceIndex index;
    index.m_errors = run.errors.size();
    index.m_problems.reserve(run.errors.size() + run.notes.size());
    appendByLine(run.errors, index.m_problems);
    appendByLine(run.notes, index.m_problems);
    index.m_impl = std::move(impl);
    return index;
}

std::vector<Reference> ReferenceIndex::referencesOf(RecordKind kind, const std::string& key) const {
    if (!m_impl || kind < rkMobile || kind > rkLocation) return {};
    const auto& refs = m_impl->refs[static_cast<size_t>(kind)];
    auto it = refs.find(key);
    return it == refs.end() ? std::vector<Reference>() : it->second;
}

std::vector<Referrer> ReferenceIndex::referrersOf(RecordKind kind, const std::string& key) const {
    if (!m_impl || kind < rkMobile || kind > rkLocation) return {};
    const std::string* ownName = m_impl->names[static_cast<size_t>(kind)].find(key);
    return ownName ? referrersOfName(kind, *ownName) : std::vector<Referrer>();
}

std::vector<Referrer> ReferenceIndex::referrersOfName(RecordKind kind, const std::string& name) const {
    if (!m_impl || kind < rkMobile || kind > rkLocation) return {};
    const auto& in = m_impl->incoming[static_cast<size_t>(kind)];
    auto it = in.find(LoweredAscii(name));
    std::vector<Referrer> out;
    if (it == in.end()) return out;
    out.reserve(it->second.size());
    for (const Impl::Hit& h : it->second) {
        const std::string* name = m_impl->names[static_cast<size_t>(h.kind)].find(*h.key);
        out.push_back(
            {h.kind, *h.key, name ? *name : std::string(), h.ref->field, h.ref->stat, h.ref->value, h.line});
    }
    return out;
}

std::vector<OutsideReferrer> ReferenceIndex::outsideReferrersOf(RecordKind kind,
                                                                const std::string& key) const {
    if (!m_impl || kind < rkMobile || kind > rkLocation) return {};
    const std::string* ownName = m_impl->names[static_cast<size_t>(kind)].find(key);
    return ownName ? outsideReferrersOfName(kind, *ownName) : std::vector<OutsideReferrer>();
}

std::vector<OutsideReferrer> ReferenceIndex::outsideReferrersOfName(RecordKind kind,
                                                                    const std::string& name) const {
    if (!m_impl || kind < rkMobile || kind > rkLocation) return {};
    const auto& out = m_impl->outside[static_cast<size_t>(kind)];
    auto it = out.find(LoweredAscii(name));
    return it == out.end() ? std::vector<OutsideReferrer>() : it->second;
}

RenamePlan ReferenceIndex::renamePlan(RecordKind kind, const std::string& oldName,
                                      const std::string& newName) const {
    RenamePlan plan;
    if (!m_impl || kind < rkMobile || kind > rkLocation || SameLetters(oldName, newName)) return plan;
    const std::string lname = LoweredAscii(oldName);
    const auto& in = m_impl->incoming[static_cast<size_t>(kind)];
    if (auto it = in.find(lname); it != in.end()) {
        for (const Impl::Hit& h : it->second) {
            const Reference& r = *h.ref;
            const std::string* name = m_impl->names[static_cast<size_t>(h.kind)].find(*h.key);
            ReferenceChange c;
            c.kind = h.kind;
            c.key = *h.key;
            c.recordName = name ? *name : std::string();
            c.field = r.field;
            c.stat = r.stat;
            c.oldValue = r.value;
            c.newValue = WithTargetName(r.use, r.value, newName);
            plan.changes.push_back(std::move(c));
        }
    }
    const auto& out = m_impl->outside[static_cast<size_t>(kind)];
    if (auto it = out.find(lname); it != out.end()) plan.outside = it->second;
    return plan;
}

}  // namespace kestrane
