#include "format/ZoneReader.h"

#include "format/Dialect.h"

namespace kestrane {

ZoneReadOutput ReadZoneText(std::string_view text, const ZoneReadInput& input) {
    // A number that names no dialect reads nothing.
    const Dialect* dialect = DialectFor(input.codeBase);
    return dialect ? dialect->read(text, input) : ZoneReadOutput();
}

}  // namespace kestrane
