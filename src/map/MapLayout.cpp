#include "map/MapLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "config/LetterCase.h"

namespace kestrane {

namespace {

// The zone's own name, as "room@zone" of this zone writes it.
std::string zoneNameOf(const Zone& zone) {
    return zone.ZoneValues.empty() ? std::string() : zone.ZoneValues[0];
}

std::string_view trimmed(std::string_view v) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!v.empty() && blank(v.front())) v.remove_prefix(1);
    while (!v.empty() && blank(v.back())) v.remove_suffix(1);
    return v;
}

// The places around a taken one, nearest first; ties go round from the
// north, clockwise, so that the same zone always gives the same map.
struct Offset {
    int dx, dy;
};
const std::vector<Offset>& nearOffsets() {
    static const std::vector<Offset> offsets = [] {
        constexpr int kReach = 3;
        std::vector<Offset> o;
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx)
                if (dx || dy) o.push_back({dx, dy});
        const auto angle = [](const Offset& a) {
            const double t = std::atan2(static_cast<double>(a.dx), static_cast<double>(-a.dy));
            return t < 0 ? t + 6.283185307179586 : t;
        };
        std::stable_sort(o.begin(), o.end(), [&](const Offset& a, const Offset& b) {
            const int da = a.dx * a.dx + a.dy * a.dy, db = b.dx * b.dx + b.dy * b.dy;
            if (da != db) return da < db;
            return angle(a) < angle(b);
        });
        return o;
    }();
    return offsets;
}

// The grid as far as one walk has filled it.
struct Grid {
    GridCells& cells;
    int maxX = 0;
    bool any = false;

    bool free(const GridPos& p) const { return !cells.taken(p); }
    void take(const GridPos& p, size_t index) {
        cells.insert(p, index);
        maxX = any ? std::max(maxX, p.x) : p.x;
        any = true;
    }
    // The wanted place, or the nearest free one on its level. In a crowd
    // that has none near, a place just east of everything: always free,
    // and found at once, so a dense zone costs no more than a sparse one.
    GridPos near(const GridPos& wanted) const {
        if (free(wanted)) return wanted;
        for (const Offset& o : nearOffsets()) {
            const GridPos p{wanted.x + o.dx, wanted.y + o.dy, wanted.level};
            if (free(p)) return p;
        }
        return {maxX + 1, wanted.y, wanted.level};
    }
};

// The exits between locations of the zone, packed: a walk over a large
// zone then touches a few small arrays instead of every location's record.
struct Links {
    std::vector<std::uint32_t> start;  // per location, then the end
    std::vector<std::uint32_t> to;
    std::vector<int> direction;

    explicit Links(const std::vector<MapLocation>& locations) {
        start.reserve(locations.size() + 1);
        for (const MapLocation& loc : locations) {
            start.push_back(static_cast<std::uint32_t>(to.size()));
            for (const MapExit& e : loc.exits)
                if (e.targetIndex >= 0) {
                    to.push_back(static_cast<std::uint32_t>(e.targetIndex));
                    direction.push_back(e.direction);
                }
        }
        start.push_back(static_cast<std::uint32_t>(to.size()));
    }
    bool leads(size_t from, size_t target) const {
        for (std::uint32_t k = start[from]; k < start[from + 1]; ++k)
            if (to[k] == target) return true;
        return false;
    }
};

}  // namespace

// ---- directions

std::optional<ExitDirection> CompassStep(const std::string& stat) {
    std::string w;
    for (char c : stat)
        if (c != '-' && c != '_' && c != ' ') w += LowerAscii(c);
    struct Word {
        const char* shortWord;
        const char* longWord;
        int dx, dy, dlevel;
    };
    static const Word words[] = {
        {"n", "north", 0, -1, 0},     {"e", "east", 1, 0, 0},        {"s", "south", 0, 1, 0},
        {"w", "west", -1, 0, 0},      {"ne", "northeast", 1, -1, 0}, {"nw", "northwest", -1, -1, 0},
        {"se", "southeast", 1, 1, 0}, {"sw", "southwest", -1, 1, 0}, {"u", "up", 0, 0, 1},
        {"d", "down", 0, 0, -1},
    };
    for (const Word& word : words)
        if (w == word.shortWord || w == word.longWord)
            return ExitDirection{stat, true, word.dx, word.dy, word.dlevel};
    return std::nullopt;
}

