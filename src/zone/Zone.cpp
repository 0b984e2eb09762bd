#include "zone/Zone.h"

#include <algorithm>
#include <cassert>

#include "config/LetterCase.h"

namespace kestrane {

const std::array<std::string, 4> KindSections = {"MOBILE", "OBJECT", "LOCATION", "ZONE"};

namespace {
bool validKind(RecordKind kind) { return kind >= 0 && kind <= 3; }
}  // namespace

std::string KindLower(RecordKind kind) {
    return validKind(kind) ? LoweredAscii(KindSections[static_cast<size_t>(kind)]) : "";
}

std::string KindProper(RecordKind kind) {
    std::string s = KindLower(kind);
    if (!s.empty()) s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

std::string ListHeaderPrefix(RecordKind kind) {
    static const std::array<std::string, 3> p = {"Mobiles: ", "Objects: ", "Locations: "};
    return kind >= 0 && kind <= 2 ? p[static_cast<size_t>(kind)] : "";
}

std::string AutoKeyPrefix(RecordKind kind) {
    return kind >= 0 && kind <= 2 ? KindSections[static_cast<size_t>(kind)] + "_" : "";
}

std::optional<RecordKind> RecordKindFromNumber(long long n) {
    if (n < rkMobile || n > rkZone) return std::nullopt;
    return static_cast<RecordKind>(n);
}

// ---- RecordList

RecordList::RecordList(RecordKind kind) : m_kind(kind) { m_header = ListHeaderPrefix(kind) + "0"; }

size_t RecordList::count() const { return m_entries.size(); }

const RecordEntry& RecordList::at(size_t position) const {
    assert(position >= 1 && position <= m_entries.size());
    return *m_entries[indexOf(position)];
}

const RecordEntry* RecordList::findByKey(const std::string& key) const {
    ensureIndexed();
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : m_entries[indexOfSeq(it->second)].get();
}

size_t RecordList::positionOfKey(const std::string& key) const {
    ensureIndexed();
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? 0 : m_entries.size() - indexOfSeq(it->second);
}

void RecordList::indexText(const std::string& text, const std::string& key) {
    m_byText[LoweredAscii(text)].push_back(key);
}

void RecordList::unindexText(const std::string& text, const std::string& key) {
    const auto it = m_byText.find(LoweredAscii(text));
    if (it == m_byText.end()) return;
    auto& keys = it->second;
    const auto k = std::find(keys.begin(), keys.end(), key);
    if (k != keys.end()) keys.erase(k);
    if (keys.empty()) m_byText.erase(it);
}

// Of the entries whose text matches name (exactly, or letter case ignored),
// the one nearest position 1, skipping exceptKey.
const RecordEntry* RecordList::newestInBucket(const std::string& name, bool exact,
                                              const std::string* exceptKey) const {
    ensureIndexed();
    const auto it = m_byText.find(LoweredAscii(name));
    if (it == m_byText.end()) return nullptr;
    const RecordEntry* best = nullptr;
    size_t bestIndex = 0;
    for (const std::string& key : it->second) {
        if (exceptKey && key == *exceptKey) continue;
        const size_t index = indexOfSeq(m_byKey.at(key));
        const RecordEntry& e = *m_entries[index];
        if (exact && e.text != name) continue;
        if (!best || index > bestIndex) {
            best = &e;
            bestIndex = index;
        }
    }
    return best;
}

const RecordEntry* RecordList::findByText(const std::string& name) const {
    return newestInBucket(name, false, nullptr);
}

const RecordEntry* RecordList::findDuplicate(const std::string& name, const std::string& exceptKey) const {
    return newestInBucket(name, true, &exceptKey);
}

bool RecordList::insertTop(const std::string& key, const std::string& text) {
    ensureIndexed();
    if (m_byKey.count(key)) return false;
    if (m_observer) m_observer->beginInsertTop();
    m_byKey.emplace(key, m_nextSeq);
    m_seq.push_back(m_nextSeq++);
    m_entries.push_back(std::make_unique<RecordEntry>(RecordEntry{key, text, std::string()}));
    indexText(text, key);
    if (m_observer) m_observer->endInsertTop();
    return true;
}

bool RecordList::setRecordString(const std::string& key, const std::string& value) {
    ensureIndexed();
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) return false;
    m_entries[indexOfSeq(it->second)]->recordString = value;
    return true;
}

bool RecordList::replace(const RecordEntry& entry) {
    ensureIndexed();
    const auto it = m_byKey.find(entry.key);
    if (it == m_byKey.end()) return false;
    const size_t index = indexOfSeq(it->second);
    RecordEntry& e = *m_entries[index];
    if (e.text != entry.text) {
        unindexText(e.text, entry.key);
        indexText(entry.text, entry.key);
    }
    e = entry;
    if (m_observer) m_observer->changed(m_entries.size() - index);
    return true;
}

size_t RecordList::indexOfSeq(unsigned long long seq) const {
    return static_cast<size_t>(std::lower_bound(m_seq.begin(), m_seq.end(), seq) - m_seq.begin());
}

RecordEntry RecordList::removeAt(size_t index) {
    RecordEntry& e = *m_entries[index];
    if (m_observer) m_observer->beginRemove(m_entries.size() - index);
    unindexText(e.text, e.key);
    m_byKey.erase(e.key);
    if (m_selectedKey == e.key) m_selectedKey.clear();
    RecordEntry out = std::move(e);
    m_entries.erase(m_entries.begin() + static_cast<long>(index));
    m_seq.erase(m_seq.begin() + static_cast<long>(index));
    if (m_observer) m_observer->endRemove();
    return out;
}

bool RecordList::remove(const std::string& key) {
    ensureIndexed();
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) return false;
    removeAt(indexOfSeq(it->second));
    return true;
}

