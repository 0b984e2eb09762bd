#include "document/ZoneDocument.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "config/Config.h"
#include "document/RecordRules.h"
#include "format/Dialect0Reader.h"

namespace kestrane {

namespace {

const char* const kAppTitle = "Kestrane";

bool recordKind(RecordKind kind) { return kind >= rkMobile && kind <= rkLocation; }

// A field's head as records store it: stat name "," type code.
std::string headOf(const std::string& stat, int type) { return stat + "," + std::to_string(type); }

std::string zoneFieldsNotSavedText(const std::vector<KeptField>& kept) {
    std::string names;
    for (const KeptField& k : kept) names += (names.empty() ? "" : ", ") + HeadStat(k.head);
    return "The zone information holds fields the configuration no longer has: " + names + "." + "\r\n" +
           "The zone file cannot hold them, so they are not written. Save anyway?";
}

std::string changedOnDiskText(const std::string& path, bool saved) {
    return "The file \"" + path + "\" has changed on disk since this zone was " +
           (saved ? "last saved" : "opened") + "." + "\r\n" + "Saving will replace it. Save anyway?";
}

Error noSuchKind(RecordKind kind) {
    return RefusalError("There is no record kind " + std::to_string(kind) + ".", kAppTitle,
                        MessageIcon::Critical);
}

// The folder a zone file is in, as an absolute path.
std::string folderOf(const std::string& path) {
    const QByteArray b = QFile::encodeName(
        QFileInfo(QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))))
            .absolutePath());
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Every field whose whole value was the old name takes the new one; a value
// that merely contains it is left alone.
std::string renameWholeValues(const std::string& s, const std::string& oldName, const std::string& name) {
    if (oldName.empty()) return s;
    const std::string from = std::string(1, ValueSep) + oldName + FieldSep;
    const std::string to = std::string(1, ValueSep) + name + FieldSep;
    std::string out;
    out.reserve(s.size());
    size_t at = 0;
    for (size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size()) {
        out.append(s, at, hit - at);
        out += to;
    }
    out.append(s, at, std::string::npos);
    return out;
}

// The zone values that have heads, as fields.
std::vector<StoredField> storedZoneFields(const Zone& z) {
    std::vector<StoredField> stored;
    stored.reserve(z.ZoneHeads.size());
    for (size_t i = 0; i < z.ZoneHeads.size(); ++i)
        stored.push_back({z.ZoneHeads[i], i < z.ZoneValues.size() ? z.ZoneValues[i] : std::string()});
    return stored;
}

}  // namespace

// ---- undo steps ---------------------------------------------------------

// A step and what it acted on.
class ZoneDocument::Step : public UndoCommand {
public:
    Step(ZoneDocument& doc, std::string text, StepTarget target)
        : UndoCommand(std::move(text)), m_doc(doc), m_target(std::move(target)) {}
    const StepTarget& target() const { return m_target; }

protected:
    ZoneDocument& m_doc;
    StepTarget m_target;
};

// A record added at the top (before is empty) or changed in place.
class ZoneDocument::RecordStep : public Step {
public:
    RecordStep(ZoneDocument& doc, std::string text, RecordKind kind, std::optional<RecordEntry> before,
               RecordEntry after)
        : Step(doc, std::move(text), StepTarget{kind, after.key}),
          m_before(std::move(before)),
          m_after(std::move(after)) {}

    void redo() override {
        RecordList& l = m_doc.list(m_target.kind);
        if (m_before) {
            l.replace(m_after);
        } else {
            l.insertTop(m_after.key, m_after.text);
            l.replace(m_after);
            l.updateHeader();
        }
        m_doc.tellRecordChanged(m_target.kind, m_target.key);
    }
    void undo() override {
        RecordList& l = m_doc.list(m_target.kind);
        if (m_before) {
            l.replace(*m_before);
        } else {
            l.remove(m_after.key);
            l.updateHeader();
        }
        m_doc.tellRecordChanged(m_target.kind, m_target.key);
    }

private:
    std::optional<RecordEntry> m_before;
    RecordEntry m_after;
};

// A record taken out; undo puts it back where it stood.
class ZoneDocument::RemoveStep : public Step {
public:
    RemoveStep(ZoneDocument& doc, std::string text, RecordKind kind, std::string key)
        : Step(doc, std::move(text), StepTarget{kind, std::move(key)}) {}

