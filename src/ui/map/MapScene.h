#pragma once
// The drawing of one level of a zone's map: a box per location (its name
// and title), a line per exit. It draws what a MapLayout says and decides
// nothing; the window keeps the layout and tells the scene what changed.
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QString>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "map/MapLayout.h"

namespace kestrane {

// A location's box.
class MapBox : public QGraphicsRectItem {
public:
    enum { Type = UserType + 1 };
    MapBox(const MapLocation& location, QGraphicsItem* parent = nullptr);
    int type() const override { return Type; }
    const std::string& key() const { return m_key; }
    // Shown as the place an exit dragged onto it would go to.
    void setTargeted(bool on);

private:
    std::string m_key;
    bool m_fixed = false;
};

// One exit, from its location's box to the box it leads to, or a stub with
// the target's name where that box is not on this level.
class MapExitLine : public QGraphicsPathItem {
public:
    enum { Type = UserType + 2 };
    MapExitLine(const std::string& fromKey, int direction) : m_fromKey(fromKey), m_direction(direction) {}
    int type() const override { return Type; }
    const std::string& fromKey() const { return m_fromKey; }
    int direction() const { return m_direction; }
    // A wide band to pick a thin line with the mouse.
    QPainterPath shape() const override;

private:
    std::string m_fromKey;
    int m_direction;
};

class MapScene : public QGraphicsScene {
public:
    // Grid to scene: the centre of a place is (x * CellWidth, y * CellHeight).
    static constexpr double CellWidth = 200;
    static constexpr double CellHeight = 120;
    static constexpr double BoxWidth = 150;
    static constexpr double BoxHeight = 64;

    explicit MapScene(QObject* parent = nullptr);

    // The layout drawn (kept by the caller, who outlives the drawing).
    void setMapLayout(const MapLayout* layout);
    const MapLayout* mapLayout() const { return m_layout; }
    // Draws every location of this level afresh.
    void showLevel(int level);
    int level() const { return m_level; }
    // Draws these locations again (added, changed, moved or removed), with
    // every exit that leads to them; the rest of the drawing stays.
    void redraw(const std::vector<std::string>& keys);

    MapBox* box(const std::string& key) const;
    // The exit lines drawn from this location.
    std::vector<MapExitLine*> exitLines(const std::string& key) const;
    int boxCount() const { return static_cast<int>(m_boxes.size()); }

    static QPointF centreOf(int x, int y) { return {x * CellWidth, y * CellHeight}; }
    // The place whose cell holds this point of the scene (level: the shown one).
    GridPos placeAt(const QPointF& scenePoint) const;
    // The drawn part of the map with a margin, for showing and exporting.
    QRectF drawnRect() const;
    // That with room around it for dragging locations to new places.
    QRectF roomRect() const;

private:
    void addBox(const MapLocation& location);
    void removeDrawn(const std::string& key);
    void addExits(const MapLocation& location);
    void drawExit(const MapLocation& from, const MapExit& exit, size_t index);

    const MapLayout* m_layout = nullptr;
    int m_level = 0;
    std::unordered_map<std::string, MapBox*> m_boxes;
    std::unordered_map<std::string, std::vector<MapExitLine*>> m_lines;  // by the location they start from
    // For each location, the locations whose exits lead to it.
    std::unordered_map<std::string, std::unordered_set<std::string>> m_sources;
};

}  // namespace kestrane
