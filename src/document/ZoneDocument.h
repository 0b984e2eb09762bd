#pragma once
// The zone being edited, with its configuration and its file: every change
// to a zone goes through here, so the rules live in one place, each change
// can be undone, and "modified" means what it says. The windows and the
// command-line tool are views and callers of it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/Config.h"
#include "config/FileOps.h"
#include "config/FileStamp.h"
#include "config/Result.h"
#include "config/Settings.h"
#include "document/RecoveryCopy.h"
#include "document/UndoStack.h"
#include "document/ZoneReferences.h"
#include "format/Dialect.h"
#include "format/Loader.h"
#include "format/Writer.h"
#include "zone/FieldMatch.h"
#include "zone/Zone.h"

namespace kestrane {

class MapLayout;
struct RenamePlan;

// One row of a record editor, as it is committed.
struct FieldRow {
    std::string stat;
    int type = 0;  // 0..99
    std::string value;
};

struct RecordCommit {
    RecordKind kind = rkMobile;
    std::string key;     // the editor's tag: the key the entry has, or will get
    bool isNew = false;  // the record is not in its list yet
    std::vector<FieldRow> fields;
    size_t selectedField = 0;  // the row selected in the editor, from 1; 0 none
    // Per row: changed by the user since the editor opened (a record keeps
    // what it was loaded with in the fields nobody touched).
    std::vector<bool> edited;
    // Fields the record holds that the configuration no longer has, as the
    // editor still shows them: stored with the record, in their places.
    std::vector<KeptField> kept;
};

// What an editor shows of a record or of the zone information: its values
// set against the configuration's fields, and what to tell the user first.
struct EditorFields {
    FieldMatch match;
    std::string noticeTitle;  // empty: nothing to tell
    std::string notice;
};

// A question Save Zone asks before it writes; No stops the save.
struct SaveQuestion {
    std::string title;
    std::string text;
};

struct CommitOutcome {
    std::vector<std::string> values;  // the rows as stored: empty numbers "0", the tied field the name
    bool stored = false;              // false when the commit changed nothing
    bool zoneNamed = false;           // zone information: the name is not empty
};

// What an undo or redo step acted on: a record (kind 0..2 and its key) or
// the zone information (kind 3).
struct StepTarget {
    RecordKind kind = rkZone;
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
    virtual void recordChanged(RecordKind /*kind*/, const std::string& /*key*/) {}
    virtual void zoneValuesChanged() {}
    // Undo and redo, their step texts, or the modified state changed.
    virtual void historyChanged() {}
};

// The zone as it was at one moment, for a recovery copy made on another
// thread while the zone goes on changing: its records, its zone values in
// the configuration's order, and the rest of the copy.
struct RecoverySnapshot {
    RecoveryCopy copy;  // all but zoneText
    std::shared_ptr<const Zone> zone;
    std::vector<std::string> zoneValues;
};
// The copy with its text, built as a save builds it; any thread.
Result<RecoveryCopy> BuildRecoveryCopy(const RecoverySnapshot& snapshot);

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
    clsFileOps& fileOps() { return m_ops; }

    // ---- configuration
    // Makes flagFilePath the active configuration and reads its dialect
    // (missing or empty: 0). The zone is left as it is: a switch of
    // configuration goes on with newZone, so no record survives into it.
    void setConfiguration(const std::string& flagFilePath);
    int codeBase() const { return m_state.CodeBase; }
    // The configuration's dialect; nullptr when its CodeBase names none (the
    // zone can then be neither opened nor saved).
    const Dialect* dialect() const { return DialectFor(m_state.CodeBase); }
    // The one the record editor works with (dialect 0 for a CodeBase naming none).
    const Dialect& editingDialect() const { return EditingDialect(m_state.CodeBase); }
    bool hasTiedLastField(RecordKind kind) const;
    // What a record editor shows and offers, read from the configuration
    // file each time it is asked, so an edit of the file shows in the next
    // editor or dialog opened. The fields of the kind's section (kinds 0..3),
    // onWee told of each type code of exactly 1000 (ReadEditorFields).
    Result<std::vector<EditorField>> editorFields(
        RecordKind kind, const std::function<void(const std::string&)>& onWee = {}) const;
    // The flags a flag field offers: FLAGS and F1..Fn of the section its
    // stat name names, in the configuration flagFile (the one the editor
    // handed the field value dialog).
    static Result<std::vector<std::string>> FlagList(const std::string& flagFile,
                                                     const std::string& statName);
    // The placement kinds (CFLAGS) a placement field offers, as listed.
    static Result<std::vector<std::string>> PlacementKinds(const std::string& flagFile);

