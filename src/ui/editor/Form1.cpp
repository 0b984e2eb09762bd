#include "Form1.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <algorithm>

#include "Prompter.h"
#include "TextCodec.h"
#include "Twips.h"
#include "ZoneText.h"
#include "config/Config.h"
#include "document/RecordRules.h"
#include "document/ZoneReferences.h"
#include "frmWhereUsed.h"
#include "zone/FieldMatch.h"

namespace kestrane {

namespace {

// Design sizes, in twips.
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
// Has to stay above the limit tested in resizeEvent, 3 * 1215 + 180 = 3825 twips, or the corrected
// width would itself be too narrow and spring back again.
constexpr int kMinWidthSpringBack = 3855;
// On column 0: the field's type code, kept as decimal text and turned back into a number by
// rowType.
constexpr int kRowTagRole = Qt::UserRole;
// The whole value of a row, as the zone's 8-bit text; the Value column
// shows at most the start of it, so opening and painting the list cost the
// same whatever a value's length.
constexpr int kRowValueRole = Qt::UserRole + 1;

// Sets the full value and the shown start of it together. Values go into a row through here so
// that the two cannot drift apart; code that needs the value reads the role, since the column's
// text may be cut short.
void setRowBytes(QTreeWidgetItem* item, const QByteArray& bytes) {
    item->setData(1, kRowValueRole, bytes);
    item->setText(1, ShownText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}
QByteArray rowBytes(const QTreeWidgetItem* item) { return item->data(1, kRowValueRole).toByteArray(); }
std::string rowText(const QTreeWidgetItem* item) {
    const QByteArray b = rowBytes(item);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}
void setRowText(QTreeWidgetItem* item, const std::string& text) {
    setRowBytes(item, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}
constexpr int kKeptRole = Qt::UserRole + 2;  // true on the row of a kept field

const char* const kAppTitle = "Kestrane";

}  // namespace

// Shared by all editors and replaceable: editSelectedField calls whatever is set here, and with
// nothing set a row keeps its value.
Form1::FieldEditor Form1::fieldEditor = EditFieldValue;

Form1::Form1(EditorHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName("Form1");
    // Released when closed: one window per record, nothing kept afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QTreeWidget(this);
    m_list->setObjectName("ListView1");
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({"Stat", "Value"});
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    // Both need the filter: key presses arrive at the list itself, mouse releases at its viewport.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item) m_list->setCurrentItem(item);
        editSelectedField();
    });

    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("cmdOK");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cmdCancel");
    m_apply = new QPushButton("Apply", this);
    m_apply->setObjectName("cmdApply");
    m_apply->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &Form1::onOK);
    connect(m_cancel, &QPushButton::clicked, this, &Form1::onCancel);
    connect(m_apply, &QPushButton::clicked, this, &Form1::onApply);

    resize(sizeHint());
    // A resize of a widget that is not yet shown delivers its resize event later, so the controls
    // are placed directly here.
    layoutControls();
}

// SetUp registered this editor as a listener; without the removal the document would go on calling
// a destroyed object.
Form1::~Form1() { m_host.document().removeListener(this); }

QSize Form1::sizeHint() const {
    // A child window of the main window gets a working size of its own; the
    // smallest the resize rules allow would show two rows at most.
    return QSize(twipsToPixelsX(6000), twipsToPixelsY(4200));
}

int Form1::codeBase() const { return m_host.document().codeBase(); }

bool Form1::hasTiedLastField() const { return m_host.document().hasTiedLastField(MeObjTyp); }

// Counts the configured fields without the kept rows that follow them. With 12 fields and 2 kept
// rows the list has 14 items and this gives 12; before SetUp has filled the list it gives the
// smaller number of items present.
int Form1::rowCount() const { return std::min(FieldCount, m_list->topLevelItemCount()); }

