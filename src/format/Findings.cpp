#include "format/Findings.h"

#include <algorithm>

std::string LoadFindingKindText(int kindCode) {
    switch (kindCode) {
    case lfUnfinishedRecord: return "record never reached its end";
    case lfLocationLineIgnored: return "location line changes nothing";
    case lfContinuationNotText: return "continuation text in a field that is not text";
    case lfUndelimitedValue: return "value without a delimiter";
    case lfHeaderToken: return "header token not read";
    case lfOutsideSections: return "line outside every section";
    case lfNoZoneInformation: return "no zone information in the file";
    case lfControlCharacter: return "character 4 or 5 in a value";
    case lfCloseWithoutOpen: return "closing line without its opening line";
    case lfDroppedLine: return "line that nothing reads";
    case lfDuplicateName: return "duplicate name";
    case lfDelimiterInValue: return "text after the closing delimiter";
    case lfNoEndLine: return "record without its closing line";
    case lfTextNotRead: return "text the server does not read";
    case lfCommentNotKept: return "comment not kept";
    case lfFlagLineInTitle: return "flag line read as title text";
    case lfSectionOrder: return "section the server does not read";
    case lfSeveralZones: return "several zones in one file";
    case lfWrongEndName: return "closing line names another record";
    case lfIncludeNotKept: return "include line not kept";
    case lfNoOutputForm: return "field that is never written";
    case lfTextRunsOn: return "text runs on";
    case lfAmbiguousKey: return "shortened key fits several fields";
    default: return "";
    }
}

bool LoadFindingChangesOnSave(int kindCode) {
    switch (kindCode) {
    case lfNoEndLine:
    case lfFlagLineInTitle:
    case lfTextRunsOn:
        return false;
    default:
        return kindCode >= 1 && kindCode <= kLoadFindingKindCount;
    }
}

void FindingsLog::add(long line, int kindCode, std::string_view detail, int recordKind, std::string_view recordName,
                      long recordLine, std::string_view text) {
    LoadFinding f;
    f.line = line;
    f.kindCode = kindCode;
    f.finding = LoadFindingKindText(kindCode);
    if (!detail.empty()) {
        f.finding += ": ";
        f.finding += detail;
    }
    f.recordKind = recordKind;
    f.recordName = FindingExcerpt(recordName);
    f.recordLine = recordLine;
    f.text = FindingExcerpt(text);
    f.textLength = text.size();
    m_findings.push_back(std::move(f));
}

std::vector<LoadFinding> FindingsLog::takeInLineOrder() {
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const LoadFinding& a, const LoadFinding& b) { return a.line < b.line; });
    return std::move(m_findings);
}

std::string ShownValue(std::string_view v) {
    std::string s;
    for (char c : v) {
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

std::string ShownChar(char c) {
    if (c == '\r') return "CR";
    if (c == '\n') return "LF";
    if (c == '\t') return "a tab";
    if (c == ' ') return "a blank";
    return "\"" + std::string(1, c) + "\"";
}
