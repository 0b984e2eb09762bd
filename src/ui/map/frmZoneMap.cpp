#include "frmZoneMap.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

#include "MapHost.h"
#include "MapScene.h"
#include "MapView.h"
#include "Prompter.h"
#include "TextCodec.h"
#include "document/RecordRules.h"
#include "map/MapSideFile.h"

namespace kestrane {

namespace {
// Qt reads a single "&" in a menu text as the mark of a shortcut letter, so "Salt & Pepper" must
// be passed as "Salt && Pepper" to show as written.
QString menuText(const std::string& s) { return qs(s).replace('&', "&&"); }
}  // namespace

frmZoneMap::frmZoneMap(MapHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName("frmZoneMap");
    setWindowTitle("Zone Map");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    auto* label = new QLabel("&Level:", this);
    m_level = new QComboBox(this);
    m_level->setObjectName("cboLevel");
    label->setBuddy(m_level);
    bar->addWidget(label);
    bar->addWidget(m_level);
    bar->addStretch(1);
    column->addLayout(bar);
    m_scene = new MapScene(this);
    m_view = new MapView(m_scene, this);
    column->addWidget(m_view, 1);

    // activated comes from the user's choice, not from setCurrentIndex. The level is taken from
    // the item's data, since the list runs from the highest level down and the index says nothing
    // about it.
    connect(m_level, &QComboBox::activated, this, [this](int i) { showLevel(m_level->itemData(i).toInt()); });
    connect(m_view, &MapView::moveRequested, this, &frmZoneMap::moveLocation);
    connect(m_view, &MapView::exitRequested, this, &frmZoneMap::askForExit);
    connect(m_view, &MapView::exitMenuRequested, this, &frmZoneMap::exitMenu);
    connect(m_view, &MapView::openRequested, this,
            [this](const std::string& key) { m_host.openRecord(rkLocation, key, SIZE_MAX); });
}

// Without this the document would go on notifying a destroyed window.
frmZoneMap::~frmZoneMap() { m_host.document().removeListener(this); }

bool frmZoneMap::SetUp() {
    ZoneDocument& doc = m_host.document();
    Result<MapDirections> directions = ReadMapDirections(doc.fileOps(), doc.state().FlagFilePath);
    if (!directions) {
        ShowError(m_host.mainWidget(), directions.error(), "Zone Map");
        return false;
    }
    m_directions = *directions;
    layOut();
    // Registered last, so the first notification finds a finished layout, and a window whose SetUp
    // failed is not registered.
    doc.addListener(this);
    return true;
}

void frmZoneMap::layOut() {
    FixedPositions fixed;
    const std::string side = m_host.mapSideFile();
    if (!side.empty()) {
        // An unreadable side file is reported but does not stop the layout, which then goes ahead
        // without fixed positions.
        Result<FixedPositions> kept = ReadMapSideFile(side);
        if (kept)
            fixed = std::move(*kept);
        else
            ShowError(m_host.mainWidget(), kept.error(), "Zone Map");
    }
    // The index first: bringing it up to date may read the world folder.
    m_layingOut = true;
    // showIndex may be called from inside this call while m_layout is still the previous one; the
    // flag makes it return, and markDangling below applies the index to the new layout.
    const ReferenceIndex& index = m_host.referenceIndex();
    m_layingOut = false;
    m_layout = MapLayout::compute(m_host.document().zone(), m_directions, fixed);
    m_layout.markDangling(index);
    // m_layout is assigned in place, so the scene gets the same address after each layout; the new
    // content appears with the showLevel that follows.
    m_scene->setMapLayout(&m_layout);
    const int first = m_layout.locations().empty() ? 0 : m_layout.locations().front().pos.level;
    showLevel(first);
    // Framing needs the viewport's real size, so a hidden window leaves it to the next showEvent.
    m_framed = false;
    if (isVisible()) frame();
}

void frmZoneMap::frame() {
    m_framed = true;
    const QRectF drawn = m_scene->drawnRect();
    QRectF shown = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    // Zoomed out as far as names stay readable for the whole map to fit.
    const double fit = std::min(shown.width() / drawn.width(), shown.height() / drawn.height());
    // The smaller ratio decides: 800 by 600 shown of 1600 by 800 drawn gives 0.5, which is held at
    // 0.6. The factor is relative to the present zoom, so from zoom 2 it ends at 1.2. A view
    // already below zoom 1 keeps its zoom.
    if (fit < 1 && m_view->zoom() >= 1) {
        m_view->zoomBy(std::max(fit, 0.6));
        // Read again because the zoom has changed how much of the scene the viewport covers.
        shown = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    }
    const MapBox* first =
        m_layout.locations().empty() ? nullptr : m_scene->box(m_layout.locations().front().key);
    if (!first || (drawn.width() <= shown.width() && drawn.height() <= shown.height()))
        m_view->centerOn(drawn.center());
    else
        m_view->centerOn(first);
}

void frmZoneMap::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_framed) frame();
}