int MapDirections::indexOf(const std::string& stat) const {
    for (size_t i = 0; i < exits.size(); ++i)
        if (SameLetters(exits[i].stat, stat)) return static_cast<int>(i);
    return -1;
}

int MapDirections::oppositeOf(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= exits.size() || !exits[static_cast<size_t>(index)].step)
        return -1;
    const ExitDirection& d = exits[static_cast<size_t>(index)];
    for (size_t i = 0; i < exits.size(); ++i) {
        const ExitDirection& o = exits[i];
        if (o.step && o.dx == -d.dx && o.dy == -d.dy && o.dlevel == -d.dlevel) return static_cast<int>(i);
    }
    return -1;
}

MapDirections DirectionsFromFields(const std::vector<EditorField>& locationFields) {
    MapDirections d;
    for (const EditorField& f : locationFields) {
        if (d.titleStat.empty() && f.stat.rfind("Title", 0) == 0) d.titleStat = f.stat;
        if (f.type != ftExit || d.indexOf(f.stat) >= 0) continue;
        if (auto step = CompassStep(f.stat))
            d.exits.push_back(*step);
        else
            d.exits.push_back(ExitDirection{f.stat, false, 0, 0, 0});
    }
    return d;
}

Result<MapDirections> ReadMapDirections(clsFileOps& ops, const std::string& flagFile) {
    auto fields = ReadEditorFields(ops, flagFile, "LOCATION");
    if (!fields) return fields.error();
    return DirectionsFromFields(*fields);
}

// ---- exits

ExitKind MapExit::kind() const {
    if (dangling) return ExitKind::Dangling;
    switch (target) {
        case ExitTarget::Door:
            return ExitKind::Door;
        case ExitTarget::CrossZone:
            return ExitKind::CrossZone;
        case ExitTarget::Dangling:
            return ExitKind::Unchecked;
        case ExitTarget::Location:
            break;
    }
    if (plain) return ExitKind::Plain;
    if (bent) return ExitKind::Bent;
    if (oneWay) return ExitKind::OneWay;
    return ExitKind::Normal;
}

const char* ExitKindName(ExitKind kind) {
    switch (kind) {
        case ExitKind::Dangling:
            return "dangling";
        case ExitKind::Door:
            return "door";
        case ExitKind::CrossZone:
            return "cross-zone";
        case ExitKind::Unchecked:
            return "unchecked";
        case ExitKind::Plain:
            return "plain";
        case ExitKind::Bent:
            return "bent";
        case ExitKind::OneWay:
            return "one-way";
        case ExitKind::Normal:
            break;
    }
    return "normal";
}

// ---- the layout

MapLocation MapLayout::readLocation(const RecordEntry& entry) const {
    MapLocation loc;
    loc.key = entry.key;
    loc.name = entry.text;
    // One walk over the RecordString: each element is "head VS value FS";
    // the first field of a stat name counts, as the writer finds it.
    struct Found {
        std::string_view value;
        size_t field = 0;  // its index in the record
    };
    std::vector<Found> values(m_directions.exits.size());
    std::vector<char> seen(m_directions.exits.size(), 0);
    bool titleSeen = false;
    const std::string_view rs = entry.recordString;
    size_t pos = rs.find(FieldSep);
    for (size_t field = 0; pos != std::string_view::npos && pos + 1 < rs.size(); ++field) {
        const size_t start = pos + 1;
        const size_t end = rs.find(FieldSep, start);
        const std::string_view element =
            rs.substr(start, (end == std::string_view::npos ? rs.size() : end) - start);
        pos = end;
        const size_t vs = element.find(ValueSep);
        if (vs == std::string_view::npos) continue;
        const std::string_view head = element.substr(0, vs);
        const std::string_view stat = head.substr(0, head.find(','));
        const std::string_view value = element.substr(element.rfind(ValueSep) + 1);
        if (!titleSeen && !m_directions.titleStat.empty() && SameLetters(stat, m_directions.titleStat)) {
            loc.title = std::string(value);
            titleSeen = true;
            continue;
        }
        for (size_t d = 0; d < m_directions.exits.size(); ++d)
            if (!seen[d] && SameLetters(stat, m_directions.exits[d].stat)) {
                values[d] = {value, field};
                seen[d] = 1;
                break;
            }
    }
    for (size_t d = 0; d < values.size(); ++d) {
        if (trimmed(values[d].value).empty()) continue;
        MapExit e;
        e.fromKey = loc.key;
        e.field = values[d].field;
        e.direction = static_cast<int>(d);
        e.stat = m_directions.exits[d].stat;
        e.value = std::string(values[d].value);
        e.plain = !m_directions.exits[d].step;
        loc.exits.push_back(std::move(e));
    }
    if (!m_dangling.empty()) applyDangling(loc);
    return loc;
}

