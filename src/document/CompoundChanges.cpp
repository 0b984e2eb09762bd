// The document's changes of several steps, each one transaction.
#include "check/ReferenceTexts.h"
#include "check/References.h"
#include "document/RecordRules.h"
#include "document/RenameReferences.h"
#include "document/Transaction.h"
#include "document/ZoneDocument.h"
#include "map/MapLayout.h"

namespace kestrane {

namespace {

Error locationGone() { return RefusalError(RecordGoneText(rkLocation), "Kestrane", MessageIcon::Warning); }

}  // namespace

Status ZoneDocument::addExit(const MapLayout& layout, const std::string& fromKey, const std::string& toKey,
                             int direction, bool wayBack) {
    const MapLocation* from = layout.find(fromKey);
    const MapLocation* to = layout.find(toKey);
    if (!from || !to) return locationGone();
    const MapDirections& directions = layout.directions();
    const bool known = direction >= 0 && static_cast<size_t>(direction) < directions.exits.size();
    const std::string stat = known ? directions.exits[static_cast<size_t>(direction)].stat : std::string();
    if (!layout.mayAddExit(fromKey, toKey, direction, wayBack))
        return RefusalError(
            "The location " + from->name + " cannot have a new exit " + stat + " to " + to->name + ".",
            "Zone Map", MessageIcon::Warning);
    // Copied before anything changes: the layout follows the zone (a map
    // window takes each change in), and its locations may move meanwhile.
    const std::string fromName = from->name, toName = to->name;
    const std::string backStat =
        wayBack ? directions.exits[static_cast<size_t>(directions.oppositeOf(direction))].stat
                : std::string();

    Transaction both(*this, "New Exit " + fromName + " " + stat);
    if (Status s = setRecordFields(rkLocation, fromKey, {{stat, ftExit, toName}}); !s) return s;
    if (wayBack)
        if (Status s = setRecordFields(rkLocation, toKey, {{backStat, ftExit, fromName}}); !s) return s;
    both.commit();
    return {};
}

Status ZoneDocument::removeExit(const MapLayout& layout, const std::string& fromKey, int direction,
                                bool wayBack) {
    const MapLocation* from = layout.find(fromKey);
    if (!from) return locationGone();
    const MapExit* e = layout.exitOf(fromKey, direction);
    if (!e)
        return RefusalError("The location " + from->name + " has no such exit.", "Zone Map",
                            MessageIcon::Warning);
    // Copied before anything changes (see addExit).
    const std::string stat = e->stat, fromName = from->name;
    std::string backKey, backStat;
    if (wayBack)
        if (const MapExit* back = layout.wayBackOf(fromKey, direction)) {
            backKey = back->fromKey;
            backStat = back->stat;
        }

    Transaction both(*this, "Remove Exit " + fromName + " " + stat);
    if (Status s = setRecordFields(rkLocation, fromKey, {{stat, ftExit, ""}}); !s) return s;
    if (!backKey.empty())
        if (Status s = setRecordFields(rkLocation, backKey, {{backStat, ftExit, ""}}); !s) return s;
    both.commit();
    return {};
}

Result<CommitOutcome> ZoneDocument::commitRename(const RecordCommit& commit, const RenamePlan& plan,
                                                 const std::function<bool()>& follow) {
    const RecordEntry* e = commit.kind >= rkMobile && commit.kind <= rkLocation
                               ? list(commit.kind).findByKey(commit.key)
                               : nullptr;
    const std::string oldName = e ? e->text : std::string();
    const std::string newName = commit.fields.empty() ? std::string() : commit.fields[0].value;

    Transaction whole(*this, RenameStepText(commit.kind, oldName, newName));
    Result<CommitOutcome> stored = commitRecord(commit);
    if (!stored) return stored;
    if (follow && follow() && !plan.changes.empty())
        if (Status s = ApplyReferenceChanges(*this, plan.changes); !s) return s.error();
    whole.commit();
    return stored;
}

}  // namespace kestrane
