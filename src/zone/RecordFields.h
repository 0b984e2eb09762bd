#pragma once
// The fields of a RecordString taken apart in place, for readers that look
// at every field of every record (the reference index does, each time it is
// built): stat name, type code and value as views into the RecordString.
#include <string_view>
#include <vector>

namespace kestrane {

// One element after the name: the head's stat name (before its first comma)
// and type code (after it, -1 when that is no whole number), and the value
// (after the element's first ValueSep; empty when it has none).
struct RawField {
    std::string_view stat;
    int type = -1;
    std::string_view value;
};

// The fields of a RecordString in order; the name before the first FieldSep
// is not one of them. out is cleared first (its storage is reused).
void SplitFields(std::string_view recordString, std::vector<RawField>& out);

namespace plain {
// The rule SplitFields follows, one search per separator.
void SplitFields(std::string_view recordString, std::vector<RawField>& out);
}  // namespace plain

}  // namespace kestrane
