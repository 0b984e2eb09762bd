// Building and splitting RecordStrings from arbitrary names and values.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zone/Zone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    // Pieces separated by newlines: name, then head/value pairs.
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); ++i)
        if (i == all.size() || all[i] == '\n') {
            pieces.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    std::vector<FieldValue> fields;
    for (size_t i = 1; i + 1 < pieces.size(); i += 2) fields.push_back({pieces[i], pieces[i + 1]});
    const std::string rs = BuildRecordString(pieces[0], fields);
    const std::vector<std::string> split = SplitRecordString(rs);
    // name + one element per field + the empty text after the final FieldSep
    if (split.size() != fields.size() + 2 || !split.back().empty()) __builtin_trap();
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& e = split[i + 1];
        const size_t vs = e.find(ValueSep);
        if (vs == std::string::npos || e.find(ValueSep, vs + 1) != std::string::npos) __builtin_trap();
        if (e.substr(vs + 1) != SafeValue(fields[i].value)) __builtin_trap();
    }
    if (RecordElements(rs).size() != fields.size() + 1) __builtin_trap();
    // Arbitrary text as a RecordString must split without trouble too.
    (void)SplitRecordString(all);
    (void)RecordElements(all);
    return 0;
}
