#pragma once
// The names a zone's records use for each other: exits that lead to
// locations, placements that put mobiles and objects somewhere, and the
// other fields the configuration says name a record. Built from a zone and
// its configuration, the index resolves every such name as the server's
// compiler does (letter case ignored, "name@zone" in another zone, "^name"
// a door object), lists what does not resolve, and answers who refers to
// whom and what a rename has to change.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"
#include "zone/Zone.h"

namespace kestrane {

// ---- what the configuration says

// How a field names a record.
enum class ReferenceUse {
    Exit,       // type 7: a location ("yard", "n:yard", "gate@castle"), or a door object ("^door")
    Placement,  // type 5: a placement kind and a target ("IN_ROOM:yard", "CARRIED_BY:guard")
    Named,      // listed in the kind's REFERENCES: the whole value names a record of one kind
};

// One placement kind of CFLAGS and the kind of record it puts a thing
// in or on: IN_ROOM a location, IN_CONTAINER an object, CARRIED_BY,
// WIELDED_BY, WORN_BY, BOTH_BY a mobile. targetKind -1: a kind the
// configuration lists but whose target is not known (not checked).
struct PlacementKind {
    std::string name;                // as CFLAGS writes it ("IN_ROOM")
    RecordKind targetKind = rkNone;  // rkMobile, rkObject, rkLocation, or rkNone
};

// A field of a kind's section that REFERENCES lists: "Linked:OBJECT".
struct NamedReferenceField {
    std::string stat;                // the stat name, matched without regard to letter case
    RecordKind targetKind = rkNone;  // rkMobile, rkObject or rkLocation
};

struct ReferenceConfig {
    std::vector<PlacementKind> placementKinds;              // CFLAGS, in order
    std::array<std::vector<NamedReferenceField>, 3> named;  // per kind 0..2, from REFERENCES
};

// The placement kinds (CFLAGS) and every kind's REFERENCES list. A missing
// or unusable CFLAGS gives no placement kinds (every placement is then
// reported); a missing REFERENCES gives no named fields. An entry of
// REFERENCES that is not "Stat:KIND" with KIND one of MOBILE, OBJECT,
// LOCATION is left out.
ReferenceConfig ReadReferenceConfig(clsFileOps& ops, const std::string& flagFile);

// The target kind the server's compiler gives a placement kind, by name
// (letter case counts, as in CFLAGS); rkNone when it is none of the known ones.
RecordKind PlacementTargetKind(const std::string& placementKind);

// ---- one reference

// What a field's value names, taken apart: "n:gate@castle" is direction
// "n", target "gate", zone "castle"; "^door" is a door; "IN_ROOM:yard" is
// placement kind "IN_ROOM", target "yard".
struct ReferenceValue {
    std::string direction;  // an exit's "n" of "n:yard", "" when none
    std::string placement;  // a placement's kind ("IN_ROOM"), "" when none
    bool door = false;      // "^name"
    std::string name;       // the target's name as written ("Yard")
    std::string zone;       // "castle" of "gate@castle", "" for this zone
};
ReferenceValue ParseReferenceValue(ReferenceUse use, const std::string& value);
// The value again with another target name: prefix, "^" and "@zone" kept.
std::string WithTargetName(ReferenceUse use, const std::string& value, const std::string& newName);

enum class ReferenceStatus {
    Resolved,      // a record of the right kind has the name (in this zone or the world)
    Dangling,      // no record of the right kind has it
    BadDoor,       // "^name" and no object has the name, or a door the server leaves out
    BadPlacement,  // a placement kind the configuration does not list
    NotChecked,    // "name@zone" of another zone and no world folder, or a target kind not known
};

struct Reference {
    size_t field = 0;  // index of the field in the record: definition P(field + 1)
    std::string stat;  // its stat name
    ReferenceUse use = ReferenceUse::Exit;
    std::string value;  // the field's whole value
    ReferenceValue parsed;
    RecordKind targetKind =
        rkNone;  // the kind it must name: rkLocation, rkObject (a door), rkMobile; rkNone not known
    ReferenceStatus status = ReferenceStatus::NotChecked;
    std::string targetKey;   // the record it names in this zone; "" when it names none here
    std::string targetFile;  // resolved in another zone of the world: that zone file
};

// A record that refers to another one, and with which field.
struct Referrer {
    RecordKind kind = rkMobile;
    std::string key;
    std::string name;
    size_t field = 0;
    std::string stat;
    std::string value;
    long line = 0;  // the line the referring record began at in its file, 0 not known
};

// A record of another zone file of the world that refers to one of this zone.
struct OutsideReferrer {
    std::string file;  // the zone file
    std::string zone;  // its zone's name
    RecordKind kind = rkMobile;
    std::string name;  // the referring record's name
    std::string stat;
    std::string value;
    long line = 0;
};

// ---- what a check reports

enum class ZoneProblemKind {
    DanglingReference,  // error: no record of the right kind has the name
    Door,               // error: "^name" and no object of that name, or one not in the location, not
                        // linked both ways to another, or whose other side lies in no location
    Placement,          // error: a placement kind CFLAGS does not list, or one without a target
    OneWayExit,         // note: A leads to B, and no exit of B leads back to A
    UnreachedLocation,  // note: no exit of the zone (or the world) leads to the location
    PlacedNowhere,      // note: a mobile or an object that is in no place
};
bool IsNote(ZoneProblemKind kind);
// "dangling reference", "door", "placement", "note: one-way exit",
// "note: unreached location", "note: placed nowhere"
std::string ZoneProblemKindText(ZoneProblemKind kind);

// What a problem says about its record: with the problem's parts (record,
// field, value, target, zone), the whole of its text.
enum class ZoneProblemReason {
    NoPlacementKind,         // "no placement kind (such as IN_ROOM:) before the name"
    PlacementKindNotListed,  // target: the kind; other: a CFLAGS kind that differs in letter case only, or ""
    PlacementNamesNothing,   // "the placement names no record"
    NoName,                  // no name after the direction (or the door mark, for a door)
    NotInZone,               // no record of targetKind named target in this zone
    NoSuchZone,              // zone: no zone of that name in the world folder
    NotInOtherZone,          // no record of targetKind named target in zone zone
    DoorNotInLocation,       // target: the door object's name; it does not lie IN_ROOM in the location
    DoorLinkedToNone,        // target: the door object's name
    DoorNotLinkedBack,       // target: the door object's name; other: the object it is linked to
    DoorOtherSideNowhere,    // other: the object on the door's other side
    OneWayExit,              // target: the direction; other: the location it leads to
    UnreachedInZone,         // no exit of this zone leads to the location
    UnreachedInWorld,        // no exit of the world leads to the location
    PlacedNowhere,           // the mobile's or object's location is empty
};

struct ZoneProblem {
    ZoneProblemKind kind = ZoneProblemKind::DanglingReference;
    RecordKind recordKind = rkMobile;  // the record it is about
    std::string key;
    std::string recordName;
    size_t field = SIZE_MAX;  // the field, SIZE_MAX when about the whole record
    std::string stat;         // its stat name, "" when about the whole record
    std::string value;        // the field's value, "" when about the whole record
    long line = 0;            // the line the record began at in its file, 0 not known
    ZoneProblemReason reason = ZoneProblemReason::NotInZone;
    RecordKind targetKind = rkNone;  // the kind of record the field names, where the reason needs it
    std::string target;              // the name looked for (see ZoneProblemReason)
    std::string zone;                // the zone of "name@zone" looked in
    std::string other;               // a second name the text gives (see ZoneProblemReason)

