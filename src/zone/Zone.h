#pragma once
// The zone being edited: three record lists, the zone values, and the
// program-wide state that several windows share.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrane {

inline constexpr char FieldSep = '\x05';
inline constexpr char ValueSep = '\x04';

// rkNone only where a kind may be missing (a finding that names no record).
enum RecordKind { rkNone = -1, rkMobile = 0, rkObject = 1, rkLocation = 2, rkZone = 3 };
// The kinds that have record lists, in their order.
inline constexpr std::array<RecordKind, 3> ListKinds = {rkMobile, rkObject, rkLocation};
// A kind given as a number from outside (a stored value, a menu's index):
// the kind for 0..3, none for any other number.
std::optional<RecordKind> RecordKindFromNumber(long long n);

// "MOBILE", "OBJECT", "LOCATION", "ZONE"
extern const std::array<std::string, 4> KindSections;
std::string KindProper(RecordKind kind);        // "Mobile"
std::string KindLower(RecordKind kind);         // "mobile"
std::string ListHeaderPrefix(RecordKind kind);  // "Mobiles: " (kinds 0..2)
std::string AutoKeyPrefix(RecordKind kind);     // "MOBILE_"   (kinds 0..2)

// Which fields of a record its zone file held, field i standing for the
// i-th field of the RecordString (definition P(i+1)). A record made in the
// editor has none of this: every field follows the writer's rules. A record
// read from a file remembers, per field, whether the file held it, so that
// saving it unedited writes the fields the file had and leaves out those it
// did not (the server's default then stays in force); a field edited in the
// record editor goes back to the writer's rules.
class FieldPresence {
public:
    enum State : unsigned char {
        Edited = 0,     // the writer's rules: made in the editor, or edited there
        InFile = 1,     // the file held it: written as it is, even when empty or "0"
        NotInFile = 2,  // the file left it out: not written
    };
    FieldPresence() = default;  // every field Edited
    FieldPresence(size_t fieldCount, State every)
        : m_count(fieldCount), m_bits((fieldCount + 3) / 4, fill(every)) {}
    // From one flag a field: held by the file (InFile) or not (NotInFile).
    FieldPresence(const unsigned char* inFile, size_t fieldCount)
        : m_count(fieldCount), m_bits((fieldCount + 3) / 4, '\0') {
        for (size_t i = 0; i < fieldCount; ++i)
            m_bits[i / 4] = static_cast<char>(static_cast<unsigned char>(m_bits[i / 4]) |
                                              ((inFile[i] ? InFile : NotInFile) << (2 * (i % 4))));
    }
    // Whether this came from a file at all (otherwise every field is Edited).
    bool fromFile() const { return m_count != 0; }
    size_t size() const { return m_count; }
    State state(size_t field) const {
        if (field >= m_count) return Edited;
        return static_cast<State>((static_cast<unsigned char>(m_bits[field / 4]) >> (2 * (field % 4))) & 3);
    }
    void set(size_t field, State s) {
        if (field >= m_count) return;
        unsigned char& b = reinterpret_cast<unsigned char&>(m_bits[field / 4]);
        b = static_cast<unsigned char>((b & ~(3u << (2 * (field % 4)))) |
                                       (static_cast<unsigned>(s) << (2 * (field % 4))));
    }
    bool operator==(const FieldPresence& other) const {
        return m_count == other.m_count && m_bits == other.m_bits;
    }

private:
    static char fill(State s) { return static_cast<char>(static_cast<unsigned>(s) * 0x55u); }
    // Two bits a field, four fields a byte: a record of up to 60 fields
    // keeps its presence without an allocation of its own.
    size_t m_count = 0;
    std::string m_bits;
};

struct RecordEntry {
    std::string key;           // fixed at creation, unique in its list
    std::string text;          // the record's name as shown
    std::string recordString;  // name FS (head VS value FS)*
    FieldPresence presence{};  // which fields its file held (none for a new record)
    long line = 0;             // the line it began at in its zone file; 0 for a record made here
};