    // ---- the zone and its file
    // Every list cleared, counters "0", headers reset, one empty zone value;
    // nothing to undo and nothing modified.
    void newZone();
    // Loads the file into a zone of its own and, when that succeeds, makes
    // it the document's zone (unmodified, nothing to undo). A file that
    // cannot be used leaves everything as it was; the error is shown under
    // "Open Zone".
    Result<LoadReport> open(const std::string& zoneFilePath);
    // The same with another configuration, which becomes the active one
    // only when the load succeeds: a file that cannot be used leaves the
    // configuration as it was too.
    Result<LoadReport> openWithConfiguration(const std::string& zoneFilePath,
                                             const std::string& flagFilePath);
    // Adopts a zone built elsewhere as if it had just been opened.
    void replaceZone(std::unique_ptr<Zone> zone);
    // Writes the zone as "&Save Zone" does into state().SaveDir; the zone is
    // unmodified afterwards. state().ZoneFilePath follows the writer. Zone
    // values whose fields the configuration has moved are first put in its
    // order, as the writer reads them by position.
    Result<SaveOutcome> save(bool unixLineBreaks);
    // The file a save would write now (SaveDir, the zone's name, the
    // dialect, plus "bk"); empty when the zone's name cannot be a file name.
    std::string saveTarget() const;
    // What the user should decide before the zone is written: a zone whose
    // load report lists what a save changes (until it has been saved once),
    // zone fields the file cannot hold, and a file to be replaced that has changed on
    // disk since this zone was opened or last saved.
    std::vector<SaveQuestion> questionsBeforeSave();
    bool isModified() const { return !m_history.isClean(); }

    // ---- recovery
    // The zone as a recovery copy holds it: its text as a save would write
    // it (changing nothing in the zone), and what restore needs besides.
    // Fails when the writer refuses the zone, as a save would.
    Result<RecoveryCopy> recoveryCopy() const { return BuildRecoveryCopy(recoverySnapshot()); }
    // What the copy is built from: the records' texts copied, cheap enough
    // for the window's thread.
    RecoverySnapshot recoverySnapshot() const;
    // Makes the copy's zone the document's, as the user had it: its
    // configuration active, its file and folders, modified with nothing to
    // undo (when the copy was). Refused, with nothing changed, when the
    // configuration is gone or now names another dialect, or the text
    // cannot be read.
    Result<LoadReport> restore(const RecoveryCopy& copy);