// Kept rows count from 1 and lie behind the configured ones: with 12 configured rows, keptRow(1)
// is the item at index 12. Null when n is out of range or the list does not hold that row.
QTreeWidgetItem* Form1::keptRow(int n) const {
    if (n < 1 || n > keptRowCount() || rowCount() + n > m_list->topLevelItemCount()) return nullptr;
    return m_list->topLevelItem(rowCount() + n - 1);
}

QTreeWidgetItem* Form1::row(int n) const {
    if (n < 1 || n > rowCount()) return nullptr;
    return m_list->topLevelItem(n - 1);
}

QTreeWidgetItem* Form1::rowByStat(const QString& stat) const {
    for (int i = 0; i < rowCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == stat) return m_list->topLevelItem(i);
    return nullptr;
}

QString Form1::rowValue(int n) const {
    QTreeWidgetItem* r = row(n);
    return r ? value(r) : QString();
}

// Latin-1 maps each byte to the character of the same number, so the zone's 8-bit text passes
// through QString and back unchanged. Characters outside Latin-1 have no such byte and do not
// survive setValue.
QString Form1::value(const QTreeWidgetItem* item) { return QString::fromLatin1(rowBytes(item)); }

void Form1::setValue(QTreeWidgetItem* item, const QString& value) { setRowBytes(item, value.toLatin1()); }

int Form1::rowType(int n) const {
    QTreeWidgetItem* r = row(n);
    return r ? r->data(0, kRowTagRole).toString().toInt() : 0;
}

QString Form1::kindCaption() const { return ShownText(RecordCaption(MeObjTyp, ss(rowValue(1)))); }

void Form1::setValueGrey(QTreeWidgetItem* item) {
    if (item) item->setForeground(1, greyColour());
}