bool MapLayout::applyDangling(MapLocation& loc) const {
    const auto it = m_dangling.find(loc.key);
    bool changed = false;
    for (MapExit& e : loc.exits) {
        const bool dangling = it != m_dangling.end() &&
                              std::find(it->second.begin(), it->second.end(), e.field) != it->second.end();
        changed = changed || dangling != e.dangling;
        e.dangling = dangling;
    }
    return changed;
}

void MapLayout::resolveExit(MapExit& e) const {
    // Taken apart as the zone check takes it, so that both mean one place.
    // Most values are a bare name, which that leaves as it is: those are
    // not taken apart at all.
    ReferenceValue r;
    const bool bare = e.value.find_first_of(":^@ \t") == std::string::npos;
    if (!bare) r = ParseReferenceValue(ReferenceUse::Exit, e.value);
    const std::string_view name = bare ? std::string_view(e.value) : std::string_view(r.name);
    e.targetKey.clear();
    e.targetIndex = -1;
    e.targetName = r.zone.empty() ? std::string(name) : r.name + "@" + r.zone;
    if (r.door) {
        e.target = ExitTarget::Door;
        return;
    }
    if (!r.zone.empty() && !SameLetters(r.zone, m_zoneName)) {
        e.target = ExitTarget::CrossZone;
        return;
    }
    // A name of this zone, or "room@zone" of its own name.
    const size_t to = m_byName.find(FlatIndex::hashOfLower(name),
                                    [&](size_t i) { return SameLetters(m_locations[i].name, name); });
    if (to != FlatIndex::npos) {
        e.target = ExitTarget::Location;
        e.targetIndex = static_cast<int>(to);
        e.targetKey = m_locations[to].key;
    } else {
        e.target = ExitTarget::Dangling;
    }
}

void MapLayout::indexNames() {
    m_byName.clear();
    m_byName.reserve(m_locations.size());
    // Zone order: the newest of a name comes last and stays.
    for (size_t i = 0; i < m_locations.size(); ++i)
        m_byName.put(FlatIndex::hashOfLower(m_locations[i].name), i,
                     [&](size_t j) { return SameLetters(m_locations[j].name, m_locations[i].name); });
}

size_t MapLayout::indexOfKey(const std::string& key) const {
    return m_byKey.find(FlatIndex::hashOf(key), [&](size_t i) { return m_locations[i].key == key; });
}

void MapLayout::indexKey(size_t index) {
    m_byKey.put(FlatIndex::hashOf(m_locations[index].key), index,
                [&](size_t j) { return m_locations[j].key == m_locations[index].key; });
}

void MapLayout::resolveAll() {
    indexNames();
    for (MapLocation& loc : m_locations)
        for (MapExit& e : loc.exits) resolveExit(e);
}

