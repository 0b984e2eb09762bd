#pragma once
// A list view's model over one RecordList. It follows the list through the
// observer hooks, so a loaded list of any size appears with one reset and a
// new record with one row insertion: nothing is copied into the view.
#include <QAbstractListModel>

#include "zone/Zone.h"

namespace kestrane {

class RecordListModel : public QAbstractListModel, public RecordListObserver {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit RecordListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    ~RecordListModel() override;

    // Points the model at another list (a zone swapped in after a load).
    void setList(const RecordList* list);
    const RecordList* list() const { return m_list; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Row 0 is position 1, the newest entry.
    const RecordEntry* entryAt(int row) const;

    void beginReset() override { beginResetModel(); }
    void endReset() override { endResetModel(); }
    void beginInsertTop() override { beginInsertRows(QModelIndex(), 0, 0); }
    void endInsertTop() override { endInsertRows(); }
    void beginInsert(size_t position) override;
    void endInsert() override { endInsertRows(); }
    void beginRemove(size_t position) override;
    void endRemove() override { endRemoveRows(); }
    void changed(size_t position) override;
    void headerChanged() override { Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0); }

private:
    const RecordList* m_list = nullptr;
};

}  // namespace kestrane
