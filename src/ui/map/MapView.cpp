/*
 * Turns wheel and mouse input on the map into zooming and signals, and edits nothing itself. A
 * left press on a box stores its key, home position and grab offset; each move shifts the box and
 * marks the one under it; the release works out what the drop means, puts the box back through
 * endDrag and then emits. The dragged box is looked up by key on each event instead of being kept
 * as a pointer, so a box that has left the scene during a drag is noticed.
 */
#include "MapView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "MapScene.h"

namespace kestrane {

MapView::MapView(MapScene* scene, QWidget* parent) : QGraphicsView(scene, parent), m_scene(scene) {
    setObjectName("mapView");
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);  // only where no box takes the press
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
}

double MapView::zoom() const { return transform().m11(); }

void MapView::zoomBy(double factor) {
    // The limits apply to the resulting zoom, and a step past them is refused, not clamped: at 7.5
    // a factor of 1.15 would give 8.625, so the zoom stays 7.5.
    const double z = zoom() * factor;
    if (z < 0.05 || z > 8) return;
    scale(factor, factor);
}

void MapView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // An angle delta of 120 multiplies the zoom by 1.15, -120 divides it by the same, so the two
    // cancel out; a finer wheel sending 60 gets about 1.07.
    zoomBy(std::pow(1.15, steps / 120.0));
    event->accept();
}

QPoint MapView::viewportPointOf(const std::string& key) const {
    const MapBox* b = m_scene->box(key);
    return b ? mapFromScene(b->scenePos()) : QPoint();
}

MapBox* MapView::boxAt(const QPoint& viewportPoint, const MapBox* except) const {
    // items() lists the topmost first, and a hit may be a child of a box, hence the climb through
    // the parents. The dragged box lies under the mouse itself, so callers pass it as except to
    // find what is below.
    for (QGraphicsItem* item : items(viewportPoint)) {
        for (QGraphicsItem* i = item; i; i = i->parentItem())
            if (i->type() == MapBox::Type && i != except) return static_cast<MapBox*>(i);
    }
    return nullptr;
}

void MapView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (MapBox* b = boxAt(at)) {
            m_dragKey = b->key();
            m_dragHome = b->pos();
            // Keeps the grabbed point under the mouse: a box at (400, 120) grabbed at (430, 130)
            // has offset (30, 10), and with the mouse at (630, 250) it goes to (600, 240).
            m_dragOffset = mapToScene(at) - b->pos();
            m_pressAt = at;
            m_dragging = false;
            event->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);  // the empty map: pan
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragKey.empty()) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    MapBox* b = m_scene->box(m_dragKey);
    if (!b) return endDrag();
    // The distance counts until the drag has begun; after that, coming back close to the press
    // point is still a drag.
    if (!m_dragging && (at - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    m_dragging = true;
    b->setZValue(10);
    b->setPos(mapToScene(at) - m_dragOffset);
    MapBox* under = boxAt(at, b);
    const std::string underKey = under ? under->key() : std::string();
    if (underKey != m_targetKey) {
        if (MapBox* old = m_scene->box(m_targetKey)) old->setTargeted(false);
        if (under) under->setTargeted(true);
        m_targetKey = underKey;
    }
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragKey.empty() || event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Copied because endDrag clears m_dragKey before the signals go out.
    const std::string key = m_dragKey;
    const bool dragged = m_dragging;
    const QPoint at = event->position().toPoint();
    MapBox* b = m_scene->box(key);
    MapBox* under = b && dragged ? boxAt(at, b) : nullptr;
    const std::string underKey = under ? under->key() : std::string();
    // The drop place follows the box's centre, not the mouse, which may be over a neighbouring
    // cell.
    const GridPos place = m_scene->placeAt(mapToScene(at) - m_dragOffset);
    // Ends the drag before emitting, so a receiver that opens a menu or redraws finds no drag in
    // progress.
    endDrag();
    if (!dragged) return;
    if (!underKey.empty()) {
        Q_EMIT exitRequested(key, underKey, mapToGlobal(at));
        return;
    }
    const MapLocation* loc = m_scene->mapLayout() ? m_scene->mapLayout()->find(key) : nullptr;
    // A drop within the location's own cell emits nothing; the box is already home.
    if (loc && place != loc->pos) Q_EMIT moveRequested(key, place);
}

void MapView::endDrag() {
    if (MapBox* t = m_scene->box(m_targetKey)) t->setTargeted(false);
    if (MapBox* b = m_scene->box(m_dragKey)) {
        // Back home; a move the window accepts draws the box again where it goes.
        b->setPos(m_dragHome);
        b->setZValue(2);
    }
    m_dragKey.clear();
    m_targetKey.clear();
    m_dragging = false;
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (MapBox* b = boxAt(event->position().toPoint())) {
            // Qt sends this event in place of the second press, so the release that follows finds
            // m_dragKey empty and goes to the base class.
            const std::string key = b->key();
            endDrag();
            event->accept();
            Q_EMIT openRequested(key);
            return;
        }
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void MapView::contextMenuEvent(QContextMenuEvent* event) {
    // Down to the first box: a box lying over a line hides it.
    std::vector<std::pair<std::string, int>> exits;
    for (QGraphicsItem* item : items(event->pos())) {
        QGraphicsItem* i = item;
        while (i->parentItem()) i = i->parentItem();
        if (i->type() == MapBox::Type) break;
        if (i->type() == MapExitLine::Type) {
            auto* line = static_cast<MapExitLine*>(i);
            std::pair<std::string, int> e{line->fromKey(), line->direction()};
            // Several child items of one line can be hit at the same point; the climb ends at the
            // same line for each, so it is listed once.
            if (std::find(exits.begin(), exits.end(), e) == exits.end()) exits.push_back(std::move(e));
        }
    }
    if (exits.empty()) return QGraphicsView::contextMenuEvent(event);
    event->accept();
    Q_EMIT exitMenuRequested(exits, event->globalPos());
}

}  // namespace kestrane
