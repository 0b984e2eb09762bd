#include "format/ZoneReader.h"

#include "format/Dialect0Reader.h"
#include "format/Dialect1Reader.h"

ZoneReadOutput ReadZoneText(std::string_view text, const ZoneReadInput& input) {
    ZoneReadOutput out;
    if (input.codeBase == 0) {
        Dialect0Reader reader(input, out);
        reader.run(text);
    } else {
        Dialect1Reader reader(input, out);
        reader.run(text);
    }
    return out;
}