std::optional<TakenEntry> RecordList::take(const std::string& key) {
    ensureIndexed();
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) return std::nullopt;
    const size_t index = indexOfSeq(it->second);
    TakenEntry t;
    t.position = m_entries.size() - index;
    t.stamp = m_seq[index];
    t.entry = removeAt(index);
    return t;
}

bool RecordList::putBack(TakenEntry taken) {
    ensureIndexed();
    if (m_byKey.count(taken.entry.key)) return false;
    const size_t size = m_entries.size();
    const size_t position = std::clamp<size_t>(taken.position, 1, size + 1);
    const size_t index = size + 1 - position;
    // The stamp keeps m_seq sorted when the list is as the take left it (the
    // way undo uses it); otherwise the entries are stamped afresh.
    const bool fits =
        (index == 0 || m_seq[index - 1] < taken.stamp) && (index == size || taken.stamp < m_seq[index]);
    if (m_observer) m_observer->beginInsert(position);
    const std::string key = taken.entry.key;
    indexText(taken.entry.text, key);
    m_entries.insert(m_entries.begin() + static_cast<long>(index),
                     std::make_unique<RecordEntry>(std::move(taken.entry)));
    m_seq.insert(m_seq.begin() + static_cast<long>(index), taken.stamp);
    if (fits) {
        m_byKey.emplace(key, taken.stamp);
        m_nextSeq = std::max(m_nextSeq, taken.stamp + 1);
    } else {
        for (size_t i = 0; i < m_seq.size(); ++i) {
            m_seq[i] = i;
            m_byKey[m_entries[i]->key] = i;
        }
        m_nextSeq = m_seq.size();
    }
    if (m_observer) m_observer->endInsert();
    return true;
}

void RecordList::clear() {
    if (m_observer) m_observer->beginReset();
    m_entries.clear();
    m_seq.clear();
    m_byKey.clear();
    m_byText.clear();
    m_indexed = true;
    m_selectedKey.clear();
    if (m_observer) m_observer->endReset();
}

const RecordEntry* RecordList::selected() const {
    return m_selectedKey.empty() ? nullptr : findByKey(m_selectedKey);
}

void RecordList::select(const std::string& key) {
    ensureIndexed();
    m_selectedKey = m_byKey.count(key) ? key : std::string();
}

void RecordList::setKeyCounter(const std::string& counter) { m_keyCounter = counter; }

namespace {
// The counter as a number; text that is not a plain decimal counts as 0.
unsigned long long counterValue(const std::string& text) {
    unsigned long long n = 0;
    if (text.empty()) return 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        const unsigned d = static_cast<unsigned>(c - '0');
        if (n > (~0ULL - d) / 10) return 0;
        n = n * 10 + d;
    }
    return n;
}
}  // namespace

std::string RecordList::nextAutoKey() {
    const std::string prefix = AutoKeyPrefix(m_kind);
    unsigned long long n = counterValue(m_keyCounter);
    ensureIndexed();
    std::string key = prefix + std::to_string(n);
    while (m_byKey.count(key)) {
        ++n;
        key = prefix + std::to_string(n);
    }
    m_keyCounter = std::to_string(n + 1);
    return key;
}

void RecordList::setHeaderCaption(const std::string& caption) {
    m_header = caption;
    if (m_observer) m_observer->headerChanged();
}

void RecordList::updateHeader() {
    setHeaderCaption(ListHeaderPrefix(m_kind) + std::to_string(m_entries.size()));
}

void RecordList::resetHeader() {
    const size_t blank = m_header.find(' ');
    setHeaderCaption((blank == std::string::npos ? std::string() : m_header.substr(0, blank + 1)) + "0");
}