// One-way and bent follow from the positions and from the exits of the
// other end; neither needs more than one pass over the exits.
void MapLayout::markExits() {
    const Links links(m_locations);
    std::vector<GridPos> pos;
    pos.reserve(m_locations.size());
    for (const MapLocation& loc : m_locations) pos.push_back(loc.pos);
    for (size_t i = 0; i < m_locations.size(); ++i) {
        const GridPos from = m_locations[i].pos;
        for (MapExit& e : m_locations[i].exits) {
            e.oneWay = false;
            e.bent = false;
            if (e.target != ExitTarget::Location) continue;
            const size_t t = static_cast<size_t>(e.targetIndex);
            e.oneWay = !links.leads(t, i);
            if (e.plain) continue;
            // Straight when the target lies some whole number of steps
            // away in the exit's direction, with no location between.
            const ExitDirection& d = m_directions.exits[static_cast<size_t>(e.direction)];
            const GridPos to = pos[t];
            const int delta[3] = {to.x - from.x, to.y - from.y, to.level - from.level};
            const int step[3] = {d.dx, d.dy, d.dlevel};
            long long k = 0;
            bool straight = true;
            for (int c = 0; c < 3 && straight; ++c) {
                if (step[c] == 0) {
                    straight = delta[c] == 0;
                } else if (delta[c] % step[c] != 0) {
                    straight = false;
                } else {
                    const long long kc = delta[c] / step[c];
                    straight = kc >= 1 && (k == 0 || kc == k);
                    k = kc;
                }
            }
            // A line through another location's box would not say where
            // the exit goes either.
            for (long long j = 1; straight && j < k; ++j)
                straight = !m_byCell.taken(GridPos{from.x + static_cast<int>(j) * d.dx,
                                                   from.y + static_cast<int>(j) * d.dy,
                                                   from.level + static_cast<int>(j) * d.dlevel});
            e.bent = !straight;
        }
    }
}

void MapLayout::reindex() {
    m_byKey.clear();
    m_byCell.clear();
    m_byKey.reserve(m_locations.size());
    m_byCell.reserve(m_locations.size());
    for (size_t i = 0; i < m_locations.size(); ++i) {
        indexKey(i);
        m_byCell.insert(m_locations[i].pos, i);
    }
}

