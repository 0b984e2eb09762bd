#include "format/Dialect0Writer.h"

#include "config/Config.h"
#include "format/Dialect.h"
#include "format/WriteRules.h"
#include "format/WriterCore.h"

namespace kestrane {

namespace {

// A zone field inside the head comment, one blank before it. Read-only
// fields stay out: the server does not read them from the file.
void writeZoneField(ZoneTextBuilder& b, const ZoneFieldDef& def, const std::string& value) {
    switch (def.type) {
    case ftName:
    case ftNumber:
    case ftPlacement:
        b.text(" ");
        b.plain(def.stat, value);
        break;
    case ftText:
    case ftLongText:
        b.text(" ");
        b.quoted(def.stat, value, QuoteDelimiter(value, b.carriedDelimiter()));
        break;
    case 9:
        b.text(" ");
        b.nameOnly(def.stat);
        break;
    default:
        break;
    }
}

}  // namespace

Result<std::string> WriteDialect0Zone(const ZoneWriteInput& input) {
    const ZoneWriteConfig& config = input.config;
    const std::vector<ZoneFieldDef>& fields = config.zoneFields;
    std::string out;
    ZoneTextBuilder b(out, EstimateZoneText(input), input.unixLineBreaks);

    WriteHeadOpening(b);
    b.text(std::string(79, '='));
    b.lb();
    size_t firstPercent = fields.size();
    b.resetDelimiter();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].stat.empty() && fields[i].stat[0] == '%') {
            firstPercent = i;
            break;
        }
        writeZoneField(b, fields[i], input.zoneValues[i]);
    }
    WriteHeadClosing(b);
    WriteIncludes(b, config.includes);
    // The file's own "%zone:" line, where it had one.
    if (!input.zone.ZoneMarker.empty()) b.colonPair("%zone", input.zone.ZoneMarker);
    for (size_t i = firstPercent; i < fields.size(); ++i) b.colonPair(fields[i].stat, input.zoneValues[i]);
    for (RecordKind kind : {rkMobile, rkObject, rkLocation}) {
        b.text(config.dialect->sectionMarker(kind));
        b.lb();
        b.lb();
        if (Status s = WriteRecords(b, input, kind); !s) return s.error();
    }

    FinishZoneText(b, out, input.unixLineBreaks);
    return out;
}

}  // namespace kestrane
