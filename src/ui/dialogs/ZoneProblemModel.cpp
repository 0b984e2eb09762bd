/*
 * Serves a vector of zone problems to Qt views as a flat table. A row number is simply an index
 * into that vector, which setProblems replaces as a whole. Cell text, alignment and colour are
 * worked out on each request, and rowOf goes the other way, from a problem to its row.
 */
#include "ZoneProblemModel.h"

#include <QBrush>
#include <QPalette>

#include "TextCodec.h"
#include "ZoneText.h"

namespace kestrane {

// The move has to stay between the two reset calls, so that views drop their old indexes. Pointers
// from problemAt and row numbers taken earlier do not hold after this.
void ZoneProblemModel::setProblems(std::vector<ZoneProblem> problems) {
    beginResetModel();
    m_problems = std::move(problems);
    endResetModel();
}

const ZoneProblem* ZoneProblemModel::problemAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_problems.size()) return nullptr;
    return &m_problems[static_cast<size_t>(row)];
}

// Line and text are not compared, so a problem is still found when its line has moved; among
// duplicates the first row wins.
int ZoneProblemModel::rowOf(const ZoneProblem& like) const {
    for (size_t i = 0; i < m_problems.size(); ++i) {
        const ZoneProblem& p = m_problems[i];
        if (p.kind == like.kind && p.recordKind == like.recordKind && p.key == like.key &&
            p.field == like.field)
            return static_cast<int>(i);
    }
    return -1;
}

// Only the invisible root has rows; cells have no children.
int ZoneProblemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_problems.size());
}

int ZoneProblemModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant ZoneProblemModel::data(const QModelIndex& index, int role) const {
    const ZoneProblem* p = problemAt(index.row());
    if (!p) return {};
    // The tooltip repeats the cell, so text cut off by a narrow column can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
            case 0:
                return p->line > 0 ? QString::number(p->line) : QString();
            case 1:
                return qs(ZoneProblemKindText(p->kind));
            case 2:
                return qs(KindLower(p->recordKind)) + " " + ShownText(p->recordName);
            case 3:
                return qs(p->stat);
            case 4:
                return ShownText(p->text);
            default:
                return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    // Notes are told apart from the errors at a glance.
    if (role == Qt::ForegroundRole && IsNote(p->kind))
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
    return {};
}

QVariant ZoneProblemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const names[5] = {"Line", "Kind", "Record", "Field", "Text"};
    return section >= 0 && section < 5 ? QString(names[section]) : QVariant();
}

}  // namespace kestrane
