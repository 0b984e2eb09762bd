#include "model/MapLayout.h"

int MapDirections::indexOf(const std::string&) const { return -1; }
int MapDirections::oppositeOf(int) const { return -1; }
MapDirections DirectionsFromFields(const std::vector<EditorField>&) { return {}; }
Result<MapDirections> ReadMapDirections(clsFileOps&, const std::string&) { return MapDirections{}; }
std::optional<ExitDirection> CompassStep(const std::string&) { return std::nullopt; }
ExitKind MapExit::kind() const { return ExitKind::Normal; }
MapLayout MapLayout::compute(const Zone&, const MapDirections& directions, const FixedPositions&) {
    MapLayout m;
    m.m_directions = directions;
    return m;
}
const MapLocation* MapLayout::find(const std::string&) const { return nullptr; }
const MapLocation* MapLayout::at(const GridPos&) const { return nullptr; }
std::vector<int> MapLayout::levels() const { return {}; }
size_t MapLayout::exitCount() const { return 0; }
MapUpdate MapLayout::updateLocation(const Zone&, const std::string&) { return {}; }
bool MapLayout::moveTo(const std::string&, const GridPos&) { return false; }
FixedPositions MapLayout::fixedPositions() const { return {}; }
void MapLayout::resolveExits(const Zone&) {}
void MapLayout::markExits() {}
std::uint64_t MapLayout::cell(const GridPos&) { return 0; }