bool Form1::SetUp(RecordKind iType, const QString& sCaption) {
    if (iType < rkMobile || iType > rkZone) {
        prompter().message(m_host.mainWidget(), kAppTitle,
                           "There is no record kind " + QString::number(iType) + ".",
                           Prompter::Icon::Critical);
        return false;
    }
    MeObjTyp = iType;
    m_tag = sCaption;

    auto fields = m_host.document().editorFields(iType, [this](const std::string& text) {
        prompter().message(m_host.mainWidget(), kAppTitle, qs(text), Prompter::Icon::None);
    });
    if (!fields) {
        prompter().message(m_host.mainWidget(), kAppTitle, qmsg(fields.error().message),
                           Prompter::Icon::Critical);
        return false;
    }

    m_list->clear();
    m_kept.clear();
    m_fields = *fields;
    FieldCount = static_cast<int>(fields->size());
    const bool tied = hasTiedLastField();
    QList<QTreeWidgetItem*> items;
    items.reserve(FieldCount);
    for (int n = 1; n <= FieldCount; ++n) {
        const EditorField& f = (*fields)[static_cast<size_t>(n - 1)];
        auto* item = new QTreeWidgetItem(QStringList{qs(f.stat), QString()});
        item->setData(0, kRowTagRole, QString::number(f.type));
        item->setData(1, kRowValueRole, QByteArray());
        if (!FieldIsEditable(static_cast<size_t>(n), static_cast<size_t>(FieldCount), f.type, tied))
            item->setForeground(0, greyColour());
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    m_edited.assign(static_cast<size_t>(FieldCount), false);
    m_changed.assign(static_cast<size_t>(FieldCount), false);

    EditorFields zoneFields;
    if (MeObjTyp == rkZone) {
        // Fields 1..n show entries 0..n-1, or the entries of their stat names.
        zoneFields = m_host.document().zoneFieldsForEditor(m_fields);
        showFields(zoneFields.match);
        // A tied last field that already holds a value is grey, as in SetMudObj.
        if (tied && FieldCount > 0 && !rowValue(FieldCount).isEmpty()) setValueGrey(row(FieldCount));
        setWindowTitle(m_host.document().editingDialect().zoneInfoCaption());
    } else {
        setWindowTitle("New " + qs(KindProper(MeObjTyp)));
    }

    if (!m_loaded) {
        m_loaded = true;
        m_host.setCloseAllEnabled(true);
        m_host.document().addListener(this);
    }
    tell(zoneFields);
    return true;
}

// Needs a successful SetUp, as the values are matched against m_fields. The tied last value turns
// grey here even when it is empty, whereas SetUp greys it for the zone just when it holds
// something.
void Form1::SetMudObj(const std::vector<std::string>& Params) {
    const EditorFields fields = m_host.document().recordFieldsForEditor(MeObjTyp, Params, m_fields);
    showFields(fields.match);
    // The rows show the record as it is stored: nothing in them is the
    // user's edit (an edit undone while the editor is open is gone).
    m_edited.assign(static_cast<size_t>(FieldCount), false);
    m_changed.assign(static_cast<size_t>(FieldCount), false);
    if (hasTiedLastField()) setValueGrey(row(rowCount()));
    setWindowTitle(kindCaption());
    tell(fields);
}

// Fills the configured rows in order, then rebuilds the kept rows from scratch. Rows beyond the
// end of match.values keep what they show. Afterwards m_kept[i] belongs to the item at rowCount()
// + i, the pairing on which removeKeptRow relies.
void Form1::showFields(const FieldMatch& match) {
    for (int n = 1; n <= rowCount() && static_cast<size_t>(n) <= match.values.size(); ++n)
        setRowText(row(n), match.values[static_cast<size_t>(n - 1)]);
    while (m_list->topLevelItemCount() > rowCount()) delete m_list->takeTopLevelItem(rowCount());
    // By now the old kept rows are gone: with 10 fields and 3 kept rows, the item at index 10 was
    // taken three times until 10 were left. Taking an item only detaches it from the tree, hence
    // the explicit delete.
    m_kept = match.kept;
    const QString tip =
        MeObjTyp == rkZone
            ? "Not in the configuration: kept, but the zone file cannot hold it. Double-click to remove it."
            : "Not in the configuration: kept as it was and saved with the " + qs(KindLower(MeObjTyp)) +
                  ". Double-click to remove it.";
    QList<QTreeWidgetItem*> items;
    for (const KeptField& k : m_kept) {
        auto* item = new QTreeWidgetItem(QStringList{qs(KeptFieldLabel(HeadStat(k.head))), QString()});
        setRowText(item, k.value);
        item->setData(0, kKeptRole, true);
        for (int c = 0; c < 2; ++c) {
            item->setForeground(c, greyColour());
            item->setToolTip(c, tip);
        }
        items.append(item);
    }
    m_list->addTopLevelItems(items);
}

void Form1::tell(const EditorFields& fields) {
    if (!fields.notice.empty())
        prompter().message(m_host.mainWidget(), qs(fields.noticeTitle), qs(fields.notice),
                           Prompter::Icon::Information);
}

// The item's distance from the first kept row is its index in m_kept: item 13 of a list with 12
// configured rows is m_kept[1].
void Form1::removeKeptRow(QTreeWidgetItem* item) {
    const int i = m_list->indexOfTopLevelItem(item) - rowCount();
    if (i < 0 || static_cast<size_t>(i) >= m_kept.size()) return;
    const std::string stat = HeadStat(m_kept[static_cast<size_t>(i)].head);
    QPointer<Form1> self(this);
    const bool yes = prompter().yesNo(m_host.mainWidget(), qs(RemoveKeptFieldTitle()),
                                      qs(RemoveKeptFieldText(MeObjTyp, stat)), Prompter::Icon::Question);
    // The question box runs an event loop, so the editor may be gone or the rows rebuilt by now.
    // self is tested first because the other tests read members; the item must still stand at the
    // same place, or i would name a different kept field.
    if (!self || !yes || m_list->indexOfTopLevelItem(item) != rowCount() + i) return;
    m_kept.erase(m_kept.begin() + i);
    delete m_list->takeTopLevelItem(rowCount() + i);
    // Marks the editor as changed, so that a later report from the document takes the followValues
    // path and does not rebuild the kept rows, which would bring the removed one back.
    m_dirty = true;
    m_apply->setEnabled(true);
}

void Form1::editSelectedField() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item) return;
    const int n = m_list->indexOfTopLevelItem(item) + 1;
    if (n < 1) return;
    if (item->data(0, kKeptRole).toBool()) {
        removeKeptRow(item);
        return;
    }
    const QString before = value(item);
    const int type = item->data(0, kRowTagRole).toString().toInt();
    if (!FieldIsEditable(static_cast<size_t>(n), static_cast<size_t>(rowCount()), type, hasTiedLastField()))
        return;

    FieldEditRequest request;
    request.statName = item->text(0);
    request.typeCode = type;
    request.value = before;
    request.recordKind = MeObjTyp;
    request.editorCaption = windowTitle();
    request.codeBase = codeBase();
    request.flagFilePath = m_host.document().state().FlagFilePath;
    request.zone = &m_host.document().zone();
    request.options = &m_host.options();
    std::optional<QString> result;
    QPointer<Form1> self(this);
    if (fieldEditor) result = fieldEditor(m_host.mainWidget(), request);
    // The dialog runs its own event loop; never touch an editor that went
    // away meanwhile.
    if (!self || m_list->indexOfTopLevelItem(item) < 0) return;
    if (result) setValue(item, *result);

    const bool changed = value(item) != before;
    for (const RowChange& c : EditFollowUps(rows(), static_cast<size_t>(n), changed, hasTiedLastField())) {
        QTreeWidgetItem* r = row(static_cast<int>(c.row));
        setRowText(r, c.value);
        setValueGrey(r);
        if (c.row >= 1 && c.row <= m_changed.size()) m_changed[c.row - 1] = true;
    }
    if (!changed) return;
    m_dirty = true;
    if (static_cast<size_t>(n) <= m_edited.size()) m_edited[static_cast<size_t>(n - 1)] = true;
    if (static_cast<size_t>(n) <= m_changed.size()) m_changed[static_cast<size_t>(n - 1)] = true;
    m_apply->setEnabled(true);
    if (hasTiedLastField()) setWindowTitle(kindCaption());
}

