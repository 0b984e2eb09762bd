#include "format/Dialect1Writer.h"

#include "config/Config.h"
#include "format/WriteRules.h"
#include "format/WriterCore.h"

namespace kestrane {

namespace {

// A zone field's key line between ZONE and ENDZONE.
void writeZoneField(ZoneTextBuilder& b, const ZoneFieldDef& def, const std::string& value) {
    switch (def.type) {
    case ftName:
    case ftNumber:
    case ftPlacement:
    case ftReadOnly:
        b.plain(def.stat, value);
        break;
    case ftText:
    case ftLongText:
        b.quoted(def.stat, value, QuoteDelimiter(value, b.carriedDelimiter()));
        break;
    case 9:
        b.nameOnly(def.stat);
        break;
    default:
        break;
    }
}

}  // namespace

Result<std::string> WriteDialect1Zone(const ZoneWriteInput& input) {
    const ZoneWriteConfig& config = input.config;
    std::string out;
    ZoneTextBuilder b(out, EstimateZoneText(input), input.unixLineBreaks);

    WriteHeadOpening(b);
    WriteHeadClosing(b);
    WriteIncludes(b, config.includes);
    b.resetDelimiter();
    for (size_t i = 0; i < config.zoneFields.size(); ++i) writeZoneField(b, config.zoneFields[i], input.zoneValues[i]);
    b.lb();
    for (RecordKind kind : {rkMobile, rkObject, rkLocation})
        if (Status s = WriteRecords(b, input, kind); !s) return s.error();

    FinishZoneText(b, out, input.unixLineBreaks);
    return out;
}

}  // namespace kestrane
