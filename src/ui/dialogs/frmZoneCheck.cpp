/*
 * Lists the findings of a ReferenceIndex in a tree view above which a label sums them up. Each
 * showIndex call replaces the model's whole content and then puts the selection back on the same
 * problem. Choosing a row, by double click or through the base class's choose(), ends in
 * chooseCurrent, which emits problemChosen and leaves opening the editor to the receiver.
 */
#include "frmZoneCheck.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <optional>

#include "ZoneProblemModel.h"

namespace kestrane {

QString ProblemCountText(size_t errors, size_t notes) {
    // Zero errors are put in words and notes are appended when there are some: 0 and 1 give "No
    // problems, 1 note".
    QString s = errors == 0 ? QStringLiteral("No problems")
                            : QString::number(errors) + (errors == 1 ? " problem" : " problems");
    if (notes > 0) s += ", " + QString::number(notes) + (notes == 1 ? " note" : " notes");
    return s;
}

frmZoneCheck::frmZoneCheck(QWidget* owner) : ListWindow(owner) {
    setObjectName("frmZoneCheck");
    setWindowTitle("Zone Check");
    setAttribute(Qt::WA_DeleteOnClose);

    m_summary = new QLabel(this);
    m_summary->setObjectName("lblSummary");

    m_model = new ZoneProblemModel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName("lstProblems");
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);  // a zone of any size lists at once
    m_list->setAlternatingRowColors(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 60);
    m_list->setColumnWidth(1, 160);
    m_list->setColumnWidth(2, 160);
    m_list->setColumnWidth(3, 90);
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        // chooseCurrent reads the current index, so the clicked row has to become current first.
        m_list->setCurrentIndex(i);
        chooseCurrent();
    });

    layOut(m_summary, m_list, 900, 360);
}

void frmZoneCheck::showIndex(const ReferenceIndex& index) {
    // Copied by value before setProblems, since the pointer leads into the list that call
    // replaces. A problem that is no longer listed gives a negative row, and nothing is
    // reselected.
    std::optional<ZoneProblem> current;
    if (const ZoneProblem* p = m_model->problemAt(m_list->currentIndex().row())) current = *p;
    m_model->setProblems(index.problems());
    m_summary->setText(ProblemCountText(index.errorCount(), index.noteCount()));
    const int row = current ? m_model->rowOf(*current) : -1;
    if (row >= 0) {
        const QModelIndex i = m_model->index(row, 0);
        m_list->setCurrentIndex(i);
        m_list->scrollTo(i);
    }
}

void frmZoneCheck::chooseCurrent() {
    // A copy: the list may be brought up to date while the editor opens.
    if (const ZoneProblem* p = m_model->problemAt(m_list->currentIndex().row())) {
        const ZoneProblem chosen = *p;
        Q_EMIT problemChosen(chosen);
    }
}

}  // namespace kestrane
