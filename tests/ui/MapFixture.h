#pragma once
// A main window over the map tests' configuration, a small zone of
// locations with every kind of exit, and the mouse on the map's view.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "MainWindowFixture.h"
#include "map/MapSideFile.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapView.h"
#include "ui/map/frmZoneMap.h"
#include "zone/Zone.h"

class MapTest : public MainWindowTest {
public:
    MapTest() { writeFile(dir.file("flags/Duskmarrow.kq"), readFile(fixturePath("map/map0.kq"))); }

    // A location as an editor's commit stores it: every field of the
    // configuration, the exits given, the others empty.
    void addLocation(const std::string& key, const std::string& name,
                     const std::map<std::string, std::string>& exits, const std::string& title = "") {
        static const char* const stats[] = {"n", "e", "s", "w", "u", "d", "portal"};
        std::vector<FieldValue> fields{{"Id,0", name}};
        for (const char* s : stats) {
            auto it = exits.find(s);
            fields.push_back({std::string(s) + ",7", it == exits.end() ? "" : it->second});
        }
        fields.push_back({"Title,3", title});
        fields.push_back({"Desc,4", ""});
        ASSERT_TRUE(list(2).insertTop(key, name));
        list(2).setRecordString(key, BuildRecordString(name, fields));
    }
    // An object lying where placement says ("IN_ROOM:yard").
    void addObject(const std::string& key, const std::string& name, const std::string& placement) {
        ASSERT_TRUE(list(1).insertTop(key, name));
        list(1).setRecordString(
            key, BuildRecordString(
                     name, {{"Name,0", name}, {"Desc,3", ""}, {"Location,5", placement}, {"End,0", name}}));
    }
    // yard is the first location the zone lists (at the bottom of its list).
    //   yard:  n hall, e nowhere (dangling), s ^gate (a door: the object gate lies in yard),
    //          w Rocky@moor (another zone)
    //   hall:  s yard, e shed (one way), u attic, portal well (a plain link)
    //   attic: d hall      shed, well: no exits      pond: reached by none
    // The zone is taken in as an opened one is, so the zone check knows it.
    void startWithZone() {
        start();
        addObject("OBJECT_0", "gate", "IN_ROOM:yard");
        list(1).setKeyCounter("1");
        list(1).updateHeader();
        addLocation("LOCATION_0", "yard",
                    {{"n", "hall"}, {"e", "nowhere"}, {"s", "^gate"}, {"w", "Rocky@moor"}}, "The Yard");
        addLocation("LOCATION_1", "hall", {{"s", "yard"}, {"e", "shed"}, {"u", "attic"}, {"portal", "well"}},
                    "Great Hall");
        addLocation("LOCATION_2", "attic", {{"d", "hall"}});
        addLocation("LOCATION_3", "shed", {});
        addLocation("LOCATION_4", "pond", {});
        addLocation("LOCATION_5", "well", {});
        list(2).setKeyCounter("6");
        list(2).updateHeader();
        w->document().replaceZone(std::make_unique<Zone>(std::move(setupZone())));
        enableRecordMenus();
        w->SetMenus(rkObject);
        w->SetMenus(rkLocation);
    }

    frmZoneMap* openMap() {
        act("mnuZoneMap")->trigger();
        flush();
        frmZoneMap* m = w->zoneMap();
        EXPECT_NE(m, nullptr);
        if (!m) return m;
        m->parentWidget()->resize(1400, 1000);
        m->view()->resetTransform();  // one scene unit a pixel
        flush();
        return m;
    }
    MapView* view() { return w->zoneMap()->view(); }
    MapScene* scene() { return w->zoneMap()->scene(); }
    const MapLocation* at(const std::string& key) { return w->zoneMap()->mapLayout().find(key); }
    QPoint pointOf(const std::string& key) {
        view()->centerOn(scene()->box(key));
        return view()->viewportPointOf(key);
    }
    // The field of a location's record.
    std::string field(const std::string& key, const std::string& stat) {
        const RecordEntry* e = list(2).findByKey(key);
        if (!e) return "<no record>";
        for (const std::string& element : RecordElements(e->recordString)) {
            const size_t vs = element.find('\x04');
            if (vs != std::string::npos && element.substr(0, element.find(',')) == stat)
                return element.substr(vs + 1);
        }
        return "<no field>";
    }

    // Presses on one box and lets go at a point of the scene, moving on the
    // way; both ends in view.
    void drag(const std::string& key, const QPointF& sceneTo) {
        QWidget* vp = view()->viewport();
        const QPointF home = scene()->box(key)->scenePos();
        view()->centerOn((home + sceneTo) / 2);
        const QPoint from = view()->mapFromScene(home), to = view()->mapFromScene(sceneTo);
        ASSERT_TRUE(vp->rect().contains(from) && vp->rect().contains(to)) << "the drag does not fit the view";
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, from + QPoint(10, 10));
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    }
    void dragOnto(const std::string& key, const std::string& target) {
        drag(key, scene()->box(target)->scenePos());
    }
    void rightClick(const QPoint& p) {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, p, view()->viewport()->mapToGlobal(p));
        QApplication::sendEvent(view()->viewport(), &ev);
    }
    // A point on the line of an exit, on the viewport.
    QPoint onExit(const std::string& key, int direction) {
        for (MapExitLine* l : scene()->exitLines(key))
            if (l->direction() == direction) {
                const QPainterPath p = l->path();
                const QPointF mid = (p.elementAt(0) + QPointF(p.elementAt(1))) / 2;
                view()->centerOn(mid);
                return view()->mapFromScene(mid);
            }
        ADD_FAILURE() << "no line for exit " << direction << " of " << key;
        return {};
    }

    // Runs f on the pop-up menu the next action opens, once it is up.
    static void whenPopup(std::function<void(QMenu*)> f, int triesLeft = 200) {
        QTimer::singleShot(10, [f, triesLeft] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                menu && menu->isVisible())
                return f(menu);
            if (triesLeft > 0) return whenPopup(f, triesLeft - 1);
            ADD_FAILURE() << "no menu came up";
        });
    }
    // Clicks the action of this name in the pop-up menu the next action
    // opens (in its submenu of that name, when one is given).
    static void choose(const QString& actionName, const QString& submenu = {}) {
        whenPopup([actionName, submenu](QMenu* menu) {
            if (submenu.isEmpty()) return clickIn(menu, actionName);
            auto* sub = menu->findChild<QMenu*>(submenu);
            if (!sub) {
                menu->close();
                ADD_FAILURE() << "no submenu " << submenu.toStdString();
                return;
            }
            menu->setActiveAction(sub->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
            whenPopup([actionName, menu](QMenu* open) {
                if (open == menu) ADD_FAILURE() << "the submenu did not open";
                clickIn(open, actionName);
            });
        });
    }
    static void clickIn(QMenu* menu, const QString& actionName) {
        for (QAction* a : menu->actions())
            if (a->objectName() == actionName) {
                EXPECT_TRUE(a->isEnabled()) << actionName.toStdString() << " is disabled";
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        menu->close();
        ADD_FAILURE() << "no action " << actionName.toStdString();
    }
    // What the menu the next action opens offers: each named action and
    // whether it is enabled; the menu is then closed.
    static void readMenu(std::map<QString, bool>& out) {
        whenPopup([&out](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (!a->objectName().isEmpty()) out[a->objectName()] = a->isEnabled();
            menu->close();
        });
    }
    int direction(const char* stat) { return w->zoneMap()->mapLayout().directions().indexOf(stat); }
};
