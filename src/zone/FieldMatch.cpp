#include "zone/FieldMatch.h"

#include <algorithm>
#include <unordered_map>

#include "config/LetterCase.h"

namespace kestrane {

namespace {

const std::string CRLF = "\r\n";

// Stat names are told apart without regard to letter case, as zone files
// and the configuration's own check of repeated names do.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string thisRecord(RecordKind kind) {
    return kind == rkZone ? "the zone information" : "this " + KindLower(kind);
}

}  // namespace

std::string HeadStat(const std::string& head) { return head.substr(0, head.find(',')); }

bool SameStat(const std::string& a, const std::string& b) { return SameLetters(a, b); }

std::vector<StoredField> StoredFields(const std::vector<std::string>& elements) {
    std::vector<StoredField> out;
    if (elements.empty()) return out;
    out.reserve(elements.size() - 1);
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        const std::string& e = elements[i];
        const size_t vs = e.find(ValueSep);
        if (vs == std::string::npos)
            out.push_back({std::string(), e});
        else
            out.push_back({e.substr(0, vs), e.substr(vs + 1)});
    }
    return out;
}

FieldPresence PresenceAfterCommit(const FieldPresence& before, const std::string& oldRecordString,
                                  const std::vector<std::string>& newHeads,
                                  const std::vector<bool>& touched) {
    if (!before.fromFile()) return before;
    const std::vector<StoredField> old = StoredFields(RecordElements(oldRecordString));
    std::vector<bool> used(old.size(), false);
    FieldPresence after(newHeads.size(), FieldPresence::Edited);
    for (size_t j = 0; j < newHeads.size(); ++j) {
        if (j < touched.size() && touched[j]) continue;
        const std::string stat = HeadStat(newHeads[j]);
        // The field at the same place when the names line up, else the first
        // unused one of that name.
        size_t from = old.size();
        if (j < old.size() && !used[j] && HeadStat(old[j].head) == stat)
            from = j;
        else
            for (size_t i = 0; i < old.size(); ++i)
                if (!used[i] && HeadStat(old[i].head) == stat) {
                    from = i;
                    break;
                }
        if (from == old.size()) continue;
        used[from] = true;
        after.set(j, before.state(from));
    }
    return after;
}

bool HeadIs(const std::string& head, const EditorField& field) {
    const size_t comma = head.find(',');
    if (comma == std::string::npos) return false;
    if (head.compare(0, comma, field.stat) != 0 || comma != field.stat.size()) return false;
    return NormaliseTypeCode(head.substr(comma + 1)) == field.type;
}

FieldMatch MatchFields(const std::vector<StoredField>& stored, const std::vector<EditorField>& fields,
                       bool tiedLastField) {
    const size_t n = fields.size();
    FieldMatch m;
    m.values.assign(n, std::string());
    m.found.assign(n, false);

    bool lined = stored.size() == n;
    for (size_t i = 0; lined && i < n; ++i)
        lined = stored[i].head.empty() || HeadIs(stored[i].head, fields[i]);
    if (lined) {
        for (size_t i = 0; i < n; ++i) {
            m.values[i] = stored[i].value;
            m.found[i] = true;
        }
        return m;
    }
    m.linedUp = false;

    // owner[j]: the configuration field stored field j fills, or n for none.
    std::vector<size_t> owner(stored.size(), n);
    std::vector<bool> taken(n, false);
    const auto give = [&](size_t j, size_t field) {
        owner[j] = field;
        taken[field] = true;
    };
    std::unordered_map<std::string, size_t> byStat;
    for (size_t i = 0; i < n; ++i) byStat.emplace(upper(fields[i].stat), i);
    for (size_t j = 0; j < stored.size(); ++j) {
        if (stored[j].head.empty()) continue;
        const auto it = byStat.find(upper(HeadStat(stored[j].head)));
        if (it != byStat.end() && !taken[it->second]) give(j, it->second);
    }
    // An element without a head can only be the field at its place.
    for (size_t j = 0; j < stored.size() && j < n; ++j)
        if (stored[j].head.empty() && !taken[j]) give(j, j);
    // The name, and a last field that repeats it, whatever they are called now.
    if (n > 0 && !stored.empty() && !taken[0] && owner[0] == n) give(0, 0);
    if (tiedLastField && n > 1 && stored.size() > 1 && !taken[n - 1] && owner[stored.size() - 1] == n)
        give(stored.size() - 1, n - 1);

    size_t after = 0;  // configuration fields placed before the next kept one
    for (size_t j = 0; j < stored.size(); ++j) {
        if (owner[j] < n) {
            m.values[owner[j]] = stored[j].value;
            m.found[owner[j]] = true;
            after = owner[j] + 1;
            continue;
        }
        if (stored[j].head.empty()) continue;  // past the last field, and no head to store it under
        // Never before the name, which opens the record in the file, nor
        // after a tied last field, which closes it.
        size_t at = std::max<size_t>(after, n > 0 ? 1 : 0);
        if (tiedLastField && n > 1) at = std::min(at, n - 1);
        m.kept.push_back({stored[j].head, stored[j].value, at});
    }
    if (tiedLastField && n > 1 && !m.found[n - 1]) m.values[n - 1] = m.values[0];
    return m;
}

std::vector<FieldValue> WithKeptFields(std::vector<FieldValue> fields, const std::vector<KeptField>& kept) {
    if (kept.empty()) return fields;
    std::vector<const KeptField*> order;
    order.reserve(kept.size());
    for (const KeptField& k : kept) order.push_back(&k);
    std::stable_sort(order.begin(), order.end(),
                     [](const KeptField* a, const KeptField* b) { return a->after < b->after; });
    std::vector<FieldValue> out;
    out.reserve(fields.size() + kept.size());
    size_t k = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        for (; k < order.size() && order[k]->after <= i; ++k)
            out.push_back({order[k]->head, order[k]->value});
        out.push_back(std::move(fields[i]));
    }
    for (; k < order.size(); ++k) out.push_back({order[k]->head, order[k]->value});
    return out;
}

std::string FieldsChangedTitle() { return "Configuration Changed"; }

std::string FieldsChangedText(RecordKind kind) {
    const std::string what = thisRecord(kind);
    std::string text =
        "The configuration has changed since " + what +
        " was stored, so its values are placed by field name." + CRLF +
        "Fields the configuration no longer has are kept at the end of the list (double-click one to "
        "remove it)";
    if (kind == rkZone)
        text += ", but the zone file cannot hold them";
    else
        text += " and saved with the " + KindLower(kind);
    return text + "; new fields are empty.";
}

std::string RemoveKeptFieldTitle() { return "Remove Field"; }

std::string RemoveKeptFieldText(RecordKind kind, const std::string& stat) {
    return "The configuration has no field " + stat + "." + CRLF + "Remove it from " + thisRecord(kind) + "?";
}

std::string KeptFieldLabel(const std::string& stat) { return stat + " (not in configuration)"; }

}  // namespace kestrane