    // What is printed after the kind: "exit n of location 'yard' leads to ...".
    // Made from the parts when asked: a zone with thousands of problems pays
    // for the texts only where they are shown.
    std::string text() const;
};

// ---- the world: the other zone files of a folder

// The zone files of a world folder, by name: its regular files (not its
// subfolders) with the dialect's extension. A number that names no dialect
// lists dialect 0's files; loading them then refuses the configuration.
Result<std::vector<std::string>> WorldZoneFiles(const std::string& dir, int codeBase);

// What the zone files of a folder hold, as far as references go: the names
// of their records per kind, and the references they make to other zones.
class ReferenceWorld {
public:
    // Loads every zone file of dir (WorldZoneFiles) with the configuration.
    // A file that cannot be loaded is left out and named in skipped.
    static Result<ReferenceWorld> Load(clsFileOps& ops, const std::string& flagFile, int codeBase,
                                       const std::string& dir);
    // A world made from zones already loaded (tests, the editor): zone name
    // (letter case ignored) -> that zone, its file path.
    void addZone(const std::string& zoneName, const std::string& file, const Zone& zone,
                 const ReferenceConfig& config);

    // Whether a zone of that name is in the world (letter case ignored).
    bool hasZone(const std::string& zoneName) const;
    // The file of a zone that has a record of kind with that name, "" when none.
    std::string findRecord(const std::string& zoneName, RecordKind kind, const std::string& name) const;
    // Records of other zones that refer to name@zoneName of that kind, the
    // zone of the file excluded (its references are the open zone's own).
    std::vector<OutsideReferrer> referrersTo(const std::string& zoneName, RecordKind kind,
                                             const std::string& name) const;
    // Whether some exit of another zone leads into zoneName's location name.
    bool exitLeadsInto(const std::string& zoneName, const std::string& name) const;
    const std::vector<std::string>& skipped() const { return m_skipped; }

private:
    struct WorldZone {
        std::string name;  // as the zone names itself
        std::string file;
        std::array<std::unordered_set<std::string>, 3> names;  // lower-cased names per kind
    };
    std::unordered_map<std::string, WorldZone> m_zones;  // by lower-cased zone name
    // lower-cased "zone\x01kind\x01name" -> the references to it
    std::unordered_map<std::string, std::vector<OutsideReferrer>> m_incoming;
    std::unordered_set<std::string> m_exitsInto;  // the same keys, for exits (not doors) only
    std::vector<std::string> m_skipped;
};

// ---- the index of one zone

// The changes a rename has to make to carry the references to a record.
struct ReferenceChange {
    RecordKind kind = rkMobile;  // the record whose field changes
    std::string key;
    std::string recordName;
    size_t field = 0;
    std::string stat;
    std::string oldValue;  // "n:yard", "IN_ROOM:yard", "^yard", "yard@castle"
    std::string newValue;  // the same with the new name
};
struct RenamePlan {
    std::vector<ReferenceChange> changes;  // in this zone: to be changed
    std::vector<OutsideReferrer> outside;  // in other zone files: to be listed, not changed
};

class ReferenceIndex {
public:
    ReferenceIndex() = default;
    // Resolves every reference of the zone. zoneName: the zone's own name
    // (for "name@zone" that names this zone; the zone's first zone value
    // when empty). world may be null: "name@zone" of another zone is then
    // not checked.
    static ReferenceIndex Build(const Zone& zone, const ReferenceConfig& config,
                                const ReferenceWorld* world = nullptr, const std::string& zoneName = {});

