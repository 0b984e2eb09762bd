#include "model/Zone.h"

#include <algorithm>
#include <cassert>

// Indexed by the number of the kind, so the order here has to match RecordKind.
const std::array<std::string, 4> KindSections = {"MOBILE", "OBJECT", "LOCATION", "ZONE"};

namespace {
std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
bool validKind(int kind) { return kind >= 0 && kind <= 3; }
}  // namespace

std::string KindLower(int kind) { return validKind(kind) ? lowerCase(KindSections[static_cast<size_t>(kind)]) : ""; }

std::string KindProper(int kind) {
    std::string s = KindLower(kind);
    if (!s.empty()) s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

std::string ListHeaderPrefix(int kind) {
    static const std::array<std::string, 3> p = {"Mobiles: ", "Objects: ", "Locations: "};
    return kind >= 0 && kind <= 2 ? p[static_cast<size_t>(kind)] : "";
}

std::string AutoKeyPrefix(int kind) { return kind >= 0 && kind <= 2 ? KindSections[static_cast<size_t>(kind)] + "_" : ""; }

// ---- RecordList

RecordList::RecordList(int kind) : m_kind(kind) { m_header = ListHeaderPrefix(kind) + "0"; }

size_t RecordList::count() const { return m_entries.size(); }

const RecordEntry& RecordList::at(size_t position) const {
    assert(position >= 1 && position <= m_entries.size());
    return m_entries[indexOf(position)];
}

const RecordEntry* RecordList::findByKey(const std::string& key) const {
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : &m_entries[it->second];
}

size_t RecordList::positionOfKey(const std::string& key) const {
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? 0 : m_entries.size() - it->second;
}

const RecordEntry* RecordList::findByText(const std::string& name) const {
    const std::string wanted = lowerCase(name);
    // Position order is newest first, i.e. from the back of the vector.
    for (size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i].text.size() == name.size() && lowerCase(m_entries[i].text) == wanted) return &m_entries[i];
    return nullptr;
}

const RecordEntry* RecordList::findDuplicate(const std::string& name, const std::string& exceptKey) const {
    for (size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i].text == name && m_entries[i].key != exceptKey) return &m_entries[i];
    return nullptr;
}

bool RecordList::insertTop(const std::string& key, const std::string& text) {
    if (m_byKey.count(key)) return false;
    if (m_observer) m_observer->beginInsertTop();
    m_byKey.emplace(key, m_entries.size());
    m_entries.push_back(RecordEntry{key, text, std::string()});
    if (m_observer) m_observer->endInsertTop();
    return true;
}

bool RecordList::setRecordString(const std::string& key, const std::string& value) {
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) return false;
    m_entries[it->second].recordString = value;
    return true;
}

bool RecordList::setText(const std::string& key, const std::string& text) {
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) return false;
    m_entries[it->second].text = text;
    if (m_observer) m_observer->changed(m_entries.size() - it->second);
    return true;
}

void RecordList::reindexFrom(size_t index) {
    for (size_t i = index; i < m_entries.size(); ++i) m_byKey[m_entries[i].key] = i;
}

bool RecordList::remove(const std::string& key) {
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) return false;
    const size_t index = it->second;
    if (m_observer) m_observer->beginRemove(m_entries.size() - index);
    m_byKey.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<long>(index));
    reindexFrom(index);
    if (m_selectedKey == key) m_selectedKey.clear();
    if (m_observer) m_observer->endRemove();
    return true;
}

void RecordList::clear() {
    if (m_observer) m_observer->beginReset();
    m_entries.clear();
    m_byKey.clear();
    m_selectedKey.clear();
    if (m_observer) m_observer->endReset();
}

const RecordEntry* RecordList::selected() const { return m_selectedKey.empty() ? nullptr : findByKey(m_selectedKey); }

void RecordList::select(const std::string& key) { m_selectedKey = m_byKey.count(key) ? key : std::string(); }

void RecordList::setKeyCounter(const std::string& counter) { m_keyCounter = counter; }

std::string RecordList::nextAutoKey() {
    const std::string key = AutoKeyPrefix(m_kind) + m_keyCounter;
    long long n = 0;
    for (char c : m_keyCounter) {
        if (c < '0' || c > '9') {
            n = 0;
            break;
        }
        n = n * 10 + (c - '0');
    }
    m_keyCounter = std::to_string(n + 1);
    return key;
}

void RecordList::setHeaderCaption(const std::string& caption) {
    m_header = caption;
    if (m_observer) m_observer->headerChanged();
}

void RecordList::updateHeader() { setHeaderCaption(ListHeaderPrefix(m_kind) + std::to_string(m_entries.size())); }

void RecordList::resetHeader() {
    // Keeps the caption up to its first blank, so "Mobiles: 12" becomes "Mobiles: 0"; a caption
    // without a blank becomes just "0".
    const size_t blank = m_header.find(' ');
    setHeaderCaption((blank == std::string::npos ? std::string() : m_header.substr(0, blank + 1)) + "0");
}

void RecordList::appendLoaded(std::vector<RecordEntry>&& inFileOrder) {
    if (m_observer) m_observer->beginReset();
    m_entries.reserve(m_entries.size() + inFileOrder.size());
    for (RecordEntry& e : inFileOrder) {
        if (!m_byKey.emplace(e.key, m_entries.size()).second) continue;  // keys are unique by construction
        m_entries.push_back(std::move(e));
    }
    if (m_observer) m_observer->endReset();
}

// ---- RecordString

std::string SafeValue(std::string value) {
    for (char& c : value)
        if (c == FieldSep || c == ValueSep) c = ' ';
    return value;
}

std::string BuildRecordString(const std::string& name, const std::vector<FieldValue>& fields) {
    // The exact final length, one separator after the name and two for each field, so the string
    // is allocated once.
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

std::vector<std::string> SplitRecordString(const std::string& recordString) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < recordString.size(); ++i)
        if (recordString[i] == FieldSep) {
            pieces.emplace_back(recordString, start, i - start);
            start = i + 1;
        }
    pieces.emplace_back(recordString, start);
    return pieces;
}

std::vector<std::string> RecordElements(const std::string& recordString) {
    const size_t first = recordString.find(FieldSep);
    if (first == std::string::npos) return {std::string()};
    return SplitRecordString(recordString.substr(first + 1));
}