void frmZoneMap::fillLevels() {
    std::vector<int> levels = m_layout.levels();
    // The shown level may have lost its last location, yet it must stay in the list to be the
    // current entry: with locations on 0 and 2 while 1 is shown, the list reads 2, 1, 0.
    if (std::find(levels.begin(), levels.end(), m_scene->level()) == levels.end()) {
        levels.push_back(m_scene->level());
        std::sort(levels.begin(), levels.end());
    }
    // Clearing and refilling change the current index, which should not be announced as a choice.
    const QSignalBlocker quiet(m_level);
    m_level->clear();
    // Highest first, as up is above.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        m_level->addItem(QString("Level %1").arg(*it), *it);
        if (*it == m_scene->level()) m_level->setCurrentIndex(m_level->count() - 1);
    }
    m_level->setEnabled(levels.size() > 1);
}

void frmZoneMap::showLevel(int level) {
    m_scene->showLevel(level);
    fillLevels();
}

void frmZoneMap::zoneReplaced() { layOut(); }

void frmZoneMap::recordChanged(RecordKind kind, const std::string& key) {
    if (kind != rkLocation) return;
    const MapUpdate update = m_layout.updateLocation(m_host.document().zone(), key);
    std::vector<std::string> keys = update.touched;
    // The changed location is redrawn even when the layout does not report it as touched, since
    // its box also shows its name and title.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    m_scene->redraw(keys);
    // The change may have added a level or emptied one.
    fillLevels();
}

void frmZoneMap::showIndex(const ReferenceIndex& index) {
    if (m_layingOut) return;  // layOut takes it
    const MapUpdate update = m_layout.markDangling(index);
    if (!update.touched.empty()) m_scene->redraw(update.touched);
}

void frmZoneMap::zoneValuesChanged() {
    // The zone's own name is what "room@zone" of this zone is matched with.
    const MapUpdate update = m_layout.updateZoneName(m_host.document().zone());
    if (update.touched.empty()) return;
    m_scene->redraw(update.touched);
    fillLevels();
}

Status frmZoneMap::keepPositions() {
    const std::string side = m_host.mapSideFile();
    const FixedPositions fixed = m_layout.fixedPositions();
    // Having nothing to write counts as success, and a side file already there is left as it is.
    if (side.empty() || fixed.empty()) return {};
    return WriteMapSideFile(side, fixed);
}

void frmZoneMap::moveLocation(const std::string& key, const GridPos& pos) {
    // A refused move needs no undoing here, as the view put the box home before it asked.
    if (!m_layout.moveTo(key, pos)) return;
    m_scene->redraw({key});
    fillLevels();
    const std::string side = m_host.mapSideFile();
    if (side.empty()) return;  // kept until the zone has a file (keepPositions)
    const Status written = WriteMapSideFile(side, m_layout.fixedPositions());
    // The move stands in the layout even when writing fails; keepPositions can write it later.
    if (!written) ShowError(this, written.error(), "Zone Map");
}