// A snapshot of the configured rows with their full values, not the shortened column text. Kept
// rows are left out; commit passes them separately as m_kept.
std::vector<FieldRow> Form1::rows() const {
    std::vector<FieldRow> out;
    out.reserve(static_cast<size_t>(rowCount()));
    for (int n = 1; n <= rowCount(); ++n) out.push_back({ss(row(n)->text(0)), rowType(n), rowText(row(n))});
    return out;
}

Form1::CommitResult Form1::commit() {
    ZoneDocument& doc = m_host.document();
    RecordCommit c;
    c.kind = MeObjTyp;
    c.key = ss(m_tag);
    c.isNew = Edit != -1;
    c.fields = rows();
    if (QTreeWidgetItem* current = m_list->currentItem())
        c.selectedField = static_cast<size_t>(m_list->indexOfTopLevelItem(current) + 1);
    c.edited = m_edited;
    c.kept = m_kept;
    // A record that others refer to by name, renamed: the rename and the
    // references that follow it are one step.
    std::optional<RenamePlan> rename;
    std::string oldName;
    if (MeObjTyp != rkZone && !c.isNew && !c.fields.empty()) {
        if (const RecordEntry* e = doc.zone().lists[static_cast<size_t>(MeObjTyp)].findByKey(c.key);
            e && e->text != c.fields[0].value) {
            oldName = e->text;
            RenamePlan plan = m_host.referenceIndex().renamePlan(MeObjTyp, oldName, c.fields[0].value);
            if (!plan.changes.empty() || !plan.outside.empty()) rename = std::move(plan);
        }
    }
    // The question runs its own event loop; never touch an editor that
    // went away meanwhile.
    QPointer<Form1> self(this);
    QWidget* owner = m_host.mainWidget();
    bool followed = false;
    // Also while the references follow: a rename that cannot carry them
    // all is taken back whole, and the rows keep what the user typed.
    m_committing = true;
    Result<CommitOutcome> stored =
        MeObjTyp == rkZone ? doc.commitZoneInformation(c.fields, c.edited, c.kept)
        : rename ? doc.commitRename(c, *rename, [&] { return followed = askToFollow(*rename, oldName); })
                 : doc.commitRecord(c);
    if (!stored) {
        if (self) m_committing = false;
        ShowError(owner, stored.error(), kAppTitle);
        return CommitResult::Refused;
    }
    if (!self) return CommitResult::Stored;
    m_committing = false;
    // The rows show what was stored (empty numbers as "0", the tied field).
    for (int n = 1; n <= rowCount() && static_cast<size_t>(n) <= stored->values.size(); ++n) {
        const std::string& v = stored->values[static_cast<size_t>(n - 1)];
        if (rowText(row(n)) != v) setRowText(row(n), v);
    }
    if (MeObjTyp == rkZone && stored->zoneNamed) m_host.enableRecordMenus();
    m_dirty = false;
    // The record now remembers what was edited; later commits of these rows
    // start from it.
    m_edited.assign(static_cast<size_t>(FieldCount), false);
    m_changed.assign(static_cast<size_t>(FieldCount), false);
    // A reference in the record itself followed too: the rows show it.
    if (followed)
        for (const ReferenceChange& r : rename->changes)
            if (r.kind == MeObjTyp && r.key == c.key) {
                recordChanged(MeObjTyp, c.key);
                break;
            }

    if (ApplyPending == -1) {
        ApplyPending = 0;
        // The record now exists under this name: caption it as an editor of an
        // existing record (untied kinds keep their caption while a name is
        // being edited).
        if (MeObjTyp != rkZone) setWindowTitle(kindCaption());
        return CommitResult::Stored;
    }
    if (MeObjTyp != rkZone) m_host.SetMenus(MeObjTyp);
    m_host.enableSaveZone();
    closeEditor();
    return CommitResult::Stored;
}