bool RecordList::appendLoaded(std::vector<RecordEntry>&& inFileOrder) {
    ensureIndexed();
    if (m_observer) m_observer->beginReset();
    bool all = true;
    m_entries.reserve(m_entries.size() + inFileOrder.size());
    m_seq.reserve(m_entries.size() + inFileOrder.size());
    m_byKey.reserve(m_entries.size() + inFileOrder.size());
    m_byText.reserve(m_byText.size() + inFileOrder.size());
    for (RecordEntry& e : inFileOrder) {
        if (!m_byKey.emplace(e.key, m_nextSeq).second) {
            all = false;
            continue;
        }
        indexText(e.text, e.key);
        m_seq.push_back(m_nextSeq++);
        m_entries.push_back(std::make_unique<RecordEntry>(std::move(e)));
    }
    if (m_observer) m_observer->endReset();
    return all;
}

void RecordList::loadRecordStrings(std::vector<std::string>&& inFileOrder,
                                   std::vector<FieldPresence>&& presence, const std::vector<long>& lines) {
    const bool withPresence = presence.size() == inFileOrder.size();
    const bool withLines = lines.size() == inFileOrder.size();
    if (!m_entries.empty()) {
        // Keys must stay unique against what is there: take the checked way.
        std::vector<RecordEntry> entries;
        entries.reserve(inFileOrder.size());
        for (size_t i = 0; i < inFileOrder.size(); ++i) {
            std::string& rs = inFileOrder[i];
            RecordEntry e;
            e.key = nextAutoKey();
            e.text = rs.substr(0, rs.find(FieldSep));
            e.recordString = std::move(rs);
            if (withPresence) e.presence = std::move(presence[i]);
            if (withLines) e.line = lines[i];
            entries.push_back(std::move(e));
        }
        appendLoaded(std::move(entries));
        return;
    }
    if (m_observer) m_observer->beginReset();
    const std::string prefix = AutoKeyPrefix(m_kind);
    m_entries.resize(inFileOrder.size());
    m_seq.resize(inFileOrder.size());
    char digits[24];
    for (size_t i = 0; i < inFileOrder.size(); ++i) {
        m_entries[i] = std::make_unique<RecordEntry>();
        RecordEntry& e = *m_entries[i];
        std::string& rs = inFileOrder[i];
        // The key: prefix and i in decimal, written without a temporary.
        size_t d = sizeof digits;
        size_t v = i;
        do {
            digits[--d] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        e.key.reserve(prefix.size() + sizeof digits - d);
        e.key.append(prefix).append(digits + d, sizeof digits - d);
        const size_t sep = rs.find(FieldSep);
        e.text.assign(rs, 0, sep);
        e.recordString = std::move(rs);
        if (withPresence) e.presence = std::move(presence[i]);
        if (withLines) e.line = lines[i];
        m_seq[i] = i;
    }
    m_nextSeq = inFileOrder.size();
    m_keyCounter = std::to_string(inFileOrder.size());
    m_indexed = m_entries.empty();
    if (m_observer) m_observer->endReset();
}

void RecordList::buildIndexes() const {
    m_byKey.clear();
    m_byText.clear();
    m_byKey.reserve(m_entries.size());
    m_byText.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const RecordEntry& e = *m_entries[i];
        m_byKey.emplace(e.key, m_seq[i]);
        m_byText[LoweredAscii(e.text)].push_back(e.key);
    }
    m_indexed = true;
}

// ---- Zone

void Zone::newZone() {
    for (RecordList& l : lists) {
        l.clear();
        l.setKeyCounter("0");
        l.resetHeader();
    }
    ZoneValues.assign(1, std::string());
    ZoneMarker.clear();
    ZoneHeads.clear();
}

void Zone::resizeZoneValuesForEditor(size_t n) { ZoneValues.resize(n + 2); }

// ---- FieldPresence

// ---- RecordString

std::string SafeValue(std::string value) {
    for (char& c : value)
        if (c == FieldSep || c == ValueSep) c = ' ';
    return value;
}

std::string BuildRecordString(const std::string& name, const std::vector<FieldValue>& fields) {
    size_t size = name.size() + 1;
    for (const FieldValue& f : fields) size += f.head.size() + f.value.size() + 2;
    std::string s;
    s.reserve(size);
    s += SafeValue(name);
    s += FieldSep;
    for (const FieldValue& f : fields) {
        s += SafeValue(f.head);
        s += ValueSep;
        s += SafeValue(f.value);
        s += FieldSep;
    }
    return s;
}

namespace {
// The pieces between FieldSeps from position start on; a value of any
// length is copied once, into its piece.
std::vector<std::string> splitFrom(const std::string& recordString, size_t start) {
    std::vector<std::string> pieces;
    for (size_t i; (i = recordString.find(FieldSep, start)) != std::string::npos; start = i + 1)
        pieces.emplace_back(recordString, start, i - start);
    pieces.emplace_back(recordString, start);
    return pieces;
}
}  // namespace

std::vector<std::string> SplitRecordString(const std::string& recordString) {
    return splitFrom(recordString, 0);
}

std::vector<std::string> RecordElements(const std::string& recordString) {
    const size_t first = recordString.find(FieldSep);
    if (first == std::string::npos) return {std::string()};
    return splitFrom(recordString, first + 1);
}

}  // namespace kestrane
