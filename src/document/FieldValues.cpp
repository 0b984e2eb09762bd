#include "document/FieldValues.h"

#include <QString>
#include <algorithm>
#include <numeric>

#include "format/Dialect.h"
#include "zone/Zone.h"

namespace kestrane {

namespace {
QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(text, at, hit - at).append(to);
    out.append(text, at, std::string::npos);
    return out;
}
}  // namespace

PlacementCandidates CandidatesForKind(const std::string& kind) {
    if (kind == "IN_ROOM") return {rkLocation, "No Locations"};
    if (kind == "IN_CONTAINER") return {rkObject, "No Objects"};
    if (kind == "CARRIED_BY" || kind == "WORN_BY" || kind == "WIELDED_BY" || kind == "BOTH_BY")
        return {rkMobile, "No Mobiles"};
    return {rkMobile, ""};
}

std::optional<PlacementParts> SplitPlacement(const std::string& value) {
    const size_t first = value.find(':');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = value.rfind(':');
    return PlacementParts{value.substr(0, first), value.substr(last + 1)};
}

std::string JoinPlacement(const std::string& kind, const std::string& target) { return kind + ':' + target; }

std::optional<size_t> DefaultPlacementKind(size_t kindCount) {
    if (kindCount >= 2) return 1;
    if (kindCount == 1) return 0;
    return std::nullopt;
}

bool IsDoorExit(const std::string& value) { return !value.empty() && value.front() == '^'; }

std::string DoorOfExit(const std::string& value) { return IsDoorExit(value) ? value.substr(1) : value; }

std::string JoinExit(bool throughDoor, const std::string& target) {
    return throughDoor ? '^' + target : target;
}

std::string DefaultExitTarget() { return "Temple@Start"; }

void SortForList(std::vector<std::string>& texts) {
    // Compared as the text the user reads, each converted once.
    std::vector<QString> shown;
    shown.reserve(texts.size());
    for (const std::string& t : texts) shown.push_back(latin1(t));
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&shown](size_t a, size_t b) {
        return QString::compare(shown[a], shown[b], Qt::CaseInsensitive) < 0;
    });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (size_t i : order) sorted.push_back(std::move(texts[i]));
    texts = std::move(sorted);
}

std::vector<std::string> OfferedTexts(const RecordList& list, const std::optional<std::string>& except) {
    std::vector<std::string> out;
    out.reserve(list.count());
    for (size_t p = 1; p <= list.count(); ++p) {
        const std::string& t = list.at(p).text;
        if (except && t == *except) continue;
        out.push_back(t);
    }
    SortForList(out);
    return out;
}

std::string FlagKey(const std::string& flag) {
    // Upper case as the user reads the text; a letter without a Latin-1
    // capital keeps its own identity in UTF-8.
    return latin1(flag).toUpper().toStdString();
}

std::vector<std::string> DistinctFlags(const std::vector<std::string>& listed) {
    std::vector<std::string> out, keys;
    for (const std::string& f : listed) {
        std::string key = FlagKey(f);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(std::move(key));
        out.push_back(f);
    }
    return out;
}

char FlagSeparator(int codeBase) { return EditingDialect(codeBase).flagSeparator(); }

std::vector<std::string> SplitStoredFlags(const std::string& value, int codeBase) {
    std::vector<std::string> out;
    if (value.empty()) return out;
    const char sep = FlagSeparator(codeBase);
    size_t start = 0;
    while (true) {
        const size_t end = std::min(value.find(sep, start), value.size());
        // Only blanks count as padding here, as in the stored files.
        size_t b = start, e = end;
        while (b < e && value[b] == ' ') ++b;
        while (e > b && value[e - 1] == ' ') --e;
        if (b < e) out.push_back(value.substr(b, e - b));
        if (end == value.size()) break;
        start = end + 1;
    }
    return out;
}

std::vector<bool> CheckedFlags(const std::vector<std::string>& offered, const std::string& value,
                               int codeBase) {
    std::vector<std::string> keys;
    keys.reserve(offered.size());
    for (const std::string& f : offered) keys.push_back(FlagKey(f));
    std::vector<bool> checked(offered.size(), false);
    for (const std::string& piece : SplitStoredFlags(value, codeBase)) {
        const auto it = std::find(keys.begin(), keys.end(), FlagKey(piece));
        if (it != keys.end()) checked[static_cast<size_t>(it - keys.begin())] = true;
    }
    return checked;
}

std::vector<std::string> UnlistedFlags(const std::vector<std::string>& offered, const std::string& value,
                                       int codeBase) {
    std::vector<std::string> keys;
    keys.reserve(offered.size());
    for (const std::string& f : offered) keys.push_back(FlagKey(f));
    std::vector<std::string> out;
    for (const std::string& piece : SplitStoredFlags(value, codeBase)) {
        const std::string key = FlagKey(piece);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        out.push_back(piece);
    }
    return out;
}

std::string JoinCheckedFlags(const std::vector<std::string>& checkedInListOrder, int codeBase) {
    // Each checked flag goes in front of what is there, so the list comes out
    // reversed.
    const char sep = FlagSeparator(codeBase);
    std::string out;
    for (auto it = checkedInListOrder.rbegin(); it != checkedInListOrder.rend(); ++it) {
        if (it != checkedInListOrder.rbegin()) out += sep;
        out += *it;
    }
    return out;
}

std::string LongTextForBox(const std::string& value) { return replaceAll(value, "\r\n", "\n"); }

std::string LongTextFromBox(const std::string& text) { return replaceAll(text, "\n", "\r\n"); }

}  // namespace kestrane