void frmZoneMap::askForExit(const std::string& fromKey, const std::string& toKey, const QPoint& globalPos) {
    const MapLocation* from = m_layout.find(fromKey);
    const MapLocation* to = m_layout.find(toKey);
    if (!from || !to) return;
    QMenu menu(this);
    menu.setObjectName("mnuMapNewExit");
    QMenu* oneWay = nullptr;
    struct Choice {
        int direction = -1;
        bool wayBack = false;
    } chosen;
    const auto& exits = m_directions.exits;
    for (size_t d = 0; d < exits.size(); ++d) {
        // A plain link has no way back: one way only.
        if (m_directions.oppositeOf(static_cast<int>(d)) < 0) continue;
        QAction* a = menu.addAction(menuText(exits[d].stat));
        a->setObjectName(QString("mnuMapExit%1").arg(d));
        a->setEnabled(m_layout.mayAddExit(fromKey, toKey, static_cast<int>(d), true));
        connect(a, &QAction::triggered, &menu, [&chosen, d] { chosen = {static_cast<int>(d), true}; });
    }
    if (!menu.isEmpty()) menu.addSeparator();
    oneWay = menu.addMenu("One &Way");
    oneWay->setObjectName("mnuMapOneWay");
    for (size_t d = 0; d < exits.size(); ++d) {
        QAction* a = oneWay->addAction(menuText(exits[d].stat));
        a->setObjectName(QString("mnuMapOneWay%1").arg(d));
        a->setEnabled(m_layout.mayAddExit(fromKey, toKey, static_cast<int>(d), false));
        connect(a, &QAction::triggered, &menu, [&chosen, d] { chosen = {static_cast<int>(d), false}; });
    }
    menu.exec(globalPos);
    if (chosen.direction >= 0) addExit(fromKey, toKey, chosen.direction, chosen.wayBack);
}

void frmZoneMap::addExit(const std::string& fromKey, const std::string& toKey, int direction, bool wayBack) {
    const Status done = m_host.document().addExit(m_layout, fromKey, toKey, direction, wayBack);
    if (!done) ShowError(this, done.error(), "Zone Map");
}

void frmZoneMap::removeExit(const std::string& fromKey, int direction, bool wayBack) {
    const Status done = m_host.document().removeExit(m_layout, fromKey, direction, wayBack);
    if (!done) ShowError(this, done.error(), "Zone Map");
}

void frmZoneMap::exitMenu(const std::vector<std::pair<std::string, int>>& exits, const QPoint& globalPos) {
    QMenu menu(this);
    menu.setObjectName("mnuMapExit");
    // One item per exit under the mouse, then both ways of the topmost.
    struct Choice {
        std::string key;
        int direction = -1;
        bool wayBack = false;
    } chosen;
    int n = 0;
    for (const auto& [key, direction] : exits) {
        const MapExit* e = m_layout.exitOf(key, direction);
        const MapLocation* from = m_layout.find(key);
        if (!e || !from) continue;
        QAction* a = menu.addAction("&Remove Exit " + menuText(from->name + " " + e->stat + ": " + e->value));
        a->setObjectName(QString("mnuMapRemoveExit%1").arg(n++));
        connect(a, &QAction::triggered, &menu, [&chosen, key = key, direction = direction] {
            chosen = {key, direction, false};
        });
    }
    if (n == 0) return;
    QAction* both = menu.addAction("Remove &Both Ways");
    both->setObjectName("mnuMapRemoveBoth");
    const auto& top = exits.front();
    both->setEnabled(m_layout.wayBackOf(top.first, top.second) != nullptr);
    connect(both, &QAction::triggered, &menu, [&chosen, &top] { chosen = {top.first, top.second, true}; });
    menu.exec(globalPos);
    if (chosen.direction >= 0) removeExit(chosen.key, chosen.direction, chosen.wayBack);
}

}  // namespace kestrane