    // ---- records
    // The key of a new record of kind 0..2: the next automatic key (passing
    // over keys that reserved says are held, by editors not yet committed),
    // or the typed one, which must not be empty or in use.
    Result<std::string> newRecordKey(RecordKind kind, bool automatic, const std::string& typed,
                                     const std::function<bool(const std::string&)>& reserved = {});
    // Stores a record from its editor's rows: name checks, the RecordString
    // (empty numbers as "0"), the entry inserted at the top (new) or updated
    // by key. Refusals carry the message the editor shows.
    Result<CommitOutcome> commitRecord(const RecordCommit& commit);
    // The zone editor's rows become the zone values (indexes 0..n, the last
    // empty), with their heads; the name check applies to it too. Fields the
    // configuration no longer has (kept) go after the rows' values.
    Result<CommitOutcome> commitZoneInformation(const std::vector<FieldRow>& fields,
                                                const std::vector<bool>& edited = {},
                                                const std::vector<KeptField>& kept = {});
    // The zone editor opening with n fields: the values resized to indexes
    // 0..n+1 (contents kept); returns the n values it shows.
    std::vector<std::string> zoneValuesForEditor(size_t fieldCount);
    // The values an editor shows, set against the configuration's fields of
    // the kind (FieldMatch): the record's RecordString elements after the
    // name, or for kind 3 the zone values. The first time in a zone that
    // they do not line up, the user is to be told (notice); a zone editor's
    // values are resized as zoneValuesForEditor does only while they line up.
    EditorFields recordFieldsForEditor(RecordKind kind, const std::vector<std::string>& elements,
                                       const std::vector<EditorField>& fields);
    EditorFields zoneFieldsForEditor(const std::vector<EditorField>& fields);
    // The zone values as those fields hold them now, changing nothing and
    // telling nothing (a zone editor following an undo).
    FieldMatch zoneValuesAsFields(const std::vector<EditorField>& fields) const;
    // Copies the record under the typed name (spaces as the options say), at
    // the top, under a new automatic key, every field whose whole value was
    // the old name taking the new one. Returns the copy's key, now selected.
    Result<std::string> copyRecord(RecordKind kind, const std::string& sourceKey,
                                   const std::string& typedName, const Options& options,
                                   const std::function<bool(const std::string&)>& reserved = {});
    Status removeRecord(RecordKind kind, const std::string& key);
    // Sets fields of a record outside its editor (a reference following a
    // rename, an exit drawn on a map): each row's value goes to the
    // record's field of that stat name (letter case ignored, the first
    // such field), which then follows the writer's rules. The name (the
    // first field) is changed only through commitRecord. One step named
    // text ("Edit Location yard" when empty); no step when nothing changes.
    // Refused, with nothing changed, when the record or a field is not there.
    Status setRecordFields(RecordKind kind, const std::string& key, const std::vector<FieldRow>& rows,
                           const std::string& text = {});
    // The user's selection in a list (what the record commands act on).
    void select(RecordKind kind, const std::string& key);

    // ---- changes of several steps
    // Each is one undo step, made whole or not at all (Transaction): when
    // a part is refused, the zone and the steps to undo and to redo are as
    // they were, and the refusal is returned.
    // An exit drawn on a map, from one location to another in a direction
    // of the layout's (an index into its MapDirections::exits), with the
    // way back in the opposite direction when wayBack: "New Exit hall n".
    // Refused when the layout's rule does not allow it
    // (MapLayout::mayAddExit) or a record cannot take its field.
    Status addExit(const MapLayout& layout, const std::string& fromKey, const std::string& toKey,
                   int direction, bool wayBack);
    // An exit of the layout taken away, with the exit that leads back
    // (MapLayout::wayBackOf), when wayBack and there is one: "Remove Exit hall n".
    Status removeExit(const MapLayout& layout, const std::string& fromKey, int direction, bool wayBack);
    // A commit of a record (commitRecord) that renames it, with the
    // references that follow the new name (a ReferenceIndex's renamePlan
    // for it): one step, "Rename Location yard to court". follow is asked
    // once the record is stored whether the references are to follow (the
    // user's answer); without it, or when it says no, the rename is the
    // step alone. A reference that cannot be changed takes the rename back
    // with it.
    Result<CommitOutcome> commitRename(const RecordCommit& commit, const RenamePlan& plan,
                                       const std::function<bool()>& follow = {});

    // ---- references (document/ZoneReferences.h)
    // The folder whose other zone files name@zone resolves against: the
    // folder of the zone file opened, or of the file of a restored copy;
    // "" for a new zone. kestrane-zone sets the one it is given instead.
    const std::string& worldFolder() const { return m_references.worldFolder(); }
    void setWorldFolder(const std::string& dir) { m_references.setWorldFolder(dir); }
    // The references of the zone as it stands, built again after a change,
    // with the world folder's zone files as last read for this zone (none
    // until one asks for them): cheap enough for every change.
    const ReferenceIndex& references();
    // The same with the world folder's zone files read first: the first
    // time for this zone, and again once one of them has changed on disk.
    const ReferenceIndex& referencesWithWorld();
    // What the index took from the configuration (as references() builds it).
    const ReferenceConfig& referenceConfig();
    // The world folder's zone files read now, as referencesWithWorld reads
    // them: the world (nullptr with no folder), or why the folder cannot be read.
    Result<const ReferenceWorld*> readWorld();
    // Moves with each build of the index: a view showing the index shows it
    // again when this differs from what it last saw.
    std::uint64_t referenceBuilds() const { return m_references.builds(); }