// Told before and after every change, so a view can follow the list
// without being refilled item by item.
class RecordListObserver {
public:
    virtual ~RecordListObserver() = default;
    virtual void beginReset() {}
    virtual void endReset() {}
    virtual void beginInsertTop() {}  // a new entry is about to take position 1
    virtual void endInsertTop() {}
    virtual void beginInsert(size_t /*position*/) {}  // an entry comes back at this position
    virtual void endInsert() {}
    virtual void beginRemove(size_t /*position*/) {}
    virtual void endRemove() {}
    virtual void changed(size_t /*position*/) {}
    virtual void headerChanged() {}
};

// An entry taken out of its list, with what it takes to put it back at the
// same place (undoing a remove).
struct TakenEntry {
    RecordEntry entry;
    size_t position = 0;           // where it stood, 1 the top
    unsigned long long stamp = 0;  // its order stamp in the list
};

// Ordered records of one kind, position 1 being the newest. Inserting at the
// top is O(1) and lookups by key are indexed; an entry taken from or put
// back anywhere moves only pointers.
class RecordList {
public:
    explicit RecordList(RecordKind kind = rkMobile);
    RecordKind kind() const { return m_kind; }

    size_t count() const;
    const RecordEntry& at(size_t position) const;  // 1..count
    const RecordEntry* findByKey(const std::string& key) const;
    size_t positionOfKey(const std::string& key) const;  // 0 when absent
    // First entry (by position) whose text equals name, letter case ignored.
    const RecordEntry* findByText(const std::string& name) const;
    // Any entry other than exceptKey whose text equals name exactly.
    const RecordEntry* findDuplicate(const std::string& name, const std::string& exceptKey) const;

    // False (and nothing changes) when the key is already in use; the caller
    // tells the user. Pointers returned by the finders stay valid only until
    // the list next changes.
    bool insertTop(const std::string& key, const std::string& text);
    bool setRecordString(const std::string& key, const std::string& value);
    // The entry with entry.key takes text, RecordString and all else of entry.
    bool replace(const RecordEntry& entry);
    bool remove(const std::string& key);
    // Removes the entry and hands it over, with its place.
    std::optional<TakenEntry> take(const std::string& key);
    // Puts a taken entry back at its position (clamped to the list), with its
    // key; false (and nothing changes) when the key is in use meanwhile.
    bool putBack(TakenEntry taken);
    void clear();

    const RecordEntry* selected() const;
    const std::string& selectedKey() const { return m_selectedKey; }
    void select(const std::string& key);

    const std::string& keyCounter() const { return m_keyCounter; }
    void setKeyCounter(const std::string& counter);
    // Prefix + counter; the counter is advanced. A key already taken in this
    // list (one typed by the user) is passed over, so the key is always new.
    std::string nextAutoKey();

    // Prefix + count, or the text set last through setHeaderCaption.
    std::string headerCaption() const { return m_header; }
    void setHeaderCaption(const std::string& caption);
    void updateHeader();  // prefix + count
    // New zone: header up to and including its first blank, then "0".
    void resetHeader();

    // A view following the list; not part of its contents, so a view of a
    // list it may not change can still follow it.
    void setObserver(RecordListObserver* observer) const { m_observer = observer; }

