#include "check/ReferenceTexts.h"

#include "config/PathText.h"
#include "zone/Zone.h"

namespace kestrane {

namespace {

const std::string CRLF = "\r\n";

std::string fieldText(RecordKind kind, const std::string& name, const std::string& stat,
                      const std::string& value) {
    return KindLower(kind) + " " + name + ", " + stat + " = " + value;
}

std::string outsideList(const std::vector<OutsideReferrer>& outside) {
    std::string s;
    for (const OutsideReferrer& r : outside) s += CRLF + OutsideReferrerLine(r);
    return s;
}

}  // namespace

std::string RenameQuestionTitle(RecordKind kind) { return "Rename " + KindProper(kind); }

std::string RenameQuestionText(const RenamePlan& plan, const std::string& oldName) {
    const size_t n = plan.changes.size();
    std::string s = "Also change the " + std::to_string(n) + (n == 1 ? " reference" : " references") +
                    " to '" + oldName + "' in this zone?";
    if (!plan.outside.empty())
        s +=
            CRLF + CRLF + "These references in other zone files are not changed:" + outsideList(plan.outside);
    return s;
}

std::string RenameOutsideOnlyText(const RenamePlan& plan, const std::string& oldName) {
    return "Other zone files refer to '" + oldName + "'; they are not changed:" + outsideList(plan.outside);
}

std::string RenameStepText(RecordKind kind, const std::string& oldName, const std::string& newName) {
    return "Rename " + KindProper(kind) + " " + oldName + " to " + newName;
}

std::string WhereUsedTitle() { return "Where Is This Used?"; }

std::string WhereUsedHeading(RecordKind kind, const std::string& name) {
    return "The " + KindLower(kind) + " '" + name + "' is used by:";
}

std::string NothingRefersText(RecordKind kind, const std::string& name) {
    return "Nothing refers to the " + KindLower(kind) + " '" + name + "'.";
}

std::string OutsideReferrerLine(const OutsideReferrer& r) {
    const std::string where =
        LastPathPart(r.file) + (r.line > 0 ? " line " + std::to_string(r.line) : std::string());
    return where + ": " + fieldText(r.kind, r.name, r.stat, r.value);
}

}  // namespace kestrane
