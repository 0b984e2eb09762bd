#pragma once
// The zone map's view: the wheel zooms, a drag on the empty map pans, and
// the mouse works on the drawing: a location dragged to an empty place
// moves there, one dragged onto another location asks for an exit between
// the two, a double-click opens a location, a right-click an exit's menu.
// The view only reports these; the window decides what they do.
#include <QGraphicsView>
#include <QPointF>
#include <string>
#include <utility>
#include <vector>

#include "map/MapLayout.h"

namespace kestrane {

class MapBox;
class MapScene;

class MapView : public QGraphicsView {
    Q_OBJECT
public:
    explicit MapView(MapScene* scene, QWidget* parent = nullptr);
    MapScene* mapScene() const { return m_scene; }
    double zoom() const;
    void zoomBy(double factor);
    // Where a location's box is on the viewport now (for tests and menus).
    QPoint viewportPointOf(const std::string& key) const;

Q_SIGNALS:
    void moveRequested(const std::string& key, const GridPos& pos);
    void exitRequested(const std::string& fromKey, const std::string& toKey, const QPoint& globalPos);
    void openRequested(const std::string& key);
    // The exits under the mouse, topmost first (a two-way exit is two lines
    // on top of each other): each its location's key and direction.
    void exitMenuRequested(const std::vector<std::pair<std::string, int>>& exits, const QPoint& globalPos);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MapBox* boxAt(const QPoint& viewportPoint, const MapBox* except = nullptr) const;
    void endDrag();

    MapScene* m_scene;
    // A location box being dragged.
    std::string m_dragKey;
    QPointF m_dragOffset;  // from the box's centre to the mouse, in scene units
    QPointF m_dragHome;    // the box's place before the drag
    QPoint m_pressAt;
    bool m_dragging = false;
    std::string m_targetKey;  // the box under the dragged one
};

}  // namespace kestrane