bool Form1::askToFollow(const RenamePlan& plan, const std::string& oldName) {
    QWidget* owner = m_host.mainWidget();
    const QString title = qs(RenameQuestionTitle(MeObjTyp));
    if (plan.changes.empty()) {
        prompter().message(owner, title, qmsg(RenameOutsideOnlyText(plan, oldName)),
                           Prompter::Icon::Information);
        return false;
    }
    return prompter().yesNo(owner, title, qmsg(RenameQuestionText(plan, oldName)), Prompter::Icon::Question);
}

// field counts from 0 while row() counts from 1, so field 0 selects row 1. SIZE_MAX, meaning no
// selection, is turned away by the range test like any other number that is too large.
void Form1::selectField(size_t field) {
    if (field >= static_cast<size_t>(rowCount())) return;
    QTreeWidgetItem* item = row(static_cast<int>(field) + 1);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    m_list->setFocus();
}

void Form1::showContextMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    QMenu menu(this);
    menu.setObjectName("mnuEditorContext");
    const int n = item ? m_list->indexOfTopLevelItem(item) + 1 : 0;
    if (n >= 1 && n <= rowCount() && MeObjTyp != rkZone) {
        const Zone& zone = m_host.document().zone();
        const std::string zoneName = zone.ZoneValues.empty() ? std::string() : zone.ZoneValues[0];
        if (const std::optional<ReferenceTarget> target =
                FollowFieldValue(zone, m_host.referenceConfig(), MeObjTyp, ss(item->text(0)), rowType(n),
                                 rowText(item), zoneName)) {
            QAction* open = menu.addAction("Open '" + ShownText(target->name) + "'");
            open->setObjectName("mnuOpenReference");
            const ReferenceTarget t = *target;
            connect(open, &QAction::triggered, this,
                    [this, t] { m_host.openRecord(t.kind, t.key, SIZE_MAX); });
        }
    }
    if (MeObjTyp != rkZone) {
        QAction* used = menu.addAction("Where is this used?");
        used->setObjectName("mnuWhereUsed");
        connect(used, &QAction::triggered, this, [this] { whereUsed(); });
    }
    if (!menu.isEmpty()) menu.exec(globalPos);
}

