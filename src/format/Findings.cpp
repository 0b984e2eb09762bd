#include "format/Findings.h"

#include <algorithm>

namespace kestrane {

std::string LoadFindingKindText(LoadFindingKind kindCode) {
    switch (kindCode) {
        case lfUnfinishedRecord:
            return "record never reached its end";
        case lfLocationLineIgnored:
            return "location line changes nothing";
        case lfContinuationNotText:
            return "continuation text in a field that is not text";
        case lfUndelimitedValue:
            return "value without a delimiter";
        case lfHeaderToken:
            return "header token not read";
        case lfOutsideSections:
            return "line outside every section";
        case lfNoZoneInformation:
            return "no zone information in the file";
        case lfControlCharacter:
            return "character 4 or 5 in a value";
        case lfCloseWithoutOpen:
            return "closing line without its opening line";
        case lfDroppedLine:
            return "line that nothing reads";
        case lfDuplicateName:
            return "duplicate name";
        case lfDelimiterInValue:
            return "text after the closing delimiter";
        case lfNoEndLine:
            return "record without its closing line";
        case lfTextNotRead:
            return "text the server does not read";
        case lfCommentNotKept:
            return "comment not kept";
        case lfFlagLineInTitle:
            return "flag line read as title text";
        case lfSectionOrder:
            return "section the server does not read";
        case lfSeveralZones:
            return "several zones in one file";
        case lfWrongEndName:
            return "closing line names another record";
        case lfIncludeNotKept:
            return "include line not kept";
        case lfNoOutputForm:
            return "field that is never written";
        case lfTextRunsOn:
            return "text runs on";
        case lfAmbiguousKey:
            return "shortened key fits several fields";
        default:
            return "";
    }
}

bool LoadFindingChangesOnSave(LoadFindingKind kindCode) {
    switch (kindCode) {
        case lfNoEndLine:
        case lfFlagLineInTitle:
        case lfTextRunsOn:
            return false;
        default:
            return kindCode >= 1 && kindCode <= kLoadFindingKindCount;
    }
}

bool LoadFindingDropsUnreadText(LoadFindingKind kindCode) {
    switch (kindCode) {
        case lfUndelimitedValue:  // the server reads the first word only, and so does the zone
        case lfDelimiterInValue:
        case lfTextNotRead:
        case lfCommentNotKept:
            return true;
        default:
            return false;
    }
}

bool LoadFindingLosesData(LoadFindingKind kindCode) {
    switch (kindCode) {
        case lfUnfinishedRecord:     // the record is not loaded
        case lfLocationLineIgnored:  // the line is not kept
        case lfHeaderToken:
        case lfOutsideSections:
        case lfControlCharacter:  // the character becomes a blank
        case lfDroppedLine:
        case lfSeveralZones:  // the zones after the first lose their own name
        case lfIncludeNotKept:
        case lfNoOutputForm:
            return true;
        default:
            return false;
    }
}

void FindingsLog::add(long line, LoadFindingKind kindCode, std::string_view detail, RecordKind recordKind,
                      std::string_view recordName, long recordLine, std::string_view text) {
    KindTally& t = m_tally[kindCode >= 1 && kindCode <= kLoadFindingKindCount ? kindCode : 0];
    if (line != t.line) {
        t.line = line;
        t.onLine = 0;
        t.lineRow = SIZE_MAX;
    }
    ++t.onLine;
    size_t* counting = nullptr;
    if (t.kindRow != SIZE_MAX)
        counting = &t.kindRow;
    else if (t.onLine > kFindingsKeptPerLine)
        counting = &t.lineRow;
    else if (t.kept >= kFindingsKeptPerKind)
        counting = &t.kindRow;
    if (counting && *counting != SIZE_MAX) {
        count(*counting, line, recordKind, recordLine);
        return;
    }
    LoadFinding f;
    f.line = line;
    f.kindCode = kindCode;
    f.recordKind = recordKind;
    f.recordName = FindingExcerpt(recordName);
    f.recordLine = recordLine;
    if (counting) {
        // The first finding past a limit opens the row that counts them.
        f.moreLikeThis = 1;
        f.lastLine = line;
        *counting = m_findings.size();
        m_findings.push_back(std::move(f));
        return;
    }
    f.finding = LoadFindingKindText(kindCode);
    if (!detail.empty()) {
        f.finding += ": ";
        if (f.finding.size() + detail.size() <= kFindingWording) {
            f.finding += detail;
        } else {
            const size_t room = kFindingWording - std::min(kFindingWording - 3, f.finding.size()) - 3;
            f.finding.append(detail.substr(0, room));
            f.finding += "...";
        }
    }
    f.text = FindingExcerpt(text);
    f.textLength = text.size();
    ++t.kept;
    m_findings.push_back(std::move(f));
}

void FindingsLog::count(size_t row, long line, RecordKind recordKind, long recordLine) {
    LoadFinding& f = m_findings[row];
    ++f.moreLikeThis;
    // Findings may arrive out of line order, so the highest line is kept, not the latest.
    f.lastLine = std::max(f.lastLine, line);
    if (f.recordKind != recordKind || f.recordLine != recordLine) {
        // Findings of several records: the row names none.
        f.recordKind = rkNone;
        f.recordName.clear();
        f.recordLine = 0;
    }
}

std::vector<LoadFinding> FindingsLog::takeInLineOrder() {
    for (LoadFinding& f : m_findings)
        if (f.moreLikeThis) f.finding = LoadFindingKindText(f.kindCode) + ": " + MoreLikeThisText(f);
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const LoadFinding& a, const LoadFinding& b) { return a.line < b.line; });
    return std::move(m_findings);
}

std::string GroupedNumber(size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so the commas already inserted do not shift at: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string MoreLikeThisText(const LoadFinding& row) {
    std::string s = "... and " + GroupedNumber(row.moreLikeThis) + " more like this";
    if (row.lastLine > row.line)
        s += ", up to line " + std::to_string(row.lastLine);
    else
        s += " on this line";
    return s;
}

std::string ShownValue(std::string_view v) {
    std::string s;
    for (char c : v) {
        // Checked before each character, so exactly 60 plain characters stay whole and a 61st
        // turns into "...". An escaped break adds two characters at once, so the result can reach
        // 64.
        if (s.size() >= 60) {
            s += "...";
            break;
        }
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else
            s += c;
    }
    return s;
}

std::string ShownField(const std::vector<std::string>& definitions, size_t slot) {
    const std::string_view def =
        slot < definitions.size() ? std::string_view(definitions[slot]) : std::string_view();
    std::string stat(def.substr(0, def.find(',')));
    bool named = false;
    for (char& c : stat) {
        if (c == '\x04' || c == '\x05' || c == '\t') c = ' ';
        named |= c != ' ';
    }
    if (!named) return "field " + std::to_string(slot + 1);
    return ShownValue(stat);
}

std::string ShownChar(char c) {
    if (c == '\r') return "CR";
    if (c == '\n') return "LF";
    if (c == '\t') return "a tab";
    if (c == ' ') return "a blank";
    return "\"" + std::string(1, c) + "\"";
}

}  // namespace kestrane
