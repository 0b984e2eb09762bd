#include "check/References.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "config/Config.h"
#include "config/LetterCase.h"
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
    {"IN_ROOM", rkLocation},    {"IN_CONTAINER", rkObject}, {"CARRIED_BY", rkMobile},
    {"WORN_BY", rkMobile},      {"WIELDED_BY", rkMobile},   {"BOTH_BY", rkMobile},
};

// "mobile", "object", "location"; "record" for any other kind.
std::string kindWord(RecordKind kind) { return kind >= rkMobile && kind <= rkLocation ? KindLower(kind) : "record"; }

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
    case ZoneProblemKind::DanglingReference: return "dangling reference";
    case ZoneProblemKind::Door: return "door";
    case ZoneProblemKind::Placement: return "placement";
    case ZoneProblemKind::OneWayExit: return "note: one-way exit";
    case ZoneProblemKind::UnreachedLocation: return "note: unreached location";
    case ZoneProblemKind::PlacedNowhere: return "note: placed nowhere";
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

std::string zoneNameOf(const Zone& zone) { return zone.ZoneValues.empty() ? std::string() : zone.ZoneValues[0]; }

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
    collect(zone, config, [&](RecordKind kind, const RecordEntry& e, const std::vector<Reference>& refs, bool, bool) {
        for (const Reference& r : refs) {
            if (r.parsed.zone.empty() || SameLetters(r.parsed.zone, zoneName) || r.targetKind == rkNone) continue;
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

Result<ReferenceWorld> ReferenceWorld::Load(clsFileOps& ops, const std::string& flagFile, int codeBase,
                                            const std::string& dir) {
    const char* ext = codeBase == 1 ? ".area" : ".zone";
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
    const ReferenceConfig config = ReadReferenceConfig(ops, flagFile);
    ReferenceWorld world;
    for (const std::string& file : files) {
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

bool ReferenceWorld::hasZone(const std::string& zoneName) const { return m_zones.count(LoweredAscii(zoneName)) != 0; }

std::string ReferenceWorld::findRecord(const std::string& zoneName, RecordKind kind, const std::string& name) const {
    if (kind < rkMobile || kind > rkLocation) return {};
    auto z = m_zones.find(LoweredAscii(zoneName));
    if (z == m_zones.end()) return {};
    return z->second.names[static_cast<size_t>(kind)].count(LoweredAscii(name)) ? z->second.file : std::string();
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

struct ReferenceIndex::Impl {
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

namespace {

std::string recordLabel(RecordKind kind, const std::string& name) { return kindWord(kind) + " " + inQuotes(name); }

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
    const auto head = [&] { return recordLabel(recordKind, recordName) + ", field " + stat + " " + inQuotes(value) + ": "; };
    const auto missing = [&] { return std::string("no ") + kindWord(targetKind) + " " + inQuotes(target); };
    switch (reason) {
    case ZoneProblemReason::NoPlacementKind:
        return head() + "no placement kind (such as IN_ROOM:) before the name";
    case ZoneProblemReason::PlacementKindNotListed:
        return head() + "the placement kind " + inQuotes(target) + " is not one of the configuration's CFLAGS" +
               (other.empty() ? std::string() : " (it lists " + inQuotes(other) + ": letter case counts)");
    case ZoneProblemReason::PlacementNamesNothing:
        return head() + "the placement names no record";
    case ZoneProblemReason::NoName:
        return head() + "no name after " + (door ? "the door mark" : "the direction");
    case ZoneProblemReason::NotInZone:
        return head() + (door ? "the door leads through " : "") + missing() + " in this zone";
    case ZoneProblemReason::NoSuchZone:
        return head() + "no zone " + inQuotes(zone) + " in the world folder";
    case ZoneProblemReason::NotInOtherZone:
        return head() + (door ? "the door leads through " : "") + missing() + " in zone " + inQuotes(zone);
    case ZoneProblemReason::DoorNotInLocation:
        return head() + "the door object " + inQuotes(target) + " does not lie IN_ROOM in this location";
    case ZoneProblemReason::DoorLinkedToNone:
        return head() + "the door object " + inQuotes(target) + " is linked to no other object";
    case ZoneProblemReason::DoorNotLinkedBack:
        return head() + "the door object " + inQuotes(target) + " is linked to " + inQuotes(other) +
               ", which is not linked back to it";
    case ZoneProblemReason::DoorOtherSideNowhere:
        return head() + "the other side of the door, " + inQuotes(other) + ", lies IN_ROOM in no location";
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

ReferenceIndex ReferenceIndex::Build(const Zone& zone, const ReferenceConfig& config, const ReferenceWorld* world,
                                     const std::string& zoneName) {
    auto impl = std::make_shared<Impl>();
    impl->zoneName = zoneName.empty() ? zoneNameOf(zone) : zoneName;
    ReferenceIndex index;

    // Per kind: the records in list order, and by name (letter case
    // ignored) the first of them (by position) that has it.
    std::array<std::vector<const RecordEntry*>, 3> entries;
    std::array<FlatIndex, 3> byName;
    for (size_t k = 0; k < 3; ++k) {
        const RecordList& list = zone.lists[k];
        Impl::Names& names = impl->names[k];
        entries[k].reserve(list.count());
        names.records.reserve(list.count());
        names.byKey.reserve(list.count());
        byName[k].reserve(list.count());
        for (size_t p = 1; p <= list.count(); ++p) {
            const RecordEntry& e = list.at(p);
            entries[k].push_back(&e);
            names.records.emplace_back(e.key, e.text);
            names.byKey.put(FlatIndex::hashOf(e.key), p - 1, [&](size_t i) { return names.records[i].first == e.key; });
        }
        // From the last to the first, so that the first of a name is the one kept.
        for (size_t i = list.count(); i-- > 0;) {
            const std::string& name = entries[k][i]->text;
            byName[k].put(FlatIndex::hashOfLower(name), i, [&](size_t j) { return SameLetters(entries[k][j]->text, name); });
        }
    }
    const auto nameOf = [&](RecordKind kind, const std::string& key) -> const std::string& {
        static const std::string none;
        const std::string* name = impl->names[static_cast<size_t>(kind)].find(key);
        return name ? *name : none;
    };
    const auto recordNamed = [&](RecordKind kind, std::string_view name) -> const RecordEntry* {
        const auto& all = entries[static_cast<size_t>(kind)];
        const size_t i = byName[static_cast<size_t>(kind)].find(FlatIndex::hashOfLower(name),
                                                               [&](size_t j) { return SameLetters(all[j]->text, name); });
        return i == FlatIndex::npos ? nullptr : all[i];
    };

    struct Placed {
        RecordKind kind;
        const RecordEntry* entry;
    };
    std::vector<ZoneProblem> errors;
    std::vector<ZoneProblem> notes;
    std::vector<Placed> nowhere;
    // Exits between the zone's locations (by key) for the notes.
    struct Way {
        const RecordEntry* from;
        const RecordEntry* to;
        const Reference* ref;  // the exit
    };
    std::vector<Way> ways;
    std::vector<std::pair<const RecordEntry*, Reference*>> doorExits;  // resolved later

    // A problem's parts; its text is made from them when asked for.
    auto problem = [&](ZoneProblemKind kind, ZoneProblemReason reason, RecordKind recordKind, const RecordEntry& e,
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
    };

    const std::string& own = impl->zoneName;
    collect(zone, config, [&](RecordKind kind, const RecordEntry& e, std::vector<Reference>& found, bool hasPlace,
                              bool placed) {
        if (hasPlace && !placed) nowhere.push_back({kind, &e});
        if (found.empty()) return;
        auto& slot = *impl->refs[static_cast<size_t>(kind)].try_emplace(e.key).first;
        std::vector<Reference>& mine = slot.second;
        mine = std::move(found);
        for (Reference& r : mine) {
            if (r.use == ReferenceUse::Placement) {
                bool listed = false;
                for (const PlacementKind& pk : config.placementKinds)
                    if (pk.name == r.parsed.placement) listed = true;
                if (r.parsed.placement.empty()) {
                    r.status = ReferenceStatus::BadPlacement;
                    problem(ZoneProblemKind::Placement, ZoneProblemReason::NoPlacementKind, kind, e, &r);
                    continue;
                }
                if (!listed) {
                    r.status = ReferenceStatus::BadPlacement;
                    std::string_view near;  // the last kind that differs in letter case only
                    for (const PlacementKind& pk : config.placementKinds)
                        if (SameLetters(pk.name, r.parsed.placement)) near = pk.name;
                    problem(ZoneProblemKind::Placement, ZoneProblemReason::PlacementKindNotListed, kind, e, &r,
                            r.parsed.placement, {}, near);
                    continue;
                }
                if (r.parsed.name.empty()) {
                    r.status = ReferenceStatus::BadPlacement;
                    problem(ZoneProblemKind::Placement, ZoneProblemReason::PlacementNamesNothing, kind, e, &r);
                    continue;
                }
            }
            if (r.parsed.name.empty()) {
                r.status = ReferenceStatus::Dangling;
                problem(r.parsed.door ? ZoneProblemKind::Door : ZoneProblemKind::DanglingReference,
                        ZoneProblemReason::NoName, kind, e, &r);
                continue;
            }
            if (r.targetKind == rkNone) {
                r.status = ReferenceStatus::NotChecked;
                continue;
            }
            const bool local = r.parsed.zone.empty() || SameLetters(r.parsed.zone, own);
            if (local) {
                // Who refers to whom, for the referrers and for renames.
                const RecordEntry* hit = recordNamed(r.targetKind, r.parsed.name);
                impl->incoming[static_cast<size_t>(r.targetKind)][LoweredAscii(r.parsed.name)].push_back(
                    {kind, e.line, &slot.first, &r});
                if (hit) {
                    r.status = ReferenceStatus::Resolved;
                    r.targetKey = hit->key;
                    if (kind == rkLocation && r.use == ReferenceUse::Exit) {
                        if (r.parsed.door)
                            doorExits.emplace_back(&e, &r);
                        else
                            ways.push_back({&e, hit, &r});
                    }
                    continue;
                }
                r.status = r.parsed.door ? ReferenceStatus::BadDoor : ReferenceStatus::Dangling;
                problem(r.parsed.door ? ZoneProblemKind::Door : ZoneProblemKind::DanglingReference,
                        ZoneProblemReason::NotInZone, kind, e, &r, r.parsed.name);
                continue;
            }
            if (!world) {
                r.status = ReferenceStatus::NotChecked;
                continue;
            }
            if (!world->hasZone(r.parsed.zone)) {
                r.status = r.parsed.door ? ReferenceStatus::BadDoor : ReferenceStatus::Dangling;
                problem(r.parsed.door ? ZoneProblemKind::Door : ZoneProblemKind::DanglingReference,
                        ZoneProblemReason::NoSuchZone, kind, e, &r, r.parsed.name, r.parsed.zone);
                continue;
            }
            const std::string file = world->findRecord(r.parsed.zone, r.targetKind, r.parsed.name);
            if (!file.empty()) {
                r.status = ReferenceStatus::Resolved;
                r.targetFile = file;
                continue;
            }
            r.status = r.parsed.door ? ReferenceStatus::BadDoor : ReferenceStatus::Dangling;
            problem(r.parsed.door ? ZoneProblemKind::Door : ZoneProblemKind::DanglingReference,
                    ZoneProblemReason::NotInOtherZone, kind, e, &r, r.parsed.name, r.parsed.zone);
        }
    });

    if (world) {
        for (size_t k = 0; k < 3; ++k)
            for (const auto& [key, name] : impl->names[k].records) {
                (void)key;
                auto out = world->referrersTo(own, ListKinds[k], name);
                if (!out.empty()) impl->outside[k][LoweredAscii(name)] = std::move(out);
            }
    }

    bool linkedKnown = false;
    for (const NamedReferenceField& f : config.named[rkObject])
        if (f.targetKind == rkObject && SameLetters(f.stat, "Linked")) linkedKnown = true;

    // A door leads to the location its linked object lies in.
    const auto& objectRefs = impl->refs[rkObject];
    auto placedIn = [&](const std::string& objectKey) -> const RecordEntry* {
        auto it = objectRefs.find(objectKey);
        if (it == objectRefs.end()) return nullptr;
        for (const Reference& r : it->second)
            if (r.use == ReferenceUse::Placement && r.status == ReferenceStatus::Resolved &&
                r.targetKind == rkLocation)
                return zone.lists[rkLocation].findByKey(r.targetKey);
        return nullptr;
    };
    auto linkedTo = [&](const std::string& objectKey) -> const Reference* {
        auto it = objectRefs.find(objectKey);
        if (it == objectRefs.end()) return nullptr;
        for (const Reference& r : it->second)
            if (r.use == ReferenceUse::Named && r.targetKind == rkObject && SameLetters(r.stat, "Linked")) return &r;
        return nullptr;
    };
    for (const auto& [from, r] : doorExits) {
        const std::string& doorName = nameOf(rkObject, r->targetKey);
        if (placedIn(r->targetKey) != from) {
            r->status = ReferenceStatus::BadDoor;
            problem(ZoneProblemKind::Door, ZoneProblemReason::DoorNotInLocation, rkLocation, *from, r, doorName);
            continue;
        }
        // The server keeps a door exit only when the door object is linked
        // to another that is linked back and lies in a location too.
        const Reference* link = linkedTo(r->targetKey);
        if (!link) {
            // Without a Linked field in the configuration the other side
            // cannot be known: no more to check.
            if (linkedKnown) {
                r->status = ReferenceStatus::BadDoor;
                problem(ZoneProblemKind::Door, ZoneProblemReason::DoorLinkedToNone, rkLocation, *from, r, doorName);
            }
            continue;
        }
        // Not resolved: told with the object; in another zone: not followed.
        if (link->status != ReferenceStatus::Resolved || link->targetKey.empty()) continue;
        const std::string& otherName = nameOf(rkObject, link->targetKey);
        const Reference* back = linkedTo(link->targetKey);
        if (!back || back->status != ReferenceStatus::Resolved || back->targetKey != r->targetKey) {
            r->status = ReferenceStatus::BadDoor;
            problem(ZoneProblemKind::Door, ZoneProblemReason::DoorNotLinkedBack, rkLocation, *from, r, doorName, {},
                    otherName);
            continue;
        }
        const RecordEntry* to = placedIn(link->targetKey);
        if (!to) {
            r->status = ReferenceStatus::BadDoor;
            problem(ZoneProblemKind::Door, ZoneProblemReason::DoorOtherSideNowhere, rkLocation, *from, r, doorName,
                    {}, otherName);
            continue;
        }
        ways.push_back({from, to, r});
    }

    // Notes: one-way exits and locations no exit reaches.
    std::unordered_map<const RecordEntry*, std::vector<const RecordEntry*>> leadsTo;  // location -> where its exits lead
    std::unordered_set<const RecordEntry*> reached;
    leadsTo.reserve(zone.lists[rkLocation].count());
    reached.reserve(zone.lists[rkLocation].count());
    for (const Way& w : ways) {
        leadsTo[w.from].push_back(w.to);
        if (w.to != w.from) reached.insert(w.to);
    }
    for (const Way& w : ways) {
        if (w.to == w.from) continue;
        const auto back = leadsTo.find(w.to);
        const bool returns =
            back != leadsTo.end() && std::find(back->second.begin(), back->second.end(), w.from) != back->second.end();
        if (returns) continue;
        const std::string& direction = w.ref->parsed.direction.empty() ? w.ref->stat : w.ref->parsed.direction;
        problem(ZoneProblemKind::OneWayExit, ZoneProblemReason::OneWayExit, rkLocation, *w.from, w.ref, direction, {},
                w.to->text);
    }
    {
        const RecordList& locations = zone.lists[rkLocation];
        for (size_t p = locations.count(); p >= 1; --p) {
            const RecordEntry& e = locations.at(p);
            if (reached.count(&e)) continue;
            if (world && world->exitLeadsInto(own, e.text)) continue;
            problem(ZoneProblemKind::UnreachedLocation,
                    world ? ZoneProblemReason::UnreachedInWorld : ZoneProblemReason::UnreachedInZone, rkLocation, e,
                    nullptr);
        }
    }
    for (const Placed& p : nowhere)
        problem(ZoneProblemKind::PlacedNowhere, ZoneProblemReason::PlacedNowhere, p.kind, *p.entry, nullptr);

    index.m_errors = errors.size();
    index.m_problems.reserve(errors.size() + notes.size());
    appendByLine(errors, index.m_problems);
    appendByLine(notes, index.m_problems);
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
        out.push_back({h.kind, *h.key, name ? *name : std::string(), h.ref->field, h.ref->stat,
                       h.ref->value, h.line});
    }
    return out;
}

std::vector<OutsideReferrer> ReferenceIndex::outsideReferrersOf(RecordKind kind, const std::string& key) const {
    if (!m_impl || kind < rkMobile || kind > rkLocation) return {};
    const std::string* ownName = m_impl->names[static_cast<size_t>(kind)].find(key);
    return ownName ? outsideReferrersOfName(kind, *ownName) : std::vector<OutsideReferrer>();
}

std::vector<OutsideReferrer> ReferenceIndex::outsideReferrersOfName(RecordKind kind, const std::string& name) const {
    if (!m_impl || kind < rkMobile || kind > rkLocation) return {};
    const auto& out = m_impl->outside[static_cast<size_t>(kind)];
    auto it = out.find(LoweredAscii(name));
    return it == out.end() ? std::vector<OutsideReferrer>() : it->second;
}

RenamePlan ReferenceIndex::renamePlan(RecordKind kind, const std::string& oldName, const std::string& newName) const {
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