MapLayout MapLayout::compute(const Zone& zone, const MapDirections& directions, const FixedPositions& fixed) {
    MapLayout m;
    m.m_directions = directions;
    m.m_zoneName = zoneNameOf(zone);
    const RecordList& list = zone.lists[rkLocation];
    const size_t n = list.count();
    m.m_locations.reserve(n);
    // Zone order: the oldest entry (the first in the file) first.
    for (size_t p = n; p >= 1; --p) m.m_locations.push_back(m.readLocation(list.at(p)));
    m.m_byKey.reserve(n);
    for (size_t i = 0; i < n; ++i) m.indexKey(i);
    m.resolveAll();

    const Links links(m.m_locations);
    // The walk works on these; the locations take them at the end.
    std::vector<GridPos> pos(n);
    std::vector<int> group(n, 0);
    std::vector<char> placed(n, 0), walked(n, 0), fixedHere(n, 0);
    m.m_byCell.reserve(n);
    Grid grid{m.m_byCell};
    // The builder's places first. A place another fixed location holds
    // already is not taken twice: that one is laid out as if unfixed.
    for (size_t i = 0; i < n && !fixed.empty(); ++i) {
        auto f = fixed.find(m.m_locations[i].name);
        if (f == fixed.end() || !grid.free(f->second)) continue;
        pos[i] = f->second;
        fixedHere[i] = 1;
        placed[i] = 1;
        grid.take(f->second, i);
    }

    // Breadth-first from seed, placing on g; order gets every location it reaches.
    const auto walk = [&](Grid& g, size_t seed, int groupOf, std::vector<size_t>& order) {
        size_t head = order.size();
        walked[seed] = 1;
        group[seed] = groupOf;
        order.push_back(seed);
        while (head < order.size()) {
            const size_t u = order[head++];
            const GridPos at = pos[u];
            for (std::uint32_t k = links.start[u]; k < links.start[u + 1]; ++k) {
                const size_t v = links.to[k];
                if (walked[v]) continue;
                walked[v] = 1;
                group[v] = groupOf;
                order.push_back(v);
                if (placed[v]) continue;  // the builder's place
                const ExitDirection& d = m.m_directions.exits[static_cast<size_t>(links.direction[k])];
                const GridPos p = g.near({at.x + d.dx, at.y + d.dy, at.level + d.dlevel});
                pos[v] = p;
                placed[v] = 1;
                g.take(p, v);
            }
        }
    };

    int groups = 0;
    std::vector<size_t> order;
    order.reserve(n);
    if (n) {
        if (!placed[0]) {
            pos[0] = grid.near({0, 0, 0});
            placed[0] = 1;
            grid.take(pos[0], 0);
        }
        walk(grid, 0, groups++, order);
    }
    // A fixed location the walk did not reach starts its own group where
    // the builder put it.
    for (size_t i = 0; i < n; ++i)
        if (fixedHere[i] && !walked[i]) walk(grid, i, groups++, order);

    // The rest: each group laid out on a grid of its own, then set beside
    // the map in rows as wide as what is there already.
    if (n && order.size() < n) {
        int minX = 0, maxX = 0, minY = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const GridPos& p = pos[order[k]];
            minX = k ? std::min(minX, p.x) : p.x;
            maxX = k ? std::max(maxX, p.x) : p.x;
            minY = k ? std::min(minY, p.y) : p.y;
        }
        const int left = maxX + 2;
        const int width = std::max(maxX - minX + 1, 8);
        int x = left, rowTop = minY, rowHeight = 0;
        GridCells own;
        std::vector<size_t> members;
        for (size_t i = 0; i < n; ++i) {
            if (walked[i]) continue;
            own.clear();
            members.clear();
            Grid g{own};
            pos[i] = {0, 0, 0};
            placed[i] = 1;
            g.take(pos[i], i);
            walk(g, i, groups++, members);
            int gx0 = 0, gx1 = 0, gy0 = 0, gy1 = 0;
            for (size_t k = 0; k < members.size(); ++k) {
                const GridPos& p = pos[members[k]];
                gx0 = k ? std::min(gx0, p.x) : p.x;
                gx1 = k ? std::max(gx1, p.x) : p.x;
                gy0 = k ? std::min(gy0, p.y) : p.y;
                gy1 = k ? std::max(gy1, p.y) : p.y;
            }
            const int w = gx1 - gx0 + 1, h = gy1 - gy0 + 1;
            if (x > left && x - left + w > width) {
                rowTop += rowHeight + 1;
                x = left;
                rowHeight = 0;
            }
            for (size_t k : members) {
                GridPos& p = pos[k];
                p.x += x - gx0;
                p.y += rowTop - gy0;
                grid.take(p, k);
            }
            x += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        m.m_locations[i].pos = pos[i];
        m.m_locations[i].group = group[i];
        m.m_locations[i].fixed = fixedHere[i] != 0;
    }
    m.m_groupCount = groups;
    m.markExits();
    return m;
}

const MapLocation* MapLayout::find(const std::string& key) const {
    const size_t i = indexOfKey(key);
    return i == FlatIndex::npos ? nullptr : &m_locations[i];
}

const MapLocation* MapLayout::at(const GridPos& pos) const {
    const size_t i = m_byCell.find(pos);
    return i == GridCells::npos ? nullptr : &m_locations[i];
}

const MapExit* MapLayout::exitOf(const std::string& key, int direction) const {
    const MapLocation* loc = find(key);
    if (!loc) return nullptr;
    for (const MapExit& e : loc->exits)
        if (e.direction == direction) return &e;
    return nullptr;
}

const MapExit* MapLayout::wayBackOf(const std::string& fromKey, int direction) const {
    const MapExit* e = exitOf(fromKey, direction);
    if (!e || e->target != ExitTarget::Location) return nullptr;
    const MapLocation* to = find(e->targetKey);
    if (!to) return nullptr;
    // The exit in the opposite direction first, then any other that leads back.
    const int opposite = m_directions.oppositeOf(direction);
    const MapExit* any = nullptr;
    for (const MapExit& back : to->exits) {
        if (back.target != ExitTarget::Location || back.targetKey != fromKey) continue;
        if (back.direction == opposite) return &back;
        if (!any && !(to->key == fromKey && back.direction == direction)) any = &back;
    }
    return any;
}

