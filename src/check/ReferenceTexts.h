#pragma once
// What the editor says about references: the question a rename asks, and
// the list of the records that use one.
#include <string>
#include <vector>

#include "check/References.h"

namespace kestrane {

// "Rename Location"
std::string RenameQuestionTitle(RecordKind kind);
// "Also change the 3 references to 'yard' in this zone?", then, when other
// zone files refer to the record too, those references, which stay as
// they are. Only for a plan with changes in this zone.
std::string RenameQuestionText(const RenamePlan& plan, const std::string& oldName);
// A plan with nothing to change here but references in other zone files:
// what the user is told after the rename.
std::string RenameOutsideOnlyText(const RenamePlan& plan, const std::string& oldName);
// The step a rename makes: "Rename Location yard to court".
std::string RenameStepText(RecordKind kind, const std::string& oldName, const std::string& newName);

// "Where Is This Used?"
std::string WhereUsedTitle();
// "The location 'yard' is used by:", over the list of the records.
std::string WhereUsedHeading(RecordKind kind, const std::string& name);
// "Nothing refers to the location 'yard'."
std::string NothingRefersText(RecordKind kind, const std::string& name);

// "castle.zone line 40: location bridge, s = yard@town"
std::string OutsideReferrerLine(const OutsideReferrer& r);

}  // namespace kestrane
