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

class Form1 : public QWidget, public ZoneDocumentListener {
    Q_OBJECT
public:
    explicit Form1(EditorHost& host, QWidget* parent = nullptr);
    ~Form1() override;

    int MeObjTyp = 0;  // record kind 0..3
    int Edit = 0;      // -1 while the record exists in its list, 0 for a new one
    int ApplyPending = 0;
    int FieldCount = 0;

    // Builds the rows from the configuration. Returns false (after telling
    // the user, naming file, section and key) when the configuration cannot
    // be used for the kind; the editor must then not be shown.
    bool SetUp(int iType, const QString& sCaption);
    // Values by position from the RecordString elements after the name.
    void SetMudObj(const std::vector<std::string>& Params);

    QString tag() const { return m_tag; }  // record key, or "Zone Properties"
    // An edit was made through the field dialog and not yet committed.
    bool hasUncommittedEdits() const { return m_dirty; }

    QTreeWidget* list() const { return m_list; }  // objectName "ListView1"

    // ZoneDocumentListener: an editor with nothing uncommitted shows its
    // record as it now is (after an undo or redo of it).
    void recordChanged(int kind, const std::string& key) override;
    void zoneValuesChanged() override;

    // Rows, counted from 1 as the record's fields are.
    int rowCount() const;
    QTreeWidgetItem* row(int n) const;
    QTreeWidgetItem* rowByStat(const QString& stat) const;  // rows are keyed by stat name
    QString rowValue(int n) const;
    int rowType(int n) const;  // the row's tag, 0..99

    // Whether the last row repeats row 1 for this kind in the active dialect.
    bool hasTiedLastField() const;

    // Opens the field value dialog on the selected row and applies what it
    // returned (double click and Enter in the list come here).
    void editSelectedField();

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
    std::vector<FieldRow> rows() const;
    void showRecord(const RecordEntry& entry);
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
    bool m_committing = false;  // our own commit is telling the listeners
    std::vector<bool> m_edited;  // per row: changed through the dialog since the editor opened
    bool m_loaded = false;    // SetUp succeeded: "&Close All" was enabled for us
    bool m_unloaded = false;  // the unload bookkeeping ran once
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;      // "cmdOK"
    QPushButton* m_cancel = nullptr;  // "cmdCancel"
    QPushButton* m_apply = nullptr;   // "cmdApply"
};
