/*
 * Draws one level of a MapLayout: a box for each location, and its exits as lines to other boxes
 * or as labelled stubs. showLevel builds the level from nothing, while redraw replaces the given
 * locations and the exits that lead to them. Both rely on maps from location key to the drawn
 * items, and on m_sources, which drawExit fills with the locations whose exits lead to a key. The
 * layout is held by pointer and read at each drawing, so it must outlive its use here or be
 * replaced through setMapLayout.
 */
#include "MapScene.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QPainterPathStroker>
#include <QPen>
#include <cmath>

#include "TextCodec.h"

namespace kestrane {

namespace {
// The marks, as the manual's map page lists them.
const QColor kBoxFill(255, 252, 236);
const QColor kBoxFixedFill(236, 246, 255);  // a place the builder chose
const QColor kBoxBorder(70, 70, 70);
const QColor kLine(60, 60, 60);
const QColor kBent(214, 120, 0);
const QColor kDangling(210, 0, 0);
const QColor kCrossZone(0, 90, 200);
const QColor kDoor(140, 40, 170);
const QColor kTargeted(0, 150, 60);
constexpr double kStub = 42;
constexpr double kArrow = 11;

QString elided(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

// Where the line from the centre c towards p leaves a box centred at c.
QPointF boxEdge(const QPointF& c, const QPointF& p) {
    // Scales the vector until it meets the nearer pair of sides; 1e9 rules out the pair it runs
    // parallel to. With half sizes 60 and 20 and d = (120, 20) the factors are 0.5 and 1, so the
    // line leaves through the right side at (60, 10) from the centre.
    const QPointF d = p - c;
    if (d.isNull()) return c;
    const double hw = MapScene::BoxWidth / 2, hh = MapScene::BoxHeight / 2;
    const double sx = d.x() == 0 ? 1e9 : hw / std::abs(d.x());
    const double sy = d.y() == 0 ? 1e9 : hh / std::abs(d.y());
    return c + d * std::min(sx, sy);
}

// Adds two strokes that meet at the tip, u pointing along the line and n across it. From (0, 0) to
// the tip (100, 0) they start at (89, 5.5) and (89, -5.5). Ends that coincide give no direction to
// divide by, so no head is added.
void addArrowHead(QPainterPath& path, const QPointF& from, const QPointF& tip) {
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-6) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    path.moveTo(tip - u * kArrow + n * (kArrow / 2));
    path.lineTo(tip);
    path.lineTo(tip - u * kArrow - n * (kArrow / 2));
}
}  // namespace

// The rectangle is centred on the item's own origin, so setPos places the centre, which is also
// where exit lines aim. The texts are child items and are deleted with the box. Its Z value of 2
// keeps it above the lines, which have 1.
MapBox::MapBox(const MapLocation& location, QGraphicsItem* parent)
    : QGraphicsRectItem(-MapScene::BoxWidth / 2, -MapScene::BoxHeight / 2, MapScene::BoxWidth,
                        MapScene::BoxHeight, parent),
      m_key(location.key),
      m_fixed(location.fixed) {
    setPen(QPen(kBoxBorder, 1.5));
    setBrush(m_fixed ? kBoxFixedFill : kBoxFill);
    setZValue(2);
    setToolTip(qs(location.name) + (location.title.empty() ? QString() : "\n" + qs(location.title)));
    QFont nameFont;
    nameFont.setBold(true);
    auto* name =
        new QGraphicsSimpleTextItem(elided(qs(location.name), nameFont, MapScene::BoxWidth - 10), this);
    name->setFont(nameFont);
    const QRectF nb = name->boundingRect();
    const bool hasTitle = !location.title.empty();
    // With a title, the name ends 1 unit above the centre and the title starts 2 below it; alone,
    // the name is centred.
    name->setPos(-nb.width() / 2, hasTitle ? -nb.height() - 1 : -nb.height() / 2);
    if (hasTitle) {
        QFont titleFont;
        titleFont.setPointSizeF(titleFont.pointSizeF() * 0.85);
        auto* title =
            new QGraphicsSimpleTextItem(elided(qs(location.title), titleFont, MapScene::BoxWidth - 10), this);
        title->setFont(titleFont);
        title->setBrush(QColor(80, 80, 80));
        title->setPos(-title->boundingRect().width() / 2, 2);
    }
}

void MapBox::setTargeted(bool on) { setPen(on ? QPen(kTargeted, 3) : QPen(kBoxBorder, 1.5)); }

// Qt hit-tests with the shape, so the line responds up to 5 units to either side however thin its
// pen is.
QPainterPath MapExitLine::shape() const {
    QPainterPathStroker s;
    s.setWidth(10);
    return s.createStroke(path());
}

MapScene::MapScene(QObject* parent) : QGraphicsScene(parent) {
    // Items come and go one location at a time; no index to keep up.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    setBackgroundBrush(Qt::white);
}

void MapScene::setMapLayout(const MapLayout* layout) {
    m_layout = layout;
    showLevel(m_level);
}

void MapScene::showLevel(int level) {
    m_level = level;
    // clear() deletes the items, so the maps below must be emptied too or they would keep dangling
    // pointers.
    clear();
    m_boxes.clear();
    m_lines.clear();
    m_sources.clear();
    if (!m_layout) return;
    for (const MapLocation& loc : m_layout->locations())
        if (loc.pos.level == level) addBox(loc);
    for (const MapLocation& loc : m_layout->locations())
        if (loc.pos.level == level) addExits(loc);
    setSceneRect(roomRect());
}

// Exits that lead to a changed location are drawn again as well, because their end point or label
// depends on it. If A has an exit to B and B moves, keys is {B} and again becomes {B, A}. The
// sources are gathered first, since removeDrawn takes entries out of m_sources. A key the layout
// no longer has loses its items and gets no new ones.
void MapScene::redraw(const std::vector<std::string>& keys) {
    if (!m_layout) return;
    std::unordered_set<std::string> again;  // locations whose exits are drawn again
    for (const std::string& key : keys) {
        again.insert(key);
        if (auto it = m_sources.find(key); it != m_sources.end())
            again.insert(it->second.begin(), it->second.end());
    }
    for (const std::string& key : keys) {
        if (auto it = m_boxes.find(key); it != m_boxes.end()) {
            // Deleting an item also takes it out of its scene.
            delete it->second;
            m_boxes.erase(it);
        }
        const MapLocation* loc = m_layout->find(key);
        if (loc && loc->pos.level == m_level) addBox(*loc);
    }
    for (const std::string& key : again) removeDrawn(key);
    for (const std::string& key : again)
        if (const MapLocation* loc = m_layout->find(key); loc && loc->pos.level == m_level) addExits(*loc);
    // The rectangle only grows here, so it does not shrink while locations are being moved;
    // showLevel fits it afresh.
    setSceneRect(sceneRect().united(roomRect()));
}

// The old box of this key must be gone already, as the map entry is overwritten. The scene owns
// the new one.
void MapScene::addBox(const MapLocation& location) {
    auto* b = new MapBox(location);
    b->setPos(centreOf(location.pos.x, location.pos.y));
    addItem(b);
    m_boxes[location.key] = b;
}

// Takes away the exits drawn from key and its mark as a source of other locations. What m_sources
// holds under key itself stays, because lines from elsewhere may still lead there. Returning early
// loses nothing: drawExit records a source only together with a line.
void MapScene::removeDrawn(const std::string& key) {
    auto it = m_lines.find(key);
    if (it == m_lines.end()) return;
    for (MapExitLine* line : it->second) delete line;
    m_lines.erase(it);
    for (auto& [target, sources] : m_sources) sources.erase(key);
}

void MapScene::addExits(const MapLocation& location) {
    for (size_t i = 0; i < location.exits.size(); ++i) drawExit(location, location.exits[i], i);
}

void MapScene::drawExit(const MapLocation& from, const MapExit& exit, size_t index) {
    const QPointF c = centreOf(from.pos.x, from.pos.y);
    // Null for a target of another sort, and for a key the layout does not have; both end up as
    // stubs.
    const MapLocation* to = exit.target == ExitTarget::Location ? m_layout->find(exit.targetKey) : nullptr;
    // Recorded for targets on other levels too, so that redraw can renew the level number in the
    // stub's label.
    if (to) m_sources[to->key].insert(from.key);
    auto* line = new MapExitLine(from.key, exit.direction);
    QPainterPath path;
    QPen pen(kLine, 2);
    QColor labelColour = kLine;
    QString label;

    const ExitKind kind = exit.kind();
    // An exit back to its own location becomes a stub, since a line between equal centres would
    // have no length.
    if (to && to->pos.level == m_level && to->key != from.key) {
        // A line between two boxes on this level.
        const QPointF t = centreOf(to->pos.x, to->pos.y);
        const QPointF a = boxEdge(c, t), b = boxEdge(t, c);
        path.moveTo(a);
        path.lineTo(b);
        // Two exits that lead straight back to each other draw over the same stretch, so only a
        // one-way exit needs a head.
        if (exit.oneWay) addArrowHead(path, a, b);
        if (kind == ExitKind::Plain) pen.setStyle(Qt::DashLine);
        if (exit.bent) pen.setColor(kBent);
        // Set after the bent colour, so that dangling wins when both apply.
        if (kind == ExitKind::Dangling) pen.setColor(kDangling);
    } else {
        // A stub in the exit's direction with the name of where it leads.
        const ExitDirection* d =
            exit.direction >= 0 && static_cast<size_t>(exit.direction) < m_layout->directions().exits.size()
                ? &m_layout->directions().exits[static_cast<size_t>(exit.direction)]
                : nullptr;
        QPointF dir(d ? d->dx : 0, d ? d->dy : 0);
        // The index spreads plain links over five slopes: 0 gives x = -0.6, 2 gives 0, 4 gives
        // 0.6, and 5 falls on the first again. No case leaves dir null, which the division by its
        // length relies on.
        if (dir.isNull()) {
            // Up, down and plain links have no step on the level: up to the
            // upper right, down to the lower left, plain links fanned below.
            if (d && d->dlevel > 0)
                dir = {1, -1};
            else if (d && d->dlevel < 0)
                dir = {-1, 1};
            else
                dir = {0.3 * (static_cast<double>(index % 5) - 2), 1};
        }
        dir /= std::hypot(dir.x(), dir.y());
        // Only the direction of the far point matters, as boxEdge scales the distance away.
        const QPointF a = boxEdge(c, c + dir * 1000.0);
        const QPointF b = a + dir * kStub;
        path.moveTo(a);
        path.lineTo(b);
        addArrowHead(path, a, b);
        label = qs(exit.targetName);
        if (exit.target == ExitTarget::Door) label = "^" + label;
        switch (kind) {
            case ExitKind::Dangling:
                pen.setColor(kDangling);
                labelColour = kDangling;
                break;
            case ExitKind::CrossZone:
                pen.setColor(kCrossZone);
                labelColour = kCrossZone;
                break;
            case ExitKind::Door:
                pen.setColor(kDoor);
                labelColour = kDoor;
                break;
            default:
                if (kind == ExitKind::Plain) pen.setStyle(Qt::DashLine);
                if (to && to->pos.level != m_level) label += QString(" (level %1)").arg(to->pos.level);
                break;
        }
        // A child of the line, so removeDrawn deletes the label along with it.
        auto* text = new QGraphicsSimpleTextItem(label, line);
        text->setBrush(labelColour);
        const QRectF r = text->boundingRect();
        // Moves the label so that it lies beyond the arrow tip and off the stub. For dir = (1, 0)
        // it starts 4 units to the right and is centred in height; for a stub to the lower left it
        // is shifted left by its full width and hangs below the tip.
        QPointF at = b + dir * 4.0;
        if (dir.x() < -0.2)
            at.rx() -= r.width();
        else if (std::abs(dir.x()) <= 0.2)
            at.rx() -= r.width() / 2;
        if (dir.y() < -0.2)
            at.ry() -= r.height();
        else if (std::abs(dir.y()) <= 0.2)
            at.ry() -= r.height() / 2;
        text->setPos(at);
    }
    line->setPath(path);
    line->setPen(pen);
    line->setZValue(1);
    line->setToolTip(qs(exit.stat) + ": " + qs(exit.value));
    addItem(line);
    m_lines[from.key].push_back(line);
}

// Null when the location is not drawn on the level shown.
MapBox* MapScene::box(const std::string& key) const {
    auto it = m_boxes.find(key);
    return it == m_boxes.end() ? nullptr : it->second;
}

// The vector is a copy, but its pointers last only until those lines are redrawn or the level is
// shown again.
std::vector<MapExitLine*> MapScene::exitLines(const std::string& key) const {
    auto it = m_lines.find(key);
    return it == m_lines.end() ? std::vector<MapExitLine*>{} : it->second;
}

GridPos MapScene::placeAt(const QPointF& p) const {
    return {static_cast<int>(std::lround(p.x() / CellWidth)),
            static_cast<int>(std::lround(p.y() / CellHeight)), m_level};
}

// An empty level still yields two cells by two around the origin, so callers get a rectangle with
// an area.
QRectF MapScene::drawnRect() const {
    const QRectF r = itemsBoundingRect();
    if (r.isEmpty()) return QRectF(-CellWidth, -CellHeight, 2 * CellWidth, 2 * CellHeight);
    return r.adjusted(-40, -40, 40, 40);
}

// Leaves two free cells on each side of the drawing; an empty level gets six by six.
QRectF MapScene::roomRect() const {
    return drawnRect().adjusted(-2 * CellWidth, -2 * CellHeight, 2 * CellWidth, 2 * CellHeight);
}

}  // namespace kestrane