bool MapLayout::mayAddExit(const std::string& fromKey, const std::string& toKey, int direction,
                           bool wayBack) const {
    if (!find(fromKey) || !find(toKey) || direction < 0 ||
        static_cast<size_t>(direction) >= m_directions.exits.size())
        return false;
    // An exit already there is not replaced ...
    if (exitOf(fromKey, direction)) return false;
    if (!wayBack) return true;
    // ... nor a way back that leads elsewhere; a plain link has no way back.
    const int opposite = m_directions.oppositeOf(direction);
    if (opposite < 0) return false;
    const MapExit* back = exitOf(toKey, opposite);
    return !back || (back->target == ExitTarget::Location && back->targetKey == fromKey);
}

std::vector<int> MapLayout::levels() const {
    std::vector<int> l;
    for (const MapLocation& loc : m_locations) l.push_back(loc.pos.level);
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    return l;
}

size_t MapLayout::exitCount() const {
    size_t c = 0;
    for (const MapLocation& loc : m_locations) c += loc.exits.size();
    return c;
}

std::uint64_t MapLayout::signature(const MapLocation& loc) const {
    std::uint64_t h = std::hash<std::string>{}(loc.name) ^ (std::hash<std::string>{}(loc.title) << 1);
    h = h * 31 + static_cast<std::uint64_t>(loc.pos.x) * 7919 +
        static_cast<std::uint64_t>(loc.pos.y) * 104729 + static_cast<std::uint64_t>(loc.pos.level) * 1299709 +
        (loc.fixed ? 7 : 0) + static_cast<std::uint64_t>(loc.group) * 131;
    for (const MapExit& e : loc.exits) {
        h = h * 1000003 ^ std::hash<std::string>{}(e.value);
        h = h * 1000003 ^ std::hash<std::string>{}(e.targetKey);
        h = h * 1000003 ^
            (static_cast<std::uint64_t>(e.target) << 3 | (e.plain ? 4u : 0u) | (e.oneWay ? 2u : 0u) |
             (e.bent ? 1u : 0u) | (e.dangling ? 64u : 0u)) ^
            static_cast<std::uint64_t>(e.direction) << 8;
    }
    return h;
}

void MapLayout::placeAdded(size_t index) {
    MapLocation& loc = m_locations[index];
    Grid grid{m_byCell};
    int minY = 0;
    bool any = false;
    for (size_t i = 0; i < m_locations.size(); ++i) {
        if (i == index) continue;
        grid.maxX = any ? std::max(grid.maxX, m_locations[i].pos.x) : m_locations[i].pos.x;
        minY = any ? std::min(minY, m_locations[i].pos.y) : m_locations[i].pos.y;
        any = true;
    }
    grid.any = any;
    // Back under its key (an undo of a remove): its old place, when free.
    if (auto r = m_removed.find(loc.key); r != m_removed.end()) {
        const Remembered was = r->second;
        m_removed.erase(r);
        if (grid.free(was.pos)) {
            loc.pos = was.pos;
            loc.group = was.group;
            loc.fixed = was.fixed;
            grid.take(loc.pos, index);
            return;
        }
    }
    // Next to the first location whose exit leads here.
    for (size_t i = 0; i < m_locations.size(); ++i) {
        if (i == index) continue;
        for (const MapExit& e : m_locations[i].exits) {
            if (e.targetIndex != static_cast<int>(index)) continue;
            const ExitDirection& d = m_directions.exits[static_cast<size_t>(e.direction)];
            const GridPos& at = m_locations[i].pos;
            loc.pos = grid.near({at.x + d.dx, at.y + d.dy, at.level + d.dlevel});
            loc.group = m_locations[i].group;
            grid.take(loc.pos, index);
            return;
        }
    }
    // A group of its own: one step back from where its own exit leads, or
    // beside the map.
    loc.group = m_groupCount++;
    for (const MapExit& e : loc.exits) {
        if (e.targetIndex < 0 || e.plain || e.targetIndex == static_cast<int>(index)) continue;
        const ExitDirection& d = m_directions.exits[static_cast<size_t>(e.direction)];
        const GridPos& to = m_locations[static_cast<size_t>(e.targetIndex)].pos;
        const GridPos wanted{to.x - d.dx, to.y - d.dy, to.level - d.dlevel};
        if (grid.free(wanted)) {
            loc.pos = wanted;
            grid.take(loc.pos, index);
            return;
        }
    }
    loc.pos = any ? GridPos{grid.maxX + 2, minY, 0} : GridPos{0, 0, 0};
    grid.take(loc.pos, index);
}

