/*
 * Presents a RecordList to a Qt view without holding entries of its own: rowCount and data read
 * the list each time. The list announces its changes to the model as observer, and the model
 * passes them on as Qt's begin and end signals. List positions start at 1 and rows at 0, so each
 * crossing between the two shifts by one.
 */
#include "RecordListModel.h"

#include "TextCodec.h"
#include "ZoneText.h"

namespace kestrane {

RecordListModel::~RecordListModel() {
    // The list may outlive the model and must not go on calling an observer that is gone.
    if (m_list) m_list->setObserver(nullptr);
}

void RecordListModel::setList(const RecordList* list) {
    beginResetModel();
    // The old list is released before the new one is hooked up, all inside the reset, so views
    // drop their old rows first.
    if (m_list) m_list->setObserver(nullptr);
    m_list = list;
    if (m_list) m_list->setObserver(this);
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    if (parent.isValid() || !m_list) return 0;
    return static_cast<int>(m_list->count());
}

const RecordEntry* RecordListModel::entryAt(int row) const {
    if (!m_list || row < 0 || static_cast<size_t>(row) >= m_list->count()) return nullptr;
    return &m_list->at(static_cast<size_t>(row) + 1);
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    const RecordEntry* e = entryAt(index.row());
    if (!e || index.column() != 0) return {};
    if (role == Qt::DisplayRole) return ShownText(e->text);
    if (role == KeyRole) return qs(e->key);
    return {};
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole && m_list)
        return qs(m_list->headerCaption());
    return QAbstractListModel::headerData(section, orientation, role);
}

void RecordListModel::beginInsert(size_t position) {
    // Position 1 is row 0, position 5 is row 4.
    const int row = static_cast<int>(position) - 1;
    beginInsertRows(QModelIndex(), row, row);
}

void RecordListModel::beginRemove(size_t position) {
    const int row = static_cast<int>(position) - 1;
    beginRemoveRows(QModelIndex(), row, row);
}

void RecordListModel::changed(size_t position) {
    const QModelIndex i = index(static_cast<int>(position) - 1, 0);
    Q_EMIT dataChanged(i, i);
}

}  // namespace kestrane
