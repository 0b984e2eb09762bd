#pragma once
// The record editor: one record (or the zone information) as rows of
// Stat / Value, committed back into the zone by key.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EditorHost.h"
#include "FieldEdit.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace kestrane {

class Form1 : public QWidget, public ZoneDocumentListener {
    Q_OBJECT
public:
    explicit Form1(EditorHost& host, QWidget* parent = nullptr);
    ~Form1() override;

    RecordKind MeObjTyp = rkMobile;  // record kind 0..3
    int Edit = 0;                    // -1 while the record exists in its list, 0 for a new one
    int ApplyPending = 0;
    int FieldCount = 0;

    // Builds the rows from the configuration. Returns false (after telling
    // the user, naming file, section and key) when the configuration cannot
    // be used for the kind; the editor must then not be shown.
    bool SetUp(RecordKind iType, const QString& sCaption);
    // Values from the RecordString elements after the name: by position
    // while their heads line up with the configuration, by stat name once
    // it has changed (the document's rule; fields it no longer has are
    // shown after the others as kept rows).
    void SetMudObj(const std::vector<std::string>& Params);

    QString tag() const { return m_tag; }  // record key, or "Zone Properties"
    // An edit was made through the field dialog and not yet committed.
    bool hasUncommittedEdits() const { return m_dirty; }

    QTreeWidget* list() const { return m_list; }  // objectName "ListView1"

    // ZoneDocumentListener: an editor with nothing uncommitted shows its
    // record as it now is (after an undo or redo of it).
    void recordChanged(RecordKind kind, const std::string& key) override;
    void zoneValuesChanged() override;

    // Rows of the configuration's fields, counted from 1 as the record's
    // fields are; kept rows (fields the configuration no longer has) follow
    // them in the list and are not counted here.
    int rowCount() const;
    int keptRowCount() const { return static_cast<int>(m_kept.size()); }
    QTreeWidgetItem* keptRow(int n) const;  // from 1
    QTreeWidgetItem* row(int n) const;
    QTreeWidgetItem* rowByStat(const QString& stat) const;  // rows are keyed by stat name
    QString rowValue(int n) const;  // the whole value, not the shortened text the list shows
    // A row's whole value, and setting it (the list shows its start).
    static QString value(const QTreeWidgetItem* item);
    static void setValue(QTreeWidgetItem* item, const QString& value);
    int rowType(int n) const;  // the row's tag, 0..99

    // Whether the last row repeats row 1 for this kind in the active dialect.
    bool hasTiedLastField() const;

    // Opens the field value dialog on the selected row and applies what it
    // returned (double click and Enter in the list come here).
    void editSelectedField();

    // Selects the row of field (from 0) and brings it into view.
    void selectField(size_t field);
    // The menu a right click on the list (or the menu key) brings up for
    // item: "Open 'yard'" when its value names a record of this zone, and
    // "Where is this used?". Shown at globalPos until an item is chosen.
    void showContextMenu(QTreeWidgetItem* item, const QPoint& globalPos);
    void showMenuOfCurrentRow();  // under the selected row (the menu key)
    // Lists the records that refer to this one.
    void whereUsed();

    // The call that runs the field value dialog; tests replace it to play the
    // part of the dialog. Returns the new value, or nothing when cancelled.
    using FieldEditor = std::function<std::optional<QString>(QWidget* mainWindow, const FieldEditRequest&)>;
    static FieldEditor fieldEditor;

    static QColor greyColour() { return QColor(192, 192, 192); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

private:
    enum class CommitResult { Stored, Refused };
    CommitResult commit();
    // After a rename was stored (inside the step that holds it): whether
    // the references are to follow, asked (or, when only other zone files
    // refer to the record, told).
    bool askToFollow(const RenamePlan& plan, const std::string& oldName);
    std::vector<FieldRow> rows() const;
    void showRecord(const RecordEntry& entry);
    // An editor with edits not yet committed, after its record changed.
    void followRecord(const RecordEntry& entry);
    void followValues(const FieldMatch& now);  // into the rows not changed here
    // The values and kept fields of a match into the rows; the notice, if
    // any, told.
    void showFields(const FieldMatch& match);
    void tell(const EditorFields& fields);
    void removeKeptRow(QTreeWidgetItem* item);
    void onOK();
    void onCancel();
    void onApply();
    void closeEditor();
    int codeBase() const;
    QString kindCaption() const;  // "[Mobile] " + row 1
    void setValueGrey(QTreeWidgetItem* item);
    QWidget* frameWindow();  // the MDI child frame when in one, else this
    void layoutControls();

    EditorHost& m_host;
    QString m_tag;
    bool m_dirty = false;
    bool m_committing = false;   // our own commit is telling the listeners
    std::vector<bool> m_edited;  // per row: changed through the dialog since the editor opened
    // Per row: changed here (an edit, or what an edit set besides) since
    // the record was last shown or committed.
    std::vector<bool> m_changed;
    std::vector<EditorField> m_fields;  // the configuration's, as SetUp read them
    std::vector<KeptField> m_kept;      // shown after the rows, in this order
    bool m_loaded = false;              // SetUp succeeded: "&Close All" was enabled for us
    bool m_unloaded = false;            // the unload bookkeeping ran once
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;      // "cmdOK"
    QPushButton* m_cancel = nullptr;  // "cmdCancel"
    QPushButton* m_apply = nullptr;   // "cmdApply"
};

}  // namespace kestrane