MapUpdate MapLayout::updateLocation(const Zone& zone, const std::string& key) {
    MapUpdate u;
    const RecordEntry* entry = zone.lists[rkLocation].findByKey(key);
    const size_t at = indexOfKey(key);
    if (!entry && at == FlatIndex::npos) return u;
    m_zoneName = zoneNameOf(zone);
    std::vector<std::uint64_t> before(m_locations.size());
    for (size_t i = 0; i < m_locations.size(); ++i) before[i] = signature(m_locations[i]);

    bool namesMoved = true;  // whether exits elsewhere may lead somewhere else now
    if (!entry) {
        const size_t i = at;
        m_removed[key] = Remembered{m_locations[i].pos, m_locations[i].group, m_locations[i].fixed};
        m_locations.erase(m_locations.begin() + static_cast<std::ptrdiff_t>(i));
        before.erase(before.begin() + static_cast<std::ptrdiff_t>(i));
        reindex();
        u.removed = true;
    } else if (at == FlatIndex::npos) {
        m_locations.push_back(readLocation(*entry));
        indexKey(m_locations.size() - 1);
        resolveAll();
        placeAdded(m_locations.size() - 1);
        u.added = true;
        namesMoved = false;  // resolved above, before it was placed
    } else {
        MapLocation& loc = m_locations[at];
        MapLocation fresh = readLocation(*entry);
        namesMoved = fresh.name != loc.name;
        loc.name = std::move(fresh.name);
        loc.title = std::move(fresh.title);
        loc.exits = std::move(fresh.exits);
        if (!namesMoved)
            for (MapExit& e : loc.exits) resolveExit(e);
    }
    if (namesMoved) resolveAll();
    markExits();
    for (size_t i = 0; i < m_locations.size(); ++i)
        if (i >= before.size() || before[i] != signature(m_locations[i]) || m_locations[i].key == key)
            u.touched.push_back(m_locations[i].key);
    return u;
}

MapUpdate MapLayout::updateZoneName(const Zone& zone) {
    MapUpdate u;
    const std::string name = zoneNameOf(zone);
    if (name == m_zoneName) return u;
    std::vector<std::uint64_t> before(m_locations.size());
    for (size_t i = 0; i < m_locations.size(); ++i) before[i] = signature(m_locations[i]);
    m_zoneName = name;
    resolveAll();
    markExits();
    for (size_t i = 0; i < m_locations.size(); ++i)
        if (before[i] != signature(m_locations[i])) u.touched.push_back(m_locations[i].key);
    return u;
}

MapUpdate MapLayout::markDangling(const ReferenceIndex& index) {
    m_dangling.clear();
    for (const ZoneProblem& p : index.problems()) {
        if (p.recordKind != rkLocation || p.field == SIZE_MAX) continue;
        if (p.kind != ZoneProblemKind::DanglingReference && p.kind != ZoneProblemKind::Door) continue;
        m_dangling[p.key].push_back(p.field);
    }
    MapUpdate u;
    for (MapLocation& loc : m_locations)
        if (applyDangling(loc)) u.touched.push_back(loc.key);
    return u;
}

bool MapLayout::moveTo(const std::string& key, const GridPos& pos) {
    const size_t i = indexOfKey(key);
    if (i == FlatIndex::npos) return false;
    MapLocation& loc = m_locations[i];
    if (const MapLocation* there = at(pos); there && there != &loc) return false;
    m_byCell.erase(loc.pos);
    loc.pos = pos;
    loc.fixed = true;
    m_byCell.insert(pos, i);
    markExits();
    return true;
}

FixedPositions MapLayout::fixedPositions() const {
    FixedPositions f;
    for (const MapLocation& loc : m_locations)
        if (loc.fixed) f.emplace(loc.name, loc.pos);
    return f;
}

}  // namespace kestrane
