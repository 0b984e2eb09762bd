#pragma once
// The problems and notes of a zone check as a list model: one row each,
// columns Line, Kind, Record, Field, Text.
#include <QAbstractTableModel>
#include <vector>

#include "document/ZoneReferences.h"

namespace kestrane {

class ZoneProblemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setProblems(std::vector<ZoneProblem> problems);
    const ZoneProblem* problemAt(int row) const;
    // The row of a problem like this one (same record, field and kind), or -1.
    int rowOf(const ZoneProblem& like) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ZoneProblem> m_problems;
};

}  // namespace kestrane
