#include "check/ReferenceLookup.h"

#include <algorithm>

#include "config/LetterCase.h"
#include "zone/FieldMatch.h"

namespace kestrane {

std::optional<ReferenceTarget> FollowFieldValue(const Zone& zone, const ReferenceConfig& config,
                                                RecordKind kind, const std::string& stat, int type,
                                                const std::string& value, const std::string& zoneName) {
    ReferenceUse use = ReferenceUse::Named;
    RecordKind targetKind = rkNone;
    if (type == 7) {
        use = ReferenceUse::Exit;
    } else if (type == 5) {
        use = ReferenceUse::Placement;
    } else if (kind >= rkMobile && kind <= rkLocation) {
        const auto& named = config.named[static_cast<size_t>(kind)];
        const auto f = std::find_if(named.begin(), named.end(),
                                    [&](const NamedReferenceField& n) { return SameStat(n.stat, stat); });
        if (f == named.end()) return std::nullopt;
        targetKind = f->targetKind;
    } else {
        return std::nullopt;
    }
    const ReferenceValue v = ParseReferenceValue(use, value);
    if (v.name.empty()) return std::nullopt;
    if (!v.zone.empty() && !SameLetters(v.zone, zoneName)) return std::nullopt;
    if (use == ReferenceUse::Exit) {
        targetKind = v.door ? rkObject : rkLocation;
    } else if (use == ReferenceUse::Placement) {
        const auto& kinds = config.placementKinds;
        const auto p = std::find_if(kinds.begin(), kinds.end(),
                                    [&](const PlacementKind& k) { return SameLetters(k.name, v.placement); });
        // A kind the configuration does not list places nothing (the check
        // reports it).
        targetKind = p != kinds.end() ? p->targetKind : rkNone;
    }
    if (targetKind < rkMobile || targetKind > rkLocation) return std::nullopt;
    const RecordEntry* e = zone.lists[static_cast<size_t>(targetKind)].findByText(v.name);
    if (!e) return std::nullopt;
    return ReferenceTarget{targetKind, e->key, e->text};
}

}  // namespace kestrane