    // ---- undo
    bool canUndo() const { return m_groupDepth == 0 && m_history.canUndo(); }
    bool canRedo() const { return m_groupDepth == 0 && m_history.canRedo(); }
    std::string undoText() const { return m_history.undoText(); }  // "Remove Mobile guard"
    std::string redoText() const { return m_history.redoText(); }
    // What the step acted on, or nothing when there was no step.
    std::optional<StepTarget> undo();
    std::optional<StepTarget> redo();
    const UndoStack& history() const { return m_history; }
    // Every change between beginSteps and the matching endSteps is one
    // step, named text (the outermost's when nested): undone and redone
    // together, the last change undone first. A group with no change in it
    // leaves no step. For changes made in one go, not across user input:
    // undo and redo are not offered while a group is open. A change whose
    // later part may be refused is a Transaction, which takes the earlier
    // parts back.
    void beginSteps(const std::string& text);
    void endSteps();

    void addListener(ZoneDocumentListener* listener);
    void removeListener(ZoneDocumentListener* listener);

private:
    friend class Transaction;
    class Step;
    class RecordStep;
    class RemoveStep;
    class ZoneValuesStep;
    class GroupStep;

    RecordList& list(RecordKind kind) { return m_zone->lists[static_cast<size_t>(kind)]; }
    void adopt(std::unique_ptr<Zone> zone);
    void push(std::unique_ptr<Step> step);
    void notify(const std::function<void(ZoneDocumentListener&)>& call);
    // A transaction's side of a group: beginSteps, returning where its
    // changes will begin in the group; and taking those changes back, the
    // last first, before the group is closed as endSteps closes it.
    size_t openSteps(const std::string& text);
    void rollBackSteps(size_t mark);
    void tellRecordChanged(RecordKind kind, const std::string& key);
    void tellZoneValuesChanged();
    // Forgets what this document knew of files and what it has told: a
    // zone of its own begins.
    void beginZone();
    EditorFields told(FieldMatch match, RecordKind kind);
    // The zone values against the configuration's zone fields now, with the
    // heads of those fields; nothing when the values' heads are not known
    // (they belong to the fields by position) or the configuration cannot
    // be read.
    struct ZoneAlignment {
        FieldMatch match;
        std::vector<std::string> heads;  // per field: stat name "," type code
    };
    std::optional<ZoneAlignment> matchZoneValues() const;
    // Brings the zone values into the configuration's order by stat name
    // (kept fields after them), as the writer reads them by position.
    void alignZoneValues();
    void stamp(const std::string& path, bool saved);

    std::unique_ptr<Zone> m_zone;
    GlobalState m_state;
    // Keeps the configuration it last read, so the checks that read it again
    // and again (what a save would write, what to ask first) parse it only
    // when it has changed; the window's thread only.
    mutable clsFileOps m_ops;
    ZoneReferences m_references{m_ops};
    UndoStack m_history;
    std::vector<ZoneDocumentListener*> m_listeners;
    // The open group of steps (beginSteps): done, not yet on the stack.
    int m_groupDepth = 0;
    std::string m_groupText;
    std::vector<std::unique_ptr<Step>> m_group;
    // A record or the zone information did not line up with the
    // configuration, and the user has been told.
    bool m_toldFieldsChanged = false;
    // The zone was opened from a file whose load report lists something a
    // save would change (LoadReport::saveWouldChange).
    bool m_saveChangesReport = false;
    // Files a save of this zone would replace, as this document last saw
    // them: when the zone was opened, or when it wrote them.
    struct KnownFile {
        FileStamp stamp;
        bool saved = false;  // false: as it was when the zone was opened
    };
    std::map<std::string, KnownFile> m_known;
};

}  // namespace kestrane