// Opens below the current row, or at the viewport's top left corner without one. visualItemRect is
// in viewport coordinates, which is why the viewport does the mapping.
void Form1::showMenuOfCurrentRow() {
    QTreeWidgetItem* item = m_list->currentItem();
    const QPoint at = item ? m_list->visualItemRect(item).bottomLeft() : QPoint();
    showContextMenu(item, m_list->viewport()->mapToGlobal(at));
}

void Form1::whereUsed() {
    if (MeObjTyp == rkZone) return;
    const ReferenceIndex& index = m_host.referenceIndex();
    const WhereUsed used =
        FindWhereUsed(m_host.document().zone(), index, MeObjTyp, ss(m_tag), rowText(row(1)));
    if (used.empty()) {
        prompter().message(m_host.mainWidget(), qs(WhereUsedTitle()),
                           qmsg(NothingRefersText(MeObjTyp, used.name)), Prompter::Icon::Information);
        return;
    }
    EditorHost* host = &m_host;
    frmWhereUsed::ShowFor(
        m_host.mainWidget(), qmsg(WhereUsedHeading(MeObjTyp, used.name)), used.inZone, used.outside,
        [host](RecordKind kind, const std::string& k, size_t field) { host->openRecord(kind, k, field); });
}

void Form1::showRecord(const RecordEntry& entry) { SetMudObj(RecordElements(entry.recordString)); }

// Called for changes of any record, so everything but this editor's own record is filtered out
// first. A clean editor reloads completely, kept rows included; one with pending edits takes over
// just the rows the user has not touched.
void Form1::recordChanged(RecordKind kind, const std::string& key) {
    if (m_committing || !m_loaded || MeObjTyp == rkZone || kind != MeObjTyp || key != ss(m_tag)) return;
    // Gone (undone, removed): the rows stay, and a commit says it is gone.
    const RecordEntry* e = m_host.document().zone().lists[static_cast<size_t>(kind)].findByKey(key);
    if (!e) return;
    if (!m_dirty) {
        showRecord(*e);
        return;
    }
    followRecord(*e);
}

void Form1::followRecord(const RecordEntry& entry) {
    followValues(MatchFields(StoredFields(RecordElements(entry.recordString)), m_fields, hasTiedLastField()));
    // The first row holds the name. While a new name is pending there, the caption stays;
    // otherwise it follows the name the zone now has.
    if (m_changed.empty() || !m_changed[0]) setWindowTitle(kindCaption());
}

void Form1::followValues(const FieldMatch& now) {
    // The user's edits stay; the rows nobody changed here take what the
    // zone holds now (references a rename carried, an undo), or the commit
    // of the edits would put the old values back.
    for (int n = 1; n <= rowCount() && static_cast<size_t>(n) <= now.values.size(); ++n) {
        // Tests m_changed and not m_edited, so values that an edit filled into other rows stay
        // too. If row 2 was changed here and the zone has new values for rows 2 and 3, row 3 takes
        // its new value and row 2 keeps the user's.
        if (static_cast<size_t>(n) <= m_changed.size() && m_changed[static_cast<size_t>(n - 1)]) continue;
        const std::string& v = now.values[static_cast<size_t>(n - 1)];
        if (rowText(row(n)) != v) setRowText(row(n), v);
    }
}

void Form1::zoneValuesChanged() {
    if (m_committing || !m_loaded || MeObjTyp != rkZone) return;
    const FieldMatch now = m_host.document().zoneValuesAsFields(m_fields);
    if (!m_dirty) {
        showFields(now);
        return;
    }
    followValues(now);
}

void Form1::onOK() { commit(); }

void Form1::onCancel() { closeEditor(); }

