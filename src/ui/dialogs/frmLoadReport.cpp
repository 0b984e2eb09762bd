#include "frmLoadReport.h"

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>

#include "TextCodec.h"
#include "config/PathText.h"

namespace kestrane {

namespace {

QString recordText(const LoadFinding& f) {
    if (f.recordKind < 0 || f.recordKind > 3) return QString();
    const QString kind =
        f.recordKind == rkZone ? QStringLiteral("zone information") : qs(KindLower(f.recordKind));
    return f.recordName.empty() ? kind : kind + " " + qs(f.recordName);
}

}  // namespace

QString LoadSummary(const LoadReport& report, const std::string& zoneFilePath) {
    const size_t n = report.findingCount();
    return qpath(LastPathPart(zoneFilePath)) + ": " + qs(LoadCountsText(report)) + " loaded, " +
           QString::number(n) + (n == 1 ? " finding" : " findings");
}

frmLoadReport::frmLoadReport(const LoadReport& report, const std::string& zoneFilePath, QWidget* owner)
    : ListWindow(owner) {
    setObjectName("frmLoadReport");
    setWindowTitle("Load Report");
    setAttribute(Qt::WA_DeleteOnClose);

    m_counts = new QLabel(LoadSummary(report, zoneFilePath), this);
    m_counts->setObjectName("lblCounts");
    m_counts->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_list = new QTreeWidget(this);
    m_list->setObjectName("lstFindings");
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({"Line", "Finding", "Record", "Text"});
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(report.findings.size()));
    for (const LoadFinding& f : report.findings) {
        auto* item = new QTreeWidgetItem;
        // Line 0 is the file as a whole.
        item->setText(0, f.line > 0 ? QString::number(f.line) : QString());
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(1, qs(f.finding));
        item->setToolTip(1, qs(f.finding));
        item->setText(2, recordText(f));
        item->setText(3, qs(f.text));
        // The finding's code travels with the row, out of sight, under the user role of column 0.
        item->setData(0, Qt::UserRole, f.kindCode);
        rows.push_back(item);
    }
    // The rows are added in one step rather than one by one, and the tree owns them from here on.
    m_list->addTopLevelItems(rows);
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->setColumnWidth(0, 60);
    m_list->setColumnWidth(1, 420);
    m_list->setColumnWidth(2, 160);

    layOut(m_counts, m_list, 900, 360);
}

frmLoadReport* frmLoadReport::ShowFor(QWidget* owner, const LoadReport& report,
                                      const std::string& zoneFilePath) {
    // The report of an earlier file no longer describes the zone.
    for (frmLoadReport* old : owner->findChildren<frmLoadReport*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (report.findings.empty()) return nullptr;
    auto* w = new frmLoadReport(report, zoneFilePath, owner);
    w->placeOver(owner);
    w->show();
    w->raise();
    return w;
}

void frmLoadReport::placeOver(QWidget* owner) {
    // Over the lower part of the owner's working area, never over its menu
    // bar: the menus stay usable while the report is read.
    const auto* main = qobject_cast<QMainWindow*>(owner);
    const QWidget* client = main && main->centralWidget() ? main->centralWidget() : owner;
    const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
    // bottom() is the last row inside the area, hence the + 1. An area from 100 with height 600
    // ends at 699, so a window 360 high starts at 340. One taller than the area starts at its top.
    QPoint at(area.center().x() - width() / 2, std::max(area.top(), area.bottom() + 1 - height()));
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        // std::clamp needs its upper limit not below the lower one; the inner max ensures that
        // when the window is wider than the screen, which then starts at the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
        at.setY(std::min(at.y(), std::max(area.top(), room.bottom() + 1 - height())));
    }
    move(at);
}

}  // namespace kestrane
