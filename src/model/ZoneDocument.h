#pragma once
// The zone being edited, with its configuration and its file: every change
// to a zone goes through here, so the rules live in one place, each change
// can be undone, and "modified" means what it says. The windows and the
// command-line tool are views and callers of it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"
#include "config/Settings.h"
#include "loader/Loader.h"
#include "model/UndoStack.h"
#include "model/Zone.h"
#include "writer/Writer.h"

// One row of a record editor, as it is committed.
struct FieldRow {
    std::string stat;
    int type = 0;  // 0..99
    std::string value;
};

struct RecordCommit {
    int kind = rkMobile;
    std::string key;    // the editor's tag: the key the entry has, or will get
    bool isNew = false;  // the record is not in its list yet
    std::vector<FieldRow> fields;
    size_t selectedField = 0;  // the row selected in the editor, from 1; 0 none
    // Per row: changed by the user since the editor opened (a record keeps
    // what it was loaded with in the fields nobody touched).
    std::vector<bool> edited;
};

struct CommitOutcome {
    std::vector<std::string> values;  // the rows as stored: empty numbers "0", the tied field the name
    bool stored = false;              // false when the commit changed nothing
    bool zoneNamed = false;           // zone information: the name is not empty
};

// What an undo or redo step acted on: a record (kind 0..2 and its key) or
// the zone information (kind 3).
struct StepTarget {
    int kind = rkZone;
    std::string key;
};

// Told after each change. Record lists tell their list models themselves
// (RecordListObserver); this is for everything else that shows the zone.
class ZoneDocumentListener {
public:
    virtual ~ZoneDocumentListener() = default;
    // Another zone (new, opened): lists and zone values are all different.
    virtual void zoneReplaced() {}
    // A record was added, changed or removed (also by undo and redo).
    virtual void recordChanged(int /*kind*/, const std::string& /*key*/) {}
    virtual void zoneValuesChanged() {}
    // Undo and redo, their step texts, or the modified state changed.
    virtual void historyChanged() {}
};

class ZoneDocument {
public:
    ZoneDocument();
    ~ZoneDocument();
    ZoneDocument(const ZoneDocument&) = delete;
    ZoneDocument& operator=(const ZoneDocument&) = delete;

    const Zone& zone() const { return *m_zone; }
    // Folders, the configuration's path and dialect, the zone file: shared
    // with the file choosers, which set what the user picks.
    GlobalState& state() { return m_state; }
    const GlobalState& state() const { return m_state; }
    const ParseState& parseState() const { return m_parse; }
    clsFileOps& fileOps() { return m_ops; }

    // ---- configuration
    // Makes flagFilePath the active configuration and reads its dialect
    // (missing or empty: 0). The zone is left as it is: a switch of
    // configuration goes on with newZone, so no record survives into it.
    void setConfiguration(const std::string& flagFilePath);
    int codeBase() const { return m_state.CodeBase; }
    bool hasTiedLastField(int kind) const;

    // ---- the zone and its file
    // Every list cleared, counters "0", headers reset, one empty zone value;
    // nothing to undo and nothing modified.
    void newZone();
    // Loads the file into a zone of its own and, when that succeeds, makes
    // it the document's zone (unmodified, nothing to undo). A file that
    // cannot be used leaves everything as it was; the error is shown under
    // "Open Zone".
    Result<LoadReport> open(const std::string& zoneFilePath);
    // Adopts a zone built elsewhere as if it had just been opened.
    void replaceZone(std::unique_ptr<Zone> zone);
    // Writes the zone as "&Save Zone" does into state().SaveDir; the zone is
    // unmodified afterwards. state().ZoneFilePath follows the writer.
    Result<SaveOutcome> save(bool unixLineBreaks);
    bool isModified() const { return !m_history.isClean(); }

    // ---- records
    // The key of a new record of kind 0..2: the next automatic key (passing
    // over keys that reserved says are held, by editors not yet committed),
    // or the typed one, which must not be empty or in use.
    Result<std::string> newRecordKey(int kind, bool automatic, const std::string& typed,
                                     const std::function<bool(const std::string&)>& reserved = {});
    // Stores a record from its editor's rows: name checks, the RecordString
    // (empty numbers as "0"), the entry inserted at the top (new) or updated
    // by key. Refusals carry the message the editor shows.
    Result<CommitOutcome> commitRecord(const RecordCommit& commit);
    // The zone editor's rows become the zone values (indexes 0..n, the last
    // empty); the name check applies to it too.
    Result<CommitOutcome> commitZoneInformation(const std::vector<FieldRow>& fields,
                                                const std::vector<bool>& edited = {});
    // The zone editor opening with n fields: the values resized to indexes
    // 0..n+1 (contents kept); returns the n values it shows.
    std::vector<std::string> zoneValuesForEditor(size_t fieldCount);
    // Copies the record under the typed name (spaces as the options say), at
    // the top, under a new automatic key, every field whose whole value was
    // the old name taking the new one. Returns the copy's key, now selected.
    Result<std::string> copyRecord(int kind, const std::string& sourceKey, const std::string& typedName,
                                   const Options& options,
                                   const std::function<bool(const std::string&)>& reserved = {});
    Status removeRecord(int kind, const std::string& key);
    // The user's selection in a list (what the record commands act on).
    void select(int kind, const std::string& key);

    // ---- undo
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    std::string undoText() const { return m_history.undoText(); }  // "Remove Mobile guard"
    std::string redoText() const { return m_history.redoText(); }
    // What the step acted on, or nothing when there was no step.
    std::optional<StepTarget> undo();
    std::optional<StepTarget> redo();
    const UndoStack& history() const { return m_history; }

    void addListener(ZoneDocumentListener* listener);
    void removeListener(ZoneDocumentListener* listener);

private:
    class Step;
    class RecordStep;
    class RemoveStep;
    class ZoneValuesStep;

    RecordList& list(int kind) { return m_zone->lists[static_cast<size_t>(kind)]; }
    void adopt(std::unique_ptr<Zone> zone);
    void push(std::unique_ptr<Step> step);
    void notify(const std::function<void(ZoneDocumentListener&)>& call);
    void tellRecordChanged(int kind, const std::string& key);
    void tellZoneValuesChanged();

    std::unique_ptr<Zone> m_zone;
    GlobalState m_state;
    ParseState m_parse;
    clsFileOps m_ops;
    UndoStack m_history;
    std::vector<ZoneDocumentListener*> m_listeners;
};
