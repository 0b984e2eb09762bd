#pragma once
// The zone as a map: every location placed on a grid by the directions of
// its exits (north up, east right; up and down change the level), with its
// exits resolved, so that a window can draw it and a tool can print it.
// Nothing here knows of windows.
//
// The directions come from the configuration's exit fields (type 7): a
// field whose stat name is a compass word ("n", "North", "ne", "Northeast",
// "u", "Up", ...; letter case ignored) steps on the grid, any other exit
// field is a plain link, drawn without a direction.
//
// Placement: the first location of the zone (the first the zone file
// lists) sits at 0,0 on level 0; its exits are walked breadth-first, each
// target placed one step from where it is reached. When that place is
// taken, the newcomer goes to the nearest free place instead and the exit
// is marked bent: an exit is bent whenever its target does not lie in its
// direction with nothing between. Locations no walked exit reaches form
// groups of their own, laid out the same way and set beside the main one
// (to the east, in rows). Positions the builder chose (FixedPositions) are
// kept as they are, and the walk goes on from them.
//
// Exits to "room@zone" and through doors ("^door") are stubs with their
// target's name; "room@zone" of this zone's own name is one of its
// locations. An exit's value is taken apart as the zone check takes it
// ("n:yard" leads to yard); names are matched with letter case ignored.
//
// Which exits are dangling is the zone check's to say: markDangling takes
// them from its reference index (a name no location has, a room of a
// world zone that is not there, a door without its object, ...), so that
// the map and the check never disagree. A layout no index has been given
// marks none.
//
// Following the zone: updateLocation takes one added, changed or removed
// location in, without moving any other location.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/References.h"
#include "config/Config.h"  // EditorField
#include "config/FileOps.h"
#include "config/Result.h"
#include "map/GridCells.h"  // GridPos
#include "zone/FlatIndex.h"
#include "zone/Zone.h"

namespace kestrane {

// One exit field of the configuration's locations.
struct ExitDirection {
    std::string stat;   // the stat name, as the configuration writes it ("n", "North")
    bool step = false;  // a compass word: it steps on the grid; otherwise a plain link
    int dx = 0;         // the step: east +1, west -1
    int dy = 0;         // north -1, south +1
    int dlevel = 0;     // up +1, down -1
};

// The exit fields of a configuration, in the configuration's order, and
// the field that holds a location's title.
struct MapDirections {
    std::vector<ExitDirection> exits;
    std::string titleStat;  // the first stat name beginning with "Title"; "" when there is none

    // The exit field of this stat name (letter case ignored), or -1.
    int indexOf(const std::string& stat) const;
    // The exit field whose step is the reverse of this one's (south for
    // north, down for up), or -1 (a plain link has none).
    int oppositeOf(int index) const;
};

// The directions of a location field list: every field of type 7 is an
// exit; its stat name picks its step (see above).
MapDirections DirectionsFromFields(const std::vector<EditorField>& locationFields);
// The same from the configuration's LOCATION section; fails where
// ReadEditorFields fails.
Result<MapDirections> ReadMapDirections(clsFileOps& ops, const std::string& flagFile);
// The step of one direction word, or nothing for a word that is no
// compass direction: "n"/"north", "e"/"east", "s"/"south", "w"/"west",
// "ne"/"northeast", "nw"/"northwest", "se"/"southeast", "sw"/"southwest",
// "u"/"up", "d"/"down", letter case ignored.
std::optional<ExitDirection> CompassStep(const std::string& stat);

// Where an exit leads.
enum class ExitTarget {
    Location,   // a location of this zone (targetKey names it)
    CrossZone,  // "room@zone": a location of another zone, kept as a stub
    Door,       // "^door": through a door object, kept as a stub
    Dangling,   // a name no location of this zone has: a stub with that name
};

// What a window draws an exit as; one mark, the first that applies in this
// order.
enum class ExitKind {
    Dangling,   // the zone check reports it (MapExit::dangling): drawn in red
    Door,       // a stub to the door's name
    CrossZone,  // a stub to "room@zone"
    Unchecked,  // to no location of this zone, and nothing the check looks at ("#1234",
                // a location by number) or no check asked yet: a stub with its name
    Plain,      // a direction with no grid step: a plain link
    Bent,       // the target not in the exit's direction (or something between)
    OneWay,     // the target has no exit back: drawn with an arrow
    Normal,
};

// The mark's word, as `kestrane-zone dump --layout` prints it: "dangling",
// "door", "cross-zone", "unchecked", "plain", "bent", "one-way", "normal".
const char* ExitKindName(ExitKind kind);

struct MapExit {
    std::string fromKey;
    size_t field = 0;    // the field's index in the record, as Reference::field counts it
    int direction = -1;  // into MapDirections::exits
    std::string stat;    // that direction's stat name
    std::string value;   // the field's value as stored: "yard", "^gate", "Rocky@moor"
    // The name it leads to, as the zone check reads the value: without a
    // direction ("n:") or a door's "^", and "room@zone" kept whole.
    std::string targetName;
    std::string targetKey;  // the location it leads to; "" unless target is Location
    int targetIndex = -1;   // that location's index in MapLayout::locations(); -1 unless Location
    ExitTarget target = ExitTarget::Dangling;
    bool plain = false;   // no grid step (a direction the compass does not know)
    bool oneWay = false;  // to a location of this zone with no exit back to this one
    // To a location of this zone that does not lie in its direction, or
    // with another location on the way: its line would not say where it goes.
    bool bent = false;
    // The zone check reports the field as a dangling reference or a bad
    // door (MapLayout::markDangling).
    bool dangling = false;
    ExitKind kind() const;
};

struct MapLocation {
    std::string key;
    std::string name;
    std::string title;  // "" when the configuration has no title field
    GridPos pos;
    int group = 0;               // 0 the main group; 1, 2, ... the groups beside it, in zone order
    bool fixed = false;          // at a position the builder chose
    std::vector<MapExit> exits;  // in the order of the configuration's exit fields
};

// Positions the builder chose, by location name (keys are made afresh each
// time a zone is opened; names are what a side file can keep).
using FixedPositions = std::unordered_map<std::string, GridPos>;

// What an update changed, so that a view redraws only that.
struct MapUpdate {
    bool added = false;    // the location is new on the map
    bool removed = false;  // the location left the map
    // Locations whose box or exits look different now (the updated one
    // included, unless it was removed).
    std::vector<std::string> touched;
};

class MapLayout {
public:
    MapLayout() = default;
    // Lays out the whole zone.
    static MapLayout compute(const Zone& zone, const MapDirections& directions,
                             const FixedPositions& fixed = {});