    // Errors first by line, then notes; within each, in record order.
    const std::vector<ZoneProblem>& problems() const { return m_problems; }
    size_t errorCount() const { return m_errors; }
    size_t noteCount() const { return m_problems.size() - m_errors; }

    // The references a record holds, in field order.
    std::vector<Reference> referencesOf(RecordKind kind, const std::string& key) const;
    // The records of this zone that refer to the record (kind, key), in
    // record order. Names are matched as the server matches them, so a
    // record shares its referrers with any other of the same name.
    std::vector<Referrer> referrersOf(RecordKind kind, const std::string& key) const;
    // The same for other zone files of the world.
    std::vector<OutsideReferrer> outsideReferrersOf(RecordKind kind, const std::string& key) const;
    // Both by the name referred to, whether or not a record of that name is
    // in the zone now (one removed, one not yet stored).
    std::vector<Referrer> referrersOfName(RecordKind kind, const std::string& name) const;
    std::vector<OutsideReferrer> outsideReferrersOfName(RecordKind kind, const std::string& name) const;
    // What renaming a record of kind from oldName to newName changes in
    // this zone, and what it leaves in the other zone files. Nothing to
    // change when oldName and newName are equal, letter case ignored.
    RenamePlan renamePlan(RecordKind kind, const std::string& oldName, const std::string& newName) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> m_impl;
    std::vector<ZoneProblem> m_problems;
    size_t m_errors = 0;
};

}  // namespace kestrane