// ApplyPending has to be set before commit, which reads it to decide whether to close. After a
// successful store Edit becomes -1, so the next commit updates the record and does not add a
// second one.
void Form1::onApply() {
    ApplyPending = -1;
    m_apply->setEnabled(false);
    if (commit() == CommitResult::Stored)
        Edit = -1;
    else
        ApplyPending = 0;
}

// Inside an MDI area the parent is the frame that has to be closed and sized; standing alone, the
// editor is its own frame.
QWidget* Form1::frameWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void Form1::closeEditor() {
    // Closing the MDI frame closes this widget too (and runs the unload).
    QWidget* frame = frameWindow();
    if (frame != this) {
        frame->close();
        // m_unloaded can still be read after the frame closed: deletion on close is deferred to
        // the event loop. closeEvent has set it if the frame's close reached this widget.
        if (!m_unloaded) close();  // a frame that refused to close still ends this editor
    } else {
        close();
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    // The flag makes the bookkeeping run once even if a second close event arrives. If this is the
    // last window besides the main one, the count is 1 and Close All is disabled; with another one
    // open it is 2 and the menu entry stays.
    if (!m_unloaded) {
        m_unloaded = true;
        // This editor still counts among the open windows here.
        if (m_loaded && m_host.otherWindowCount() < 2) m_host.setCloseAllEnabled(false);
    }
    event->accept();
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            QTreeWidgetItem* item = m_list->itemAt(me->position().toPoint());
            if (item) m_list->setCurrentItem(item);
            showContextMenu(item, me->globalPosition().toPoint());
            return true;
        }
    }
    if ((watched == m_list || watched == m_list->viewport()) && event->type() == QEvent::ContextMenu) {
        // The mouse's menu comes with the button's release (above); the
        // keyboard's is for the selected row.
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
            showMenuOfCurrentRow();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            editSelectedField();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            onCancel();
            return true;
        }
        // The menu key, or Shift+F10: the menu of the selected row.
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            showMenuOfCurrentRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Checks the minimum size before placing anything. When it corrects the frame it returns early,
// because the new size brings another resize event that does the layout.
void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QWidget* frame = frameWindow();
    const bool sizedByUser = !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    const int buttons = 3 * twipsToPixelsX(kButtonWidth);
    // Too narrow for the three buttons: spring back to the smallest width.
    if (buttons + twipsToPixelsX(180) >= width()) {
        if (sizedByUser)
            frame->resize(frame->width() - width() + twipsToPixelsX(kMinWidthSpringBack), frame->height());
        return;
    }
    // Too low for a row of the list: spring back to the smallest height. A
    // maximised or minimised window cannot be sized, so it is left alone.
    if (twipsToPixelsY(900) >= height()) {
        if (sizedByUser) frame->resize(frame->width(), frame->height() - height() + twipsToPixelsY(960));
        return;
    }
    layoutControls();
}

// Places the buttons from the right edge inwards and gives the list the space above them. At 15
// twips a pixel and 400 by 280 pixels, the buttons are 81 by 25, with Apply at x 319, Cancel at
// 234 and OK at 149, and the list is 251 high.
void Form1::layoutControls() {
    const int W = width();
    const int H = height();
    const int bw = twipsToPixelsX(kButtonWidth);
    const int bh = twipsToPixelsY(kButtonHeight);
    const int top = H - bh;
    m_apply->setGeometry(W - bw, top, bw, bh);
    m_cancel->setGeometry(W - bw - bw - twipsToPixelsX(60), top, bw, bh);
    m_ok->setGeometry(W - bw - bw - bw - twipsToPixelsX(120), top, bw, bh);
    const int listHeight = std::max(0, H - (bh + twipsToPixelsY(60)));
    m_list->setGeometry(0, 0, W, listHeight);
    m_list->setColumnWidth(0, W / 4);
    // The second column takes the remainder and not three quarters, so the two add up to W despite
    // the integer division: 401 gives 100 and 301.
    m_list->setColumnWidth(1, W - W / 4);
}

}  // namespace kestrane