    const MapDirections& directions() const { return m_directions; }
    // In zone order: the first location the zone file lists first; an
    // added location after the others.
    const std::vector<MapLocation>& locations() const { return m_locations; }
    const MapLocation* find(const std::string& key) const;
    // The location at a place, or nullptr.
    const MapLocation* at(const GridPos& pos) const;
    // The exit of a location in a direction (an index into
    // directions().exits), or nullptr.
    const MapExit* exitOf(const std::string& key, int direction) const;
    // The exit that leads back along a location's exit in a direction: of
    // the location it leads to, the exit in the opposite direction that
    // leads back, else the first other exit that does (never the exit
    // itself, for a location leading to itself). nullptr when there is
    // none, or the exit leads to no location of this zone.
    const MapExit* wayBackOf(const std::string& fromKey, int direction) const;
    // Whether a new exit may go from one location to another in a
    // direction: both are on the map, and the location has no exit in that
    // direction yet (one is not replaced). With the way back, the direction
    // has an opposite (a plain link has none), and the other location's
    // exit in it is free or already leads back.
    bool mayAddExit(const std::string& fromKey, const std::string& toKey, int direction, bool wayBack) const;
    // The levels that hold a location, lowest first.
    std::vector<int> levels() const;
    int groupCount() const { return m_groupCount; }
    // Every exit, location by location.
    size_t exitCount() const;

    // Takes in the location of this key as the zone now holds it: a new one
    // is placed next to a location whose exit leads to it (or beside the
    // map, when none does), a changed one keeps its place, a removed one
    // (no longer in the zone) leaves; one that comes back under its key (an
    // undo) takes its old place again when that is free. Other locations
    // stay where they are; the exits of all are resolved again (names may
    // have come or gone).
    MapUpdate updateLocation(const Zone& zone, const std::string& key);
    // Takes in the zone's own name as the zone now holds it (a rename of
    // the zone): "room@zone" of the new name leads into the zone, of the
    // old one out of it. Nothing moves.
    MapUpdate updateZoneName(const Zone& zone);
    // Marks as dangling exactly the exits the index's zone check reports
    // as dangling references or bad doors, by location and field; every
    // other exit is not. The marks are kept for a location taken in again
    // (updateLocation) until the next index comes. touched: the locations
    // whose marks changed.
    MapUpdate markDangling(const ReferenceIndex& index);
    // The builder put a location at a place (a drag); it is fixed from now
    // on. False (nothing changes) when the key is unknown or another
    // location is there.
    bool moveTo(const std::string& key, const GridPos& pos);
    // The positions the builder chose, by name, for the side file.
    FixedPositions fixedPositions() const;

private:
    struct Remembered {  // where a removed location was, should it come back (an undo)
        GridPos pos;
        int group = 0;
        bool fixed = false;
    };

    MapLocation readLocation(const RecordEntry& entry) const;
    bool applyDangling(MapLocation& location) const;  // true when a mark changed
    void resolveExit(MapExit& exit) const;
    void resolveAll();
    void indexNames();
    size_t indexOfKey(const std::string& key) const;  // FlatIndex::npos when not on the map
    void indexKey(size_t index);
    void markExits();
    void reindex();
    void placeAdded(size_t index);
    std::uint64_t signature(const MapLocation& location) const;

    MapDirections m_directions;
    std::string m_zoneName;  // a "room@zone" of this zone's own name is a location of it
    std::vector<MapLocation> m_locations;
    FlatIndex m_byKey;  // key -> index in m_locations
    // Name (letter case ignored) -> index in m_locations of the newest
    // location of that name: the one the zone's own lookup by name finds.
    FlatIndex m_byName;
    GridCells m_byCell;  // place -> index in m_locations
    std::unordered_map<std::string, Remembered> m_removed;
    // Location key -> the fields the zone check reports (markDangling).
    std::unordered_map<std::string, std::vector<size_t>> m_dangling;
    int m_groupCount = 0;
};

}  // namespace kestrane
