#include "RecentZonesMenu.h"

#include <QDir>
#include <QFileInfo>
#include <QStyleOptionMenuItem>

#include "TextCodec.h"
#include "config/RecentZones.h"

namespace kestrane {

namespace {
const char* const kPathProperty = "recentZonePath";
const char* const kMissingProperty = "recentZoneMissing";

// The path is kept as raw bytes, so it comes back exactly as it was given and not by way of the
// changed text shown in the menu.
std::string pathOf(const QAction* a) {
    const QByteArray b = a->property(kPathProperty).toByteArray();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}
bool exists(const std::string& path) { return QFileInfo::exists(qpath(path)); }
}  // namespace

RecentZonesMenu::RecentZonesMenu(QWidget* parent) : QMenu("Recent Zones", parent) {
    setObjectName("mnuRecent");
    menuAction()->setObjectName("mnuRecentZones");
    connect(this, &QMenu::aboutToShow, this, [this] { refresh(); });
    setZones({});
}

void RecentZonesMenu::setZones(const std::vector<std::string>& paths) {
    for (QAction* a : m_items) {
        removeAction(a);
        // Deleted later, because setZones can run from inside the triggered signal of one of these
        // very actions, as when a missing file is taken off the list.
        a->deleteLater();
    }
    m_items.clear();
    for (size_t i = 0; i < paths.size() && i < kRecentZoneCount; ++i) {
        const int n = static_cast<int>(i) + 1;
        QString shown = QDir::toNativeSeparators(qpath(paths[i]));
        // A single "&" would mark a shortcut letter, so "a&b.zone" is written "a&&b.zone" to be
        // shown as it is.
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* a = addAction(QString("&%1 %2").arg(n).arg(shown));
        a->setObjectName(QString("mnuRecent%1").arg(n));
        a->setShortcut(QKeySequence(QString("Ctrl+%1").arg(n)));
        a->setProperty(kPathProperty, QByteArray(paths[i].data(), static_cast<qsizetype>(paths[i].size())));
        connect(a, &QAction::triggered, this, [this, a] {
            if (onChosen) onChosen(pathOf(a));
        });
        m_items.push_back(a);
    }
    refresh();
    menuAction()->setEnabled(!m_items.empty());
}

QAction* RecentZonesMenu::item(int n) const {
    // Items count from 1, so item 1 is m_items[0]; 0, negative numbers and those past the end give
    // nullptr.
    return n >= 1 && static_cast<size_t>(n) <= m_items.size() ? m_items[static_cast<size_t>(n - 1)] : nullptr;
}

bool RecentZonesMenu::isMissing(const QAction* item) {
    return item && item->property(kMissingProperty).toBool();
}

void RecentZonesMenu::refresh() {
    for (QAction* a : m_items) {
        const bool missing = !exists(pathOf(a));
        a->setProperty(kMissingProperty, missing);
        a->setStatusTip(missing ? "This file no longer exists." : QString());
    }
    update();
}

QStyleOptionMenuItem RecentZonesMenu::styleOption(const QAction* item) const {
    QStyleOptionMenuItem option;
    initStyleOption(&option, item);
    return option;
}

void RecentZonesMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    if (!isMissing(action)) return;
    // Greyed as a disabled item is, yet still enabled: choosing it is how
    // the user learns the file is gone and clears it from the list.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        const QColor grey = option->palette.color(QPalette::Disabled, role);
        // Both the active and the inactive group are set, so the grey does not depend on whether
        // the window has the focus.
        option->palette.setColor(QPalette::Active, role, grey);
        option->palette.setColor(QPalette::Inactive, role, grey);
    }
}

}  // namespace kestrane
