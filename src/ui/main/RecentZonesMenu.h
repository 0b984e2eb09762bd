#pragma once
// File > "Recent Zones": one item per zone file last opened or saved, newest
// first, with Ctrl+1 .. Ctrl+8. A file that is no longer there stays in the
// list, shown greyed, but can still be chosen: the main window then takes it
// out and says why.
#include <QMenu>
#include <functional>
#include <string>
#include <vector>

class QStyleOptionMenuItem;

namespace kestrane {

class RecentZonesMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentZonesMenu(QWidget* parent);

    // Rebuilds the items for these files; the menu is disabled without any.
    void setZones(const std::vector<std::string>& paths);
    // Item n (1..8); nullptr past the last.
    QAction* item(int n) const;
    // Whether item n's file was missing when the menu was last built or
    // shown.
    static bool isMissing(const QAction* item);
    // Looks again at which files exist (the menu does so as it opens).
    void refresh();
    // How the menu draws an item: missing files in the disabled text colour.
    QStyleOptionMenuItem styleOption(const QAction* item) const;

    // Called with the file of the item chosen (menu or shortcut).
    std::function<void(const std::string&)> onChosen;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    std::vector<QAction*> m_items;
};

}  // namespace kestrane
