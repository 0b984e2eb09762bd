#pragma once
// Carrying the references to a renamed record: the field changes of a
// rename plan made through the zone document, one record at a time.
#include <string>
#include <vector>

#include "config/Result.h"
#include "check/References.h"
#include "document/ZoneDocument.h"

namespace kestrane {

// Sets every changed field (ReferenceIndex::renamePlan) through
// ZoneDocument::setRecordFields, the changes of one record together. Each
// record is one change of the document: the caller groups them (with the
// rename itself) between beginSteps and endSteps to make them one undo
// step. Stops at the first record that refuses (it was removed meanwhile)
// and returns its error; what was set before stays set, inside the group.
Status ApplyReferenceChanges(ZoneDocument& doc, const std::vector<ReferenceChange>& changes,
                             const std::string& text = {});

}  // namespace kestrane
