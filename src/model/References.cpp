#include "model/References.h"

ReferenceConfig ReadReferenceConfig(clsFileOps&, const std::string&) { return {}; }
int PlacementTargetKind(const std::string&) { return -1; }
ReferenceValue ParseReferenceValue(ReferenceUse, const std::string&) { return {}; }
std::string WithTargetName(ReferenceUse, const std::string& value, const std::string&) { return value; }
bool IsNote(ZoneProblemKind kind) { return kind >= ZoneProblemKind::OneWayExit; }
std::string ZoneProblemKindText(ZoneProblemKind) { return {}; }
Result<ReferenceWorld> ReferenceWorld::Load(clsFileOps&, const std::string&, int, const std::string&) {
    return ReferenceWorld();
}
void ReferenceWorld::addZone(const std::string&, const std::string&, const Zone&, const ReferenceConfig&) {}
bool ReferenceWorld::hasZone(const std::string&) const { return false; }
std::string ReferenceWorld::findRecord(const std::string&, int, const std::string&) const { return {}; }
std::vector<OutsideReferrer> ReferenceWorld::referrersTo(const std::string&, int, const std::string&) const {
    return {};
}
bool ReferenceWorld::exitLeadsInto(const std::string&, const std::string&) const { return false; }
ReferenceIndex ReferenceIndex::Build(const Zone&, const ReferenceConfig&, const ReferenceWorld*, const std::string&) {
    return {};
}
std::vector<Reference> ReferenceIndex::referencesOf(int, const std::string&) const { return {}; }
std::vector<Referrer> ReferenceIndex::referrersOf(int, const std::string&) const { return {}; }
std::vector<OutsideReferrer> ReferenceIndex::outsideReferrersOf(int, const std::string&) const { return {}; }
RenamePlan ReferenceIndex::renamePlan(int, const std::string&, const std::string&) const { return {}; }
