#pragma once
// The Zone Check window: the problems and notes of the open zone, brought
// up to date by the main window after every change. A double click (or
// Enter) on a row asks for the record's editor on that field.
#include <vector>

#include "ListWindow.h"
#include "document/ZoneReferences.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace kestrane {
class ZoneProblemModel;

// "No problems", "1 problem", "3 problems, 2 notes"
QString ProblemCountText(size_t errors, size_t notes);

class frmZoneCheck : public ListWindow {
    Q_OBJECT
public:
    explicit frmZoneCheck(QWidget* owner);

    // The check's findings now; the selected row stays on its problem
    // while that is still listed.
    void showIndex(const ReferenceIndex& index);

    QTreeView* lstProblems() const { return m_list; }
    ZoneProblemModel* problems() const { return m_model; }
    QLabel* lblSummary() const { return m_summary; }

Q_SIGNALS:
    // The problem of a row was chosen: open its record on its field.
    void problemChosen(const ZoneProblem& problem);

private:
    void choose() override { chooseCurrent(); }
    void chooseCurrent();

    QLabel* m_summary = nullptr;
    QTreeView* m_list = nullptr;
    ZoneProblemModel* m_model = nullptr;
};

}  // namespace kestrane
