#pragma once
// Carrying the references to a renamed record: the field changes of a
// rename plan made through the zone document, one record at a time.
#include <string>
#include <vector>

#include "check/References.h"
#include "config/Result.h"
#include "document/ZoneDocument.h"

namespace kestrane {

// Sets every changed field (ReferenceIndex::renamePlan) through
// ZoneDocument::setRecordFields, the changes of one record together, as
// one transaction: inside the caller's (ZoneDocument::commitRename, with
// the rename itself) it is part of that step, alone it is a step of its
// own. The first record that refuses (it was removed meanwhile, or lacks
// the field) ends it: its error is returned, and what was set before it
// is taken back.
Status ApplyReferenceChanges(ZoneDocument& doc, const std::vector<ReferenceChange>& changes,
                             const std::string& text = {});

}  // namespace kestrane
