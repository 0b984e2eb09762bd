#include "frmWhereUsed.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include "TextCodec.h"
#include "ZoneText.h"
#include "config/PathText.h"
#include "document/ZoneReferences.h"

namespace kestrane {

namespace {

constexpr int kInZoneRole = Qt::UserRole;  // index into the zone's referrers, -1 another file's

QTreeWidgetItem* rowFor(const QString& file, long line, RecordKind kind, const std::string& name,
                        const std::string& stat, const std::string& value) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, file);
    // A line number of 0 or less leaves the cell blank.
    item->setText(1, line > 0 ? QString::number(line) : QString());
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(2, qs(KindLower(kind)) + " " + ShownText(name));
    item->setText(3, qs(stat));
    item->setText(4, ShownText(value));
    return item;
}

}  // namespace

frmWhereUsed::frmWhereUsed(const QString& heading, const std::vector<Referrer>& inZone,
                           const std::vector<OutsideReferrer>& outside, Open open, QWidget* owner)
    : ListWindow(owner), m_inZone(inZone), m_open(std::move(open)) {
    setObjectName("frmWhereUsed");
    setWindowTitle(qs(WhereUsedTitle()));
    setAttribute(Qt::WA_DeleteOnClose);

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName("lblHeading");

    m_list = new QTreeWidget(this);
    m_list->setObjectName("lstReferrers");
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({"File", "Line", "Record", "Field", "Value"});
    QList<QTreeWidgetItem*> rows;
    for (size_t i = 0; i < m_inZone.size(); ++i) {
        const Referrer& r = m_inZone[i];
        QTreeWidgetItem* item = rowFor(QString(), r.line, r.kind, r.name, r.stat, r.value);
        // The row is tied to m_inZone, the window's own copy, so the caller's vector may go away
        // while the window stays open.
        item->setData(0, kInZoneRole, static_cast<int>(i));
        rows.push_back(item);
    }
    for (const OutsideReferrer& r : outside) {
        QTreeWidgetItem* item = rowFor(qpath(LastPathPart(r.file)), r.line, r.kind, r.name, r.stat, r.value);
        item->setData(0, kInZoneRole, -1);
        item->setToolTip(0, qpath(r.file));
        rows.push_back(item);
    }
    m_list->addTopLevelItems(rows);
    if (!rows.isEmpty()) m_list->setCurrentItem(rows.front());
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->setColumnWidth(0, 110);
    m_list->setColumnWidth(1, 50);
    m_list->setColumnWidth(2, 170);
    m_list->setColumnWidth(3, 80);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        m_list->setCurrentItem(item);
        openCurrent();
    });

    layOut(m_heading, m_list, 640, 300);
}

frmWhereUsed* frmWhereUsed::ShowFor(QWidget* owner, const QString& heading,
                                    const std::vector<Referrer>& inZone,
                                    const std::vector<OutsideReferrer>& outside, Open open) {
    // The old list is hidden and taken from its owner at once, so a search of the owner's direct
    // children no longer finds it. The deletion itself waits for the event loop, which lets a
    // handler still running in the old window finish.
    for (frmWhereUsed* old : owner->findChildren<frmWhereUsed*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    auto* w = new frmWhereUsed(heading, inZone, outside, std::move(open), owner);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void frmWhereUsed::openCurrent() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !m_open) return;
    const int i = item->data(0, kInZoneRole).toInt();
    if (i < 0 || static_cast<size_t>(i) >= m_inZone.size()) return;  // another zone file's: not here to open
    // A copy, because the callback gets references to the key and may itself close or replace this
    // window.
    const Referrer r = m_inZone[static_cast<size_t>(i)];
    m_open(r.kind, r.key, r.field);
}

}  // namespace kestrane
