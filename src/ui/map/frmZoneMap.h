#pragma once
// The "Zone Map" window: the zone's locations drawn on a grid by their exit
// directions, one level at a time, and edited there: a location dragged to
// an empty place stays there (kept in the zone's side file), one dragged
// onto another makes an exit between them (and the way back, unless asked
// for one way only) as one undo step, a right-click on an exit removes it,
// a double-click opens the location's editor. It follows the zone: a
// changed, added or removed location is drawn again, the rest stays put.
// The exits drawn red are the ones the zone check reports dangling.
#include <QWidget>
#include <functional>
#include <string>

#include "config/Result.h"
#include "document/ZoneDocument.h"
#include "map/MapLayout.h"

class QComboBox;

namespace kestrane {

class MapHost;
class MapScene;
class MapView;

class frmZoneMap : public QWidget, public ZoneDocumentListener {
    Q_OBJECT
public:
    explicit frmZoneMap(MapHost& host, QWidget* parent = nullptr);
    ~frmZoneMap() override;

    // Reads the configuration's exits and the side file and lays the zone
    // out. False (after the message) when the configuration's locations
    // cannot be read.
    bool SetUp();

    const MapLayout& mapLayout() const { return m_layout; }
    MapScene* scene() const { return m_scene; }
    MapView* view() const { return m_view; }
    QComboBox* levelSelector() const { return m_level; }
    void showLevel(int level);

    // Writes the positions the builder chose into the side file (after a
    // save has put the zone somewhere else). Nothing to write, or no side
    // file yet: nothing happens.
    Status keepPositions();

    // The zone check's index brought up to date: its dangling exits are
    // the ones drawn red.
    void showIndex(const ReferenceIndex& index);

    // ZoneDocumentListener
    void zoneReplaced() override;
    void recordChanged(RecordKind kind, const std::string& key) override;
    void zoneValuesChanged() override;

    // The commands the mouse gives, callable as they are.
    void moveLocation(const std::string& key, const GridPos& pos);
    void addExit(const std::string& fromKey, const std::string& toKey, int direction, bool wayBack);
    void removeExit(const std::string& fromKey, int direction, bool wayBack);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    // Puts the map in view: all of it when it fits, else the first location.
    void frame();
    void fillLevels();
    void askForExit(const std::string& fromKey, const std::string& toKey, const QPoint& globalPos);
    void exitMenu(const std::vector<std::pair<std::string, int>>& exits, const QPoint& globalPos);

    MapHost& m_host;
    MapLayout m_layout;
    MapDirections m_directions;
    MapScene* m_scene = nullptr;
    MapView* m_view = nullptr;
    QComboBox* m_level = nullptr;
    bool m_framed = false;     // put in view since it was laid out
    bool m_layingOut = false;  // an index handed over meanwhile is taken at the end
};

}  // namespace kestrane
