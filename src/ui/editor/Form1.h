#pragma once
// The record editor: one record (or the zone information) as rows of
// Stat / Value, committed back into the zone by key.
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "EditorHost.h"

class QTreeWidget;
class QPushButton;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(EditorHost& host, QWidget* parent = nullptr);
    ~Form1() override;

    int MeObjTyp = 0;   // record kind 0..3
    int Edit = 0;       // -1 while the record exists in its list, 0 for a new one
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

private:
    EditorHost& m_host;
    QString m_tag;
    bool m_dirty = false;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;      // "cmdOK"
    QPushButton* m_cancel = nullptr;  // "cmdCancel"
    QPushButton* m_apply = nullptr;   // "cmdApply"
};