    // Bulk fill used by the loaders: entries in file order, the last one
    // ending at position 1 (above what the list held). An entry whose key is
    // already in use is left out and the result is false.
    bool appendLoaded(std::vector<RecordEntry>&& inFileOrder);
    // Bulk fill of an empty list from RecordStrings in file order: each entry
    // named by the text before its first FieldSep and keyed as nextAutoKey
    // would key it from counter "0"; the counter ends at the count. The
    // lookups are built on first use, so a load pays only for the entries.
    // presence, when given, holds one entry per record.
    // lines, when given, holds the line each record began at in its file.
    void loadRecordStrings(std::vector<std::string>&& inFileOrder, std::vector<FieldPresence>&& presence = {},
                           const std::vector<long>& lines = {});

private:
    size_t indexOf(size_t position) const { return m_entries.size() - position; }
    // Removes the entry at index (the key's stamp iterator it) and returns it.
    RecordEntry removeAt(size_t index);
    // Index in m_entries of the entry stamped seq (it must be there).
    size_t indexOfSeq(unsigned long long seq) const;
    void indexText(const std::string& text, const std::string& key);
    void unindexText(const std::string& text, const std::string& key);
    const RecordEntry* newestInBucket(const std::string& name, bool exact,
                                      const std::string* exceptKey) const;
    // Builds m_byKey and m_byText when a bulk fill left them unbuilt.
    void ensureIndexed() const {
        if (!m_indexed) buildIndexes();
    }
    void buildIndexes() const;

    RecordKind m_kind;
    // Oldest first: position 1 is back(). Held by pointer, so taking an entry
    // out of the middle of a long list moves pointers, not records.
    std::vector<std::unique_ptr<RecordEntry>> m_entries;
    // key -> the entry's stamp. Stamps rise with every insert and never
    // change, so m_seq (parallel to m_entries) stays sorted and a removal
    // need not renumber the entries after it.
    // Both lookups may lag behind m_entries (m_indexed false) after a bulk
    // fill; everything that reads or changes them calls ensureIndexed first.
    mutable std::unordered_map<std::string, unsigned long long> m_byKey;
    std::vector<unsigned long long> m_seq;
    unsigned long long m_nextSeq = 0;
    // lower-cased text -> keys of the entries with that text, for the finders by name
    mutable std::unordered_map<std::string, std::vector<std::string>> m_byText;
    mutable bool m_indexed = true;
    std::string m_selectedKey;
    std::string m_keyCounter = "0";
    std::string m_header;
    mutable RecordListObserver* m_observer = nullptr;
};

// RecordString helpers.
// Characters 4 and 5 cannot appear inside a value or head; a value that holds
// them (only possible from a loaded file) has each replaced by a blank.
std::string SafeValue(std::string value);
struct FieldValue {
    std::string head;  // stat name "," type code, or the definition text
    std::string value;
};
std::string BuildRecordString(const std::string& name, const std::vector<FieldValue>& fields);
// Cut at every FieldSep, all pieces kept (the first is the name, the last the
// empty text after the final FieldSep).
std::vector<std::string> SplitRecordString(const std::string& recordString);
// The SetMudObj array: elements after the leading name, plus the trailing empty one.
std::vector<std::string> RecordElements(const std::string& recordString);

struct Zone {
    Zone() : lists{RecordList(rkMobile), RecordList(rkObject), RecordList(rkLocation)} {
        for (auto& l : lists) l.updateHeader();
    }
    std::array<RecordList, 3> lists;
    std::vector<std::string> ZoneValues;  // no elements at program start
    // A dialect 0 file may name its zone on a line "%zone:NAME" (the server
    // then reads the part of the file after it): the text after the colon,
    // written back on that line when the zone is saved. Empty: no such line.
    std::string ZoneMarker;
    // The head (stat name "," type code) of each of the first entries of
    // ZoneValues, as the configuration was when they were stored; entries
    // past the last head are not fields. Empty when not known: the entries
    // then belong to the configuration's fields by position.
    std::vector<std::string> ZoneHeads;

    // New zone: every list cleared, its counter "0" and its header reset;
    // ZoneValues becomes one empty element.
    void newZone();  // ZoneMarker emptied too
    // The zone editor opens with n fields: indexes 0..n+1, contents kept.
    void resizeZoneValuesForEditor(size_t n);
};

// State that several windows share (owned by the zone document).
struct GlobalState {
    int CodeBase = 0;
    std::string FlagFilePath;
    std::string LoadDir;
    std::string SaveDir;
    std::string ZoneFilePath;
    bool LoadConfirmed = false;
};

}  // namespace kestrane