    void redo() override {
        RecordList& l = m_doc.list(m_target.kind);
        m_taken = l.take(m_target.key);
        l.updateHeader();
        m_doc.tellRecordChanged(m_target.kind, m_target.key);
    }
    void undo() override {
        if (!m_taken) return;
        RecordList& l = m_doc.list(m_target.kind);
        l.putBack(std::move(*m_taken));
        m_taken.reset();
        l.updateHeader();
        m_doc.tellRecordChanged(m_target.kind, m_target.key);
    }

private:
    std::optional<TakenEntry> m_taken;
};

class ZoneDocument::ZoneValuesStep : public Step {
public:
    struct Fields {
        std::vector<std::string> values, heads;
        std::string marker;  // the file's "%zone:" line
    };
    ZoneValuesStep(ZoneDocument& doc, Fields before, Fields after)
        : Step(doc, "Edit Zone Information", StepTarget{rkZone, {}}),
          m_before(std::move(before)),
          m_after(std::move(after)) {}
    void redo() override { put(m_after); }
    void undo() override { put(m_before); }

private:
    void put(const Fields& f) {
        m_doc.m_zone->ZoneValues = f.values;
        m_doc.m_zone->ZoneHeads = f.heads;
        m_doc.m_zone->ZoneMarker = f.marker;
        m_doc.tellZoneValuesChanged();
    }
    Fields m_before, m_after;
};

// Several steps as one: they were done as they came, so the first redo
// (the push) has nothing left to do.
class ZoneDocument::GroupStep : public Step {
public:
    GroupStep(ZoneDocument& doc, std::string text, std::vector<std::unique_ptr<Step>> done)
        : Step(doc, std::move(text), done.front()->target()), m_steps(std::move(done)) {}
    void redo() override {
        if (m_pushed) {
            for (auto& s : m_steps) s->redo();
        }
        m_pushed = true;
    }
    void undo() override {
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) (*it)->undo();
    }

private:
    std::vector<std::unique_ptr<Step>> m_steps;
    bool m_pushed = false;
};

// ---- the document -------------------------------------------------------

ZoneDocument::ZoneDocument() : m_zone(std::make_unique<Zone>()) {
    m_history.onChanged = [this] { notify([](ZoneDocumentListener& l) { l.historyChanged(); }); };
}

ZoneDocument::~ZoneDocument() { m_history.onChanged = nullptr; }

