#include "format/ZoneWriter.h"

#include <string_view>

#include "config/Config.h"
#include "format/Dialect.h"
#include "format/WriteRules.h"
#include "format/WriterCore.h"

namespace kestrane {

namespace {

bool zeroOrEmpty(std::string_view value) { return value.empty() || value == "0"; }

// A zone field written as a key line: in the zone block, or in the head
// comment before the first "%" field.
Status keyLineFieldProblem(const ZoneFieldDef& def, const std::string& value, bool headComment, bool isName) {
    std::string why = UnwritableCharacter(value);
    if (why.empty() && headComment && value.find("*/") != std::string::npos)
        why = "holds \"*/\", which would end the comment at the head of the zone file that holds it";
    const bool text = def.type == ftText || def.type == ftLongText;
    const bool plain = def.type == ftName || def.type == ftNumber || def.type == ftPlacement ||
                       (!headComment && def.type == ftReadOnly);
    // The zone's name in the head comment is its file's.
    const bool fileName = headComment && isName;
    if (why.empty() && plain && !fileName) {
        why = PlainValueProblem(value);
        if (why.empty() && MultiLine(value)) why = "runs over several lines, which a zone field of this type cannot";
    }
    if (!why.empty() && (text || plain || fileName)) return ZoneValueError(def, why);
    // Types the zone editor edits but the zone file has no line for.
    const bool editable =
        def.type == ftFlagList || def.type == ftLongText2 || def.type == ftExit || def.type == ftPercent;
    if (editable && !zeroOrEmpty(value))
        return ZoneValueError(def, "holds a value, but a zone field of type " + std::to_string(def.type) +
                                       " is never written in a zone file");
    if (text) {
        // No delimiter is left only for a value that holds all of them,
        // whichever the fields before it carried over.
        char carried = '"';
        if (QuoteDelimiter(value, carried) == 0) return ZoneValueError(def, "holds every character that could delimit it");
    }
    return {};
}

// A "%" field of the head comment layout, written as "name:value" after the
// include lines.
Status colonFieldProblem(const ZoneFieldDef& def, const std::string& value) {
    std::string why = UnwritableCharacter(value);
    if (why.empty() && value.find_first_of("\r\n") != std::string::npos)
        why = "runs over several lines, which its line \"" + def.stat + ":\" cannot";
    if (!why.empty()) return ZoneValueError(def, why);
    return {};
}

}  // namespace

Status CheckZoneValues(const ZoneWriteConfig& config, const std::vector<std::string>& zoneValues) {
    const std::vector<ZoneFieldDef>& fields = config.zoneFields;
    if (zoneValues.size() < fields.size()) {
        Error e;
        e.message = "The zone information holds " + std::to_string(zoneValues.size()) +
                    " values, but the configuration file \"" + config.flagFile + "\" defines " +
                    std::to_string(fields.size()) +
                    " zone fields (section [ZONE]). Open and confirm the zone information first.";
        e.file = config.flagFile;
        e.section = "ZONE";
        e.key = "PARAM";
        return e;
    }
    const bool headComment = config.dialect->zoneLayout() == ZoneLayout::HeadComment;
    bool colonLines = false;  // from the first "%" field on, in the head comment layout
    for (size_t i = 0; i < fields.size(); ++i) {
        if (headComment && !fields[i].stat.empty() && fields[i].stat[0] == '%') colonLines = true;
        const Status s = colonLines ? colonFieldProblem(fields[i], zoneValues[i])
                                    : keyLineFieldProblem(fields[i], zoneValues[i], headComment, i == 0);
        if (!s) return s;
    }
    return {};
}

Result<std::string> WriteZoneText(const ZoneWriteInput& input) {
    if (Status s = CheckZoneValues(input.config, input.zoneValues); !s) return s.error();
    return input.config.dialect->write(input);
}

}  // namespace kestrane