void ZoneDocument::addListener(ZoneDocumentListener* listener) {
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void ZoneDocument::removeListener(ZoneDocumentListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void ZoneDocument::notify(const std::function<void(ZoneDocumentListener&)>& call) {
    // A listener may go (an editor closing) while others are told.
    const std::vector<ZoneDocumentListener*> now = m_listeners;
    for (ZoneDocumentListener* l : now)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) call(*l);
}

void ZoneDocument::tellRecordChanged(RecordKind kind, const std::string& key) {
    m_references.zoneChanged();
    notify([&](ZoneDocumentListener& l) { l.recordChanged(kind, key); });
}

void ZoneDocument::tellZoneValuesChanged() {
    m_references.zoneChanged();  // the zone's name is what name@zone of this zone matches
    notify([](ZoneDocumentListener& l) { l.zoneValuesChanged(); });
}

void ZoneDocument::push(std::unique_ptr<Step> step) {
    if (m_groupDepth > 0) {
        step->redo();
        m_group.push_back(std::move(step));
        return;
    }
    m_history.push(std::move(step));
}

void ZoneDocument::beginSteps(const std::string& text) {
    if (m_groupDepth++ == 0) m_groupText = text;
}

void ZoneDocument::endSteps() {
    if (m_groupDepth == 0 || --m_groupDepth > 0) return;
    std::vector<std::unique_ptr<Step>> done = std::move(m_group);
    m_group.clear();
    if (done.empty()) return;
    std::string text = m_groupText.empty() ? done.front()->text() : m_groupText;
    m_history.push(std::make_unique<GroupStep>(*this, std::move(text), std::move(done)));
}

size_t ZoneDocument::openSteps(const std::string& text) {
    beginSteps(text);
    return m_group.size();
}

void ZoneDocument::rollBackSteps(size_t mark) {
    if (m_groupDepth == 0) return;  // another zone came meanwhile: nothing of it is left
    const bool undid = m_group.size() > mark;
    while (m_group.size() > mark) {
        std::unique_ptr<Step> last = std::move(m_group.back());
        m_group.pop_back();
        last->undo();
    }
    endSteps();
    // The views saw the changes come; undo and redo are offered again as
    // they were.
    if (undid && m_groupDepth == 0) notify([](ZoneDocumentListener& l) { l.historyChanged(); });
}

void ZoneDocument::setConfiguration(const std::string& flagFilePath) {
    m_state.FlagFilePath = flagFilePath;
    m_state.CodeBase = ReadCodeBase(m_ops, flagFilePath);
}

bool ZoneDocument::hasTiedLastField(RecordKind kind) const { return editingDialect().hasTiedLastField(kind); }

Result<std::vector<EditorField>> ZoneDocument::editorFields(
    RecordKind kind, const std::function<void(const std::string&)>& onWee) const {
    if (kind < rkMobile || kind > rkZone) return noSuchKind(kind);
    clsFileOps ops;  // read afresh: the editor shows the file as it is now
    return ReadEditorFields(ops, m_state.FlagFilePath, KindSections[static_cast<size_t>(kind)], onWee);
}

Result<std::vector<std::string>> ZoneDocument::FlagList(const std::string& flagFile,
                                                        const std::string& statName) {
    clsFileOps ops;
    return ReadFlagList(ops, flagFile, statName);
}

Result<std::vector<std::string>> ZoneDocument::PlacementKinds(const std::string& flagFile) {
    clsFileOps ops;
    return ReadFlagList(ops, flagFile, "CFLAGS");
}

void ZoneDocument::beginZone() {
    m_group.clear();
    m_groupDepth = 0;
    m_toldFieldsChanged = false;
    m_saveChangesReport = false;
    m_known.clear();
    m_references.zoneReplaced();
}

void ZoneDocument::newZone() {
    m_zone->newZone();
    m_history.clear();
    beginZone();
    m_references.setWorldFolder({});
    notify([](ZoneDocumentListener& l) { l.zoneReplaced(); });
}

void ZoneDocument::adopt(std::unique_ptr<Zone> zone) {
    // The views let go of the old zone (zoneReplaced) before it is freed.
    std::unique_ptr<Zone> old = std::move(m_zone);
    m_zone = std::move(zone);
    m_history.clear();
    beginZone();
    notify([](ZoneDocumentListener& l) { l.zoneReplaced(); });
    old.reset();
}

void ZoneDocument::replaceZone(std::unique_ptr<Zone> zone) {
    if (!zone) return;
    adopt(std::move(zone));
    m_references.setWorldFolder({});
}

Result<LoadReport> ZoneDocument::open(const std::string& zoneFilePath) {
    return openWithConfiguration(zoneFilePath, m_state.FlagFilePath);
}

Result<LoadReport> ZoneDocument::openWithConfiguration(const std::string& zoneFilePath,
                                                       const std::string& flagFilePath) {
    const int codeBase =
        flagFilePath == m_state.FlagFilePath ? m_state.CodeBase : ReadCodeBase(m_ops, flagFilePath);
    // Read into a zone of its own, so a file that cannot be used leaves the
    // zone being edited exactly as it was.
    auto fresh = std::make_unique<Zone>();
    Result<LoadReport> loaded = LoadZone(m_ops, flagFilePath, codeBase, zoneFilePath, *fresh);
    if (!loaded) {
        Error e = loaded.error();
        if (e.title.empty()) e.title = "Open Zone";
        return e;
    }
    m_state.FlagFilePath = flagFilePath;
    m_state.CodeBase = codeBase;
    // The loader filled the zone values in the order of the zone fields it
    // read; remember which field each belongs to, for when the
    // configuration changes under the open zone.
    if (auto defs = ReadDefinitions(m_ops, m_state.FlagFilePath, KindSections[rkZone]))
        fresh->ZoneHeads = std::move(*defs);
    m_state.ZoneFilePath = zoneFilePath;
    adopt(std::move(fresh));
    // Its folder holds the zone files its name@zone references lead to.
    m_references.setWorldFolder(folderOf(zoneFilePath));
    m_saveChangesReport = loaded->saveWouldChange();
    // What a save would replace, as it is now: a save asks before writing
    // over it once someone else has changed it.
    if (const std::string target = saveTarget(); !target.empty()) stamp(target, false);
    return loaded;
}

void ZoneDocument::stamp(const std::string& path, bool saved) {
    m_known[path] = KnownFile{StampFile(path), saved};
}

std::optional<ZoneDocument::ZoneAlignment> ZoneDocument::matchZoneValues() const {
    if (m_zone->ZoneHeads.empty()) return std::nullopt;
    auto fields = ReadEditorFields(m_ops, m_state.FlagFilePath, KindSections[rkZone]);
    if (!fields) return std::nullopt;
    ZoneAlignment a;
    a.match = MatchFields(storedZoneFields(*m_zone), *fields, hasTiedLastField(rkZone));
    a.heads.reserve(fields->size());
    for (const EditorField& f : *fields) a.heads.push_back(headOf(f.stat, f.type));
    return a;
}

void ZoneDocument::alignZoneValues() {
    std::optional<ZoneAlignment> a = matchZoneValues();
    if (!a || a->match.linedUp) return;
    Zone& z = *m_zone;
    std::vector<std::string> values = std::move(a->match.values);
    std::vector<std::string> heads = std::move(a->heads);
    for (KeptField& k : a->match.kept) {
        values.push_back(std::move(k.value));
        heads.push_back(std::move(k.head));
    }
    values.emplace_back();
    z.ZoneValues = std::move(values);
    z.ZoneHeads = std::move(heads);
}

std::string ZoneDocument::saveTarget() const {
    const Zone& z = *m_zone;
    if (z.ZoneValues.empty() || m_state.SaveDir.empty()) return {};
    if (!dialect()) return {};
    // The name the writer will use: the value of the first zone field, once
    // the values are in the configuration's order.
    const std::optional<ZoneAlignment> a = matchZoneValues();
    const std::string& name = a && !a->match.values.empty() ? a->match.values[0] : z.ZoneValues[0];
    if (!CheckZoneName(name)) return {};
    return SavedZoneFilePathFor(m_state.SaveDir, name, m_state.CodeBase);
}

std::vector<SaveQuestion> ZoneDocument::questionsBeforeSave() {
    std::vector<SaveQuestion> out;
    if (m_saveChangesReport)
        out.push_back({"Save Zone", "Saving will change what the Load Report lists. Save anyway?"});
    if (std::optional<ZoneAlignment> a = matchZoneValues(); a && !a->match.kept.empty())
        out.push_back({"Save Zone", zoneFieldsNotSavedText(a->match.kept)});
    const std::string target = saveTarget();
    if (const auto known = m_known.find(target); !target.empty() && known != m_known.end())
        if (ChangedSince(known->second.stamp, StampFile(target)))
            out.push_back({"Save Zone", changedOnDiskText(target, known->second.saved)});
    return out;
}

Result<SaveOutcome> ZoneDocument::save(bool unixLineBreaks) {
    // The writer reads zone values by position: after a change of the
    // configuration they are first put in its order, by stat name.
    alignZoneValues();
    const WriterOptions options{m_state.CodeBase, unixLineBreaks};
    // The writer sets ZoneFilePath once the name is accepted (also when the
    // write then fails), never to a name that would leave the save folder.
    Result<SaveOutcome> saved =
        SaveZone(m_ops, m_state.FlagFilePath, options, m_state.SaveDir, *m_zone, m_state.ZoneFilePath);
    if (!saved) {
        Error e = saved.error();
        if (e.title.empty()) e.title = "Save Zone";
        return e;
    }
    m_state.ZoneFilePath = saved->zoneFilePath;
    stamp(saved->writtenPath, true);
    // The file now holds what the zone holds: the report is of the old one.
    m_saveChangesReport = false;
    m_history.setClean();
    // Aligning may have put the zone values in another order; the writer
    // changes none of them.
    tellZoneValuesChanged();
    return saved;
}

// ---- recovery -----------------------------------------------------------

RecoverySnapshot ZoneDocument::recoverySnapshot() const {
    RecoverySnapshot snap;
    RecoveryCopy& c = snap.copy;
    c.flagFilePath = m_state.FlagFilePath;
    c.codeBase = m_state.CodeBase;
    c.zoneFilePath = m_state.ZoneFilePath;
    c.loadDir = m_state.LoadDir;
    c.saveDir = m_state.SaveDir;
    c.modified = isModified();
    c.saveChangesReport = m_saveChangesReport;
    for (const auto& [path, known] : m_known) c.known.push_back({path, known.stamp, known.saved});
    // The values in the configuration's order, as save puts them before it
    // writes; the zone itself is left alone.
    snap.zoneValues = m_zone->ZoneValues;
    if (std::optional<ZoneAlignment> a = matchZoneValues(); a && !a->match.linedUp) {
        snap.zoneValues = std::move(a->match.values);
        snap.zoneValues.emplace_back();
    }
    c.zoneName = snap.zoneValues.empty() ? std::string() : snap.zoneValues[0];
    // What the writer reads of each record: its text and which fields its
    // file held. Keys and lookups are not copied; the writer needs neither.
    auto zone = std::make_shared<Zone>();
    for (size_t k = 0; k < 3; ++k) {
        const RecordList& from = m_zone->lists[k];
        std::vector<std::string> strings;
        std::vector<FieldPresence> presence;
        strings.reserve(from.count());
        presence.reserve(from.count());
        c.lines[k].reserve(from.count());
        for (size_t p = from.count(); p >= 1; --p) {
            strings.push_back(from.at(p).recordString);
            presence.push_back(from.at(p).presence);
            c.lines[k].push_back(from.at(p).line);
        }
        zone->lists[k].loadRecordStrings(std::move(strings), std::move(presence));
    }
    zone->ZoneMarker = m_zone->ZoneMarker;
    zone->ZoneHeads = m_zone->ZoneHeads;
    snap.zone = std::move(zone);
    return snap;
}

Result<RecoveryCopy> BuildRecoveryCopy(const RecoverySnapshot& snap) {
    RecoveryCopy c = snap.copy;
    std::vector<std::string> values = snap.zoneValues;
    clsFileOps ops;
    // LF only: the copy is read back by this program, which takes either.
    Result<std::string> text =
        BuildZoneText(ops, c.flagFilePath, WriterOptions{c.codeBase, true}, *snap.zone, values);
    if (!text) return text.error();
    c.zoneText = std::move(*text);
    return c;
}

Result<LoadReport> ZoneDocument::restore(const RecoveryCopy& copy) {
    const int codeBase = ReadCodeBase(m_ops, copy.flagFilePath);
    if (!m_ops.foFSO.FileExists(copy.flagFilePath)) {
        Error e;
        e.message = "The configuration file \"" + copy.flagFilePath + "\" of the unsaved changes is gone.";
        e.file = copy.flagFilePath;
        return e;
    }
    if (codeBase != copy.codeBase) {
        Error e;
        e.message = "The configuration file \"" + copy.flagFilePath + "\" now names the dialect " +
                    std::to_string(codeBase) + "; the unsaved changes were made in dialect " +
                    std::to_string(copy.codeBase) + ".";
        e.file = copy.flagFilePath;
        e.section = "GENERAL";
        e.key = "CodeBase";
        return e;
    }
    // A dialect 0 zone takes its name from its file's: the text is read
    // under the name of the file the zone would be saved as.
    const std::string folder = copy.saveDir.empty() ? std::string(".") : copy.saveDir;
    const std::string named = ZoneFilePathFor(folder, copy.zoneName, copy.codeBase);
    auto fresh = std::make_unique<Zone>();
    Result<LoadReport> loaded =
        LoadZoneBytes(m_ops, copy.flagFilePath, copy.codeBase, copy.zoneText, named, *fresh);
    if (!loaded) return loaded.error();
    // Whatever a file name could not carry of it.
    if (!fresh->ZoneValues.empty() && !copy.zoneName.empty()) fresh->ZoneValues[0] = copy.zoneName;
    // Each record at the line of the zone's own file, not of the copy's
    // text: the zone check points where the user looks.
    for (size_t k = 0; k < copy.lines.size(); ++k) {
        RecordList& l = fresh->lists[k];
        const std::vector<long>& lines = copy.lines[k];
        if (lines.size() != l.count()) continue;
        for (size_t i = 0; i < lines.size(); ++i) {
            RecordEntry e = l.at(lines.size() - i);  // the text holds the list from its bottom up
            e.line = lines[i];
            l.replace(e);
        }
    }
    if (auto defs = ReadDefinitions(m_ops, copy.flagFilePath, KindSections[rkZone]))
        fresh->ZoneHeads = std::move(*defs);

    setConfiguration(copy.flagFilePath);
    m_state.ZoneFilePath = copy.zoneFilePath;
    if (!copy.loadDir.empty()) m_state.LoadDir = copy.loadDir;
    if (!copy.saveDir.empty()) m_state.SaveDir = copy.saveDir;
    adopt(std::move(fresh));
    // Checked against the zone files beside its file, as when it was opened.
    m_references.setWorldFolder(copy.zoneFilePath.empty() ? std::string() : folderOf(copy.zoneFilePath));
    m_saveChangesReport = copy.saveChangesReport;
    for (const RecoveryKnownFile& k : copy.known) m_known[k.path] = KnownFile{k.stamp, k.saved};
    if (copy.modified) m_history.setCleanUnreachable();
    return loaded;
}

// ---- references ---------------------------------------------------------

const ReferenceIndex& ZoneDocument::references() {
    return m_references.index(*m_zone, m_state.FlagFilePath, m_state.CodeBase, false);
}

const ReferenceIndex& ZoneDocument::referencesWithWorld() {
    return m_references.index(*m_zone, m_state.FlagFilePath, m_state.CodeBase, true);
}

const ReferenceConfig& ZoneDocument::referenceConfig() {
    return m_references.config(*m_zone, m_state.FlagFilePath);
}

Result<const ReferenceWorld*> ZoneDocument::readWorld() {
    return m_references.readWorld(m_state.FlagFilePath, m_state.CodeBase);
}

// ---- records ------------------------------------------------------------

Result<std::string> ZoneDocument::newRecordKey(RecordKind kind, bool automatic, const std::string& typed,
                                               const std::function<bool(const std::string&)>& reserved) {
    if (!recordKind(kind)) return noSuchKind(kind);
    RecordList& l = list(kind);
    const auto held = [&](const std::string& key) { return l.findByKey(key) || (reserved && reserved(key)); };
    if (automatic) {
        // Typed keys may have taken a number already; nextAutoKey skips those
        // in the list, this also the ones editors hold.
        std::string key;
        do key = l.nextAutoKey();
        while (held(key));
        return key;
    }
    if (typed.empty()) return RefusalError(NewRecordEmptyAnswer(kind), "ERROR", MessageIcon::None);
    if (held(typed)) return RefusalError(NewKeyTaken(kind, typed), "ERROR", MessageIcon::None);
    return typed;
}

Result<CommitOutcome> ZoneDocument::commitRecord(const RecordCommit& c) {
    if (!recordKind(c.kind)) return noSuchKind(c.kind);
    const std::string name = c.fields.empty() ? std::string() : c.fields[0].value;
    if (IsUnusableName(name))
        return RefusalError(UnusableNameText(),
                            UnusableNameTitle(c.fields.empty() ? std::string() : c.fields[0].stat),
                            MessageIcon::Information);
    RecordList& l = list(c.kind);
    if (l.findDuplicate(name, c.key))
        return RefusalError(DuplicateNameText(c.kind, name), DuplicateNameTitle(c.kind),
                            MessageIcon::Information);
    // Checked before anything changes, so a refused commit leaves the list
    // exactly as it was.
    const RecordEntry* existing = l.findByKey(c.key);
    if (c.isNew && existing)
        return RefusalError(KeyInUseText(c.kind, c.key), kAppTitle, MessageIcon::Warning);
    if (!c.isNew && !existing) return RefusalError(RecordGoneText(c.kind), kAppTitle, MessageIcon::Warning);

    CommitOutcome out;
    out.values.reserve(c.fields.size());
    std::vector<FieldValue> fields;
    fields.reserve(c.fields.size());
    const bool tied = hasTiedLastField(c.kind);
    for (size_t i = 0; i < c.fields.size(); ++i) {
        const FieldRow& f = c.fields[i];
        std::string value = f.value;
        // A tied last field selected in the editor is mended to the name.
        if (tied && i + 1 == c.fields.size() && c.selectedField == c.fields.size()) value = name;
        if (value.empty() && StoresEmptyAsZero(f.type)) value = "0";
        fields.push_back({headOf(f.stat, f.type), value});
        out.values.push_back(std::move(value));
    }
    // Which fields of the new RecordString the user touched: a row without
    // word of it counts as touched, a kept field never is.
    std::vector<std::string> rowHeads;
    rowHeads.reserve(fields.size());
    for (const FieldValue& f : fields) rowHeads.push_back(f.head);
    std::vector<FieldValue> withKept = WithKeptFields(std::move(fields), c.kept);
    std::vector<std::string> heads;
    std::vector<bool> touched;
    heads.reserve(withKept.size());
    touched.reserve(withKept.size());
    for (size_t j = 0, row = 0; j < withKept.size(); ++j) {
        heads.push_back(withKept[j].head);
        const bool isRow = row < rowHeads.size() && withKept[j].head == rowHeads[row];
        touched.push_back(isRow && (row >= c.edited.size() || c.edited[row]));
        if (isRow) ++row;
    }
    RecordEntry after;
    after.key = c.key;
    after.text = SafeValue(name);
    after.recordString = BuildRecordString(name, std::move(withKept));

    if (c.isNew) {
        push(std::make_unique<RecordStep>(*this, "New " + KindProper(c.kind) + " " + after.text, c.kind,
                                          std::nullopt, std::move(after)));
        out.stored = true;
        return out;
    }
    if (existing->text == after.text && existing->recordString == after.recordString) return out;
    RecordEntry before = *existing;
    // Whatever else the entry holds stays with it.
    RecordEntry changed = before;
    changed.text = std::move(after.text);
    changed.recordString = std::move(after.recordString);
    // Fields nobody touched keep what the record's file held.
    changed.presence = PresenceAfterCommit(before.presence, before.recordString, heads, touched);
    push(std::make_unique<RecordStep>(*this, "Edit " + KindProper(c.kind) + " " + changed.text, c.kind,
                                      std::move(before), std::move(changed)));
    out.stored = true;
    return out;
}

std::vector<std::string> ZoneDocument::zoneValuesForEditor(size_t fieldCount) {
    m_zone->resizeZoneValuesForEditor(fieldCount);
    return std::vector<std::string>(m_zone->ZoneValues.begin(),
                                    m_zone->ZoneValues.begin() + static_cast<long>(fieldCount));
}

EditorFields ZoneDocument::told(FieldMatch match, RecordKind kind) {
    EditorFields e;
    e.match = std::move(match);
    if (!e.match.linedUp && !m_toldFieldsChanged) {
        m_toldFieldsChanged = true;
        e.noticeTitle = FieldsChangedTitle();
        e.notice = FieldsChangedText(kind);
    }
    return e;
}

EditorFields ZoneDocument::recordFieldsForEditor(RecordKind kind, const std::vector<std::string>& elements,
                                                 const std::vector<EditorField>& fields) {
    return told(MatchFields(StoredFields(elements), fields, hasTiedLastField(kind)), kind);
}

FieldMatch ZoneDocument::zoneValuesAsFields(const std::vector<EditorField>& fields) const {
    const Zone& z = *m_zone;
    if (!z.ZoneHeads.empty()) {
        FieldMatch m = MatchFields(storedZoneFields(z), fields, hasTiedLastField(rkZone));
        if (!m.linedUp) return m;
    }
    // By position: entry i is the value of field i+1.
    FieldMatch m;
    m.values.reserve(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        m.values.push_back(i < z.ZoneValues.size() ? z.ZoneValues[i] : "");
    m.found.assign(fields.size(), true);
    return m;
}

EditorFields ZoneDocument::zoneFieldsForEditor(const std::vector<EditorField>& fields) {
    FieldMatch m = zoneValuesAsFields(fields);
    // Only values that are in the fields' order may be resized by position.
    if (m.linedUp) m.values = zoneValuesForEditor(fields.size());
    return told(std::move(m), rkZone);
}

Result<CommitOutcome> ZoneDocument::commitZoneInformation(const std::vector<FieldRow>& rows,
                                                          const std::vector<bool>& /*edited*/,
                                                          const std::vector<KeptField>& kept) {
    const std::string name = rows.empty() ? std::string() : rows[0].value;
    if (IsUnusableName(name))
        return RefusalError(UnusableNameText(),
                            UnusableNameTitle(rows.empty() ? std::string() : rows[0].stat),
                            MessageIcon::Information);
    CommitOutcome out;
    out.zoneNamed = !name.empty();
    for (const FieldRow& r : rows) out.values.push_back(r.value);

    // Indexes 0..n: entry i the value of field i+1, entry n empty; fields the
    // configuration no longer has go between them and the empty entry.
    ZoneValuesStep::Fields after;
    after.values = out.values;
    for (const FieldRow& r : rows) after.heads.push_back(headOf(r.stat, r.type));
    for (const KeptField& k : kept) {
        after.values.push_back(k.value);
        after.heads.push_back(k.head);
    }
    after.values.emplace_back();
    std::vector<std::string>& before = m_zone->ZoneValues;
    // The file's "%zone:" line names the zone the server reads from it: it
    // follows a new name, as a record's tied last field does.
    after.marker = m_zone->ZoneMarker;
    if (!after.marker.empty() && !before.empty() && before[0] != name &&
        ZoneLineNames(after.marker, before[0]))
        after.marker = RenamedZoneLine(after.marker, name);
    // Nothing shown changed: the values take their committed size, but
    // there is no step to undo.
    bool same = true;
    static const std::string none;
    for (size_t i = 0; i < std::max(before.size(), after.values.size()) && same; ++i)
        same = (i < before.size() ? before[i] : none) == (i < after.values.size() ? after.values[i] : none);
    if (same) {
        before = std::move(after.values);
        m_zone->ZoneHeads = std::move(after.heads);
        return out;
    }
    push(std::make_unique<ZoneValuesStep>(
        *this, ZoneValuesStep::Fields{before, m_zone->ZoneHeads, m_zone->ZoneMarker}, std::move(after)));
    out.stored = true;
    return out;
}

Result<std::string> ZoneDocument::copyRecord(RecordKind kind, const std::string& sourceKey,
                                             const std::string& typedName, const Options& options,
                                             const std::function<bool(const std::string&)>& reserved) {
    if (!recordKind(kind)) return noSuchKind(kind);
    RecordList& l = list(kind);
    const RecordEntry* source = l.findByKey(sourceKey);
    if (!source) return RefusalError(RecordGoneText(kind), kAppTitle, MessageIcon::Warning);
    const std::string name = ApplySpaceOptions(typedName, options[optReplaceSpace], options[optRemoveSpace]);
    if (name.empty()) return RefusalError(CopyEmptyAnswer(kind), "ERROR", MessageIcon::None);
    if (l.findByText(name))
        return RefusalError(CopyNameTaken(kind), CopyNameTakenTitle(kind), MessageIcon::Information);

    const std::string& s = source->recordString;
    const size_t firstSep = s.find(FieldSep);
    const std::string oldName = s.substr(0, firstSep);
    RecordEntry copy = *source;
    copy.line = 0;  // made here: it began at no line of the file
    copy.text = SafeValue(name);
    copy.recordString = renameWholeValues(
        copy.text + (firstSep == std::string::npos ? std::string() : s.substr(firstSep)), oldName, copy.text);
    std::string key;
    do key = l.nextAutoKey();
    while (reserved && reserved(key));
    copy.key = key;
    push(std::make_unique<RecordStep>(*this, "Copy " + KindProper(kind) + " " + oldName + " to " + copy.text,
                                      kind, std::nullopt, std::move(copy)));
    l.select(key);
    return key;
}

Status ZoneDocument::removeRecord(RecordKind kind, const std::string& key) {
    if (!recordKind(kind)) return noSuchKind(kind);
    const RecordEntry* e = list(kind).findByKey(key);
    if (!e) return RefusalError(RecordGoneText(kind), kAppTitle, MessageIcon::Warning);
    push(std::make_unique<RemoveStep>(*this, "Remove " + KindProper(kind) + " " + e->text, kind, key));
    return {};
}

Status ZoneDocument::setRecordFields(RecordKind kind, const std::string& key,
                                     const std::vector<FieldRow>& rows, const std::string& text) {
    if (!recordKind(kind)) return noSuchKind(kind);
    const RecordEntry* e = list(kind).findByKey(key);
    if (!e) return RefusalError(RecordGoneText(kind), kAppTitle, MessageIcon::Warning);
    // name FS (head VS value FS)*: piece i > 0 is field i-1.
    std::vector<std::string> pieces = SplitRecordString(e->recordString);
    RecordEntry changed = *e;
    for (const FieldRow& row : rows) {
        size_t found = 0;
        for (size_t i = 1; i + 1 < pieces.size() && !found; ++i) {
            const size_t vs = pieces[i].find(ValueSep);
            if (vs != std::string::npos && SameStat(HeadStat(pieces[i].substr(0, vs)), row.stat)) found = i;
        }
        if (!found || found == 1)
            return RefusalError(
                "The " + KindLower(kind) + " " + e->text + " has no field " + row.stat + " to set.",
                kAppTitle, MessageIcon::Warning);
        std::string& piece = pieces[found];
        const std::string value = SafeValue(row.value);
        if (piece.compare(piece.find(ValueSep) + 1, std::string::npos, value) == 0) continue;
        piece.resize(piece.find(ValueSep) + 1);
        piece += value;
        changed.presence.set(found - 1, FieldPresence::Edited);
    }
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i)
        joined += (i ? std::string(1, FieldSep) : std::string()) + pieces[i];
    if (joined == e->recordString) return {};
    changed.recordString = std::move(joined);
    RecordEntry before = *e;
    push(std::make_unique<RecordStep>(*this, text.empty() ? "Edit " + KindProper(kind) + " " + e->text : text,
                                      kind, std::move(before), std::move(changed)));
    return {};
}

void ZoneDocument::select(RecordKind kind, const std::string& key) {
    if (recordKind(kind)) list(kind).select(key);
}

// ---- undo ---------------------------------------------------------------

std::optional<StepTarget> ZoneDocument::undo() {
    if (m_groupDepth) return std::nullopt;
    const auto* step = static_cast<const Step*>(m_history.nextUndo());
    if (!step) return std::nullopt;
    StepTarget target = step->target();
    m_history.undo();
    return target;
}

std::optional<StepTarget> ZoneDocument::redo() {
    if (m_groupDepth) return std::nullopt;
    const auto* step = static_cast<const Step*>(m_history.nextRedo());
    if (!step) return std::nullopt;
    StepTarget target = step->target();
    m_history.redo();
    return target;
}

}  // namespace kestrane
