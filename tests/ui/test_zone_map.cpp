// The zone map as the user meets it: Ctrl+G in the Zone menu, the marks of
// each kind of exit, the level selector, the map following the zone, and
// the mouse on it: a double-click opens a location, a drag moves it or
// makes an exit, a right-click removes one; and File > Export Map...
#include <QFile>
#include <QMdiSubWindow>

#include "MapFixture.h"

namespace {

// The line drawn for one exit of a location, or nullptr.
MapExitLine* lineOf(MapScene* s, const std::string& key, int direction) {
    for (MapExitLine* l : s->exitLines(key))
        if (l->direction() == direction) return l;
    return nullptr;
}
QColor penOf(MapScene* s, const std::string& key, int direction) {
    const MapExitLine* l = lineOf(s, key, direction);
    return l ? l->pen().color() : QColor();
}
QString labelOf(MapScene* s, const std::string& key, int direction) {
    if (const MapExitLine* l = lineOf(s, key, direction))
        for (QGraphicsItem* c : l->childItems())
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(c)) return t->text();
    return "<no label>";
}
bool hasArrow(MapScene* s, const std::string& key, int direction) {
    const MapExitLine* l = lineOf(s, key, direction);
    return l && l->path().elementCount() > 2;
}
Qt::PenStyle styleOf(MapScene* s, const std::string& key, int direction) {
    const MapExitLine* l = lineOf(s, key, direction);
    return l ? l->pen().style() : Qt::NoPen;
}

TEST_F(MapTest, CtrlGOpensOneMapInTheZoneMenu) {
    startWithZone();
    QAction* item = act("mnuZoneMap");
    EXPECT_EQ(item->text(), "Zone &Map");
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+G"));
    EXPECT_EQ(item->parent(), w->findChild<QMenu*>("mnuZone"));

    w->activateWindow();
    if (QTest::qWaitForWindowActive(w.get()))
        QTest::keyClick(w.get(), Qt::Key_G, Qt::ControlModifier);
    else
        item->trigger();  // the platform gives no active window for shortcuts
    flush();
    frmZoneMap* map = w->zoneMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->windowTitle(), "Zone Map");
    EXPECT_TRUE(map->isVisible());
    EXPECT_TRUE(act("mnuWindows")->isEnabled());
    // Level 0 holds yard, hall, shed, pond and well; attic is a level up.
    EXPECT_EQ(map->scene()->boxCount(), 5);
    EXPECT_NE(map->scene()->box("LOCATION_0"), nullptr);
    EXPECT_EQ(map->scene()->box("LOCATION_2"), nullptr);

    item->trigger();
    flush();
    EXPECT_EQ(w->zoneMap(), map);
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapTest, EachKindOfExitHasItsMark) {
    startWithZone();
    frmZoneMap* map = openMap();
    MapScene* s = map->scene();
    // hall lies north of yard.
    EXPECT_EQ(at("LOCATION_1")->pos.y, at("LOCATION_0")->pos.y - 1);
    EXPECT_EQ(at("LOCATION_1")->pos.x, at("LOCATION_0")->pos.x);

    const int n = direction("n"), e = direction("e"), so = direction("s"), wst = direction("w"),
              u = direction("u"), portal = direction("portal");
    // Both ways: a plain dark line, no arrow.
    EXPECT_EQ(penOf(s, "LOCATION_0", n), QColor(60, 60, 60));
    EXPECT_FALSE(hasArrow(s, "LOCATION_0", n));
    // One way: an arrow.
    EXPECT_TRUE(hasArrow(s, "LOCATION_1", e));
    EXPECT_EQ(penOf(s, "LOCATION_1", e), QColor(60, 60, 60));
    // Dangling: red, named.
    EXPECT_EQ(penOf(s, "LOCATION_0", e), QColor(210, 0, 0));
    EXPECT_EQ(labelOf(s, "LOCATION_0", e), "nowhere");
    // A door and another zone: stubs with the name.
    EXPECT_EQ(labelOf(s, "LOCATION_0", so), "^gate");
    EXPECT_EQ(penOf(s, "LOCATION_0", so), QColor(140, 40, 170));
    EXPECT_EQ(labelOf(s, "LOCATION_0", wst), "Rocky@moor");
    EXPECT_EQ(penOf(s, "LOCATION_0", wst), QColor(0, 90, 200));
    // Up to another level: a stub that says which.
    EXPECT_EQ(labelOf(s, "LOCATION_1", u), "attic (level 1)");
    // A direction the compass does not know: dashed.
    EXPECT_EQ(styleOf(s, "LOCATION_1", portal), Qt::DashLine);
    // Box texts: name and title.
    QStringList texts;
    for (QGraphicsItem* c : s->box("LOCATION_0")->childItems())
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(c)) texts << t->text();
    EXPECT_EQ(texts, (QStringList{"yard", "The Yard"}));
}

// Red is what the zone check reports, and it follows every change the
// check sees: a door whose object is gone or lies elsewhere, a name no
// location has; what the check does not look at (a location by number)
// is a plain stub.
TEST_F(MapTest, RedExitsAreTheOnesTheZoneCheckReports) {
    startWithZone();
    openMap();
    const QColor red(210, 0, 0), door(140, 40, 170), dark(60, 60, 60);
    const int so = direction("s"), e = direction("e");
    ZoneDocument& doc = w->document();
    EXPECT_EQ(penOf(scene(), "LOCATION_0", so), door);

    // The door object moved to hall: the server would leave the exit out.
    ASSERT_TRUE(doc.setRecordFields(rkObject, "OBJECT_0", {{"Location", ftPlacement, "IN_ROOM:hall"}}).ok());
    flush();
    EXPECT_EQ(penOf(scene(), "LOCATION_0", so), red);
    EXPECT_EQ(labelOf(scene(), "LOCATION_0", so), "^gate");
    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(penOf(scene(), "LOCATION_0", so), door);

    // The door object removed, then brought back.
    w->selectKey(rkObject, "OBJECT_0");
    act("mnuObjects2")->trigger();
    flush();
    ASSERT_EQ(list(1).findByKey("OBJECT_0"), nullptr);
    EXPECT_EQ(penOf(scene(), "LOCATION_0", so), red);
    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(penOf(scene(), "LOCATION_0", so), door);

    // East: from a name nothing has to a location by number, which the
    // check leaves to the server.
    EXPECT_EQ(penOf(scene(), "LOCATION_0", e), red);
    ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_0", {{"e", ftExit, "#1234"}}).ok());
    flush();
    EXPECT_EQ(penOf(scene(), "LOCATION_0", e), dark);
    EXPECT_EQ(labelOf(scene(), "LOCATION_0", e), "#1234");
    // And a name made good by a new location: a line to its box.
    ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_0", {{"e", ftExit, "barn"}}).ok());
    flush();
    EXPECT_EQ(penOf(scene(), "LOCATION_0", e), red);
    w->selectKey(rkLocation, "LOCATION_3");  // a copy of shed, named barn
    p.inputAnswers.push_back("barn");
    act("mnuLocations3")->trigger();
    flush();
    EXPECT_NE(penOf(scene(), "LOCATION_0", e), red);
    EXPECT_EQ(labelOf(scene(), "LOCATION_0", e), "<no label>");
    ASSERT_EQ(messages().size(), 1u);  // the copy's name, and no message
    EXPECT_EQ(messages()[0].kind, PromptRecord::Kind::Input);
}

// With the zone opened from a folder, that folder's zone files are the
// world its room@zone exits are checked against.
TEST_F(MapTest, ExitsToOtherZonesAreRedWhenTheWorldFolderLacksThem) {
    writeFile(dir.file("Zones/moor.zone"), "%zone:moor\n\n%locations\n\nRocky;\nRocky Moor^\n^\n");
    startWithZone();
    // The zone saved as keep into the Zones folder and opened from there.
    w->state().SaveDir = dir.file("Zones");
    ASSERT_TRUE(w->document().commitZoneInformation({{"Name", 0, "keep"}, {"Author", 3, ""}}).ok());
    ASSERT_TRUE(w->document().save(false).ok());
    ASSERT_TRUE(QFile::rename(QString::fromStdString(dir.file("Zones/keep.zonebk")),
                              QString::fromStdString(dir.file("Zones/keep.zone"))));
    ASSERT_TRUE(w->openZoneFile(dir.file("Zones/keep.zone")));
    for (Form1* f : editors()) f->close();  // the zone information editor
    flush();
    p.records.clear();
    const RecordEntry* yard = list(2).findByText("yard");
    ASSERT_NE(yard, nullptr);
    openMap();
    const QColor red(210, 0, 0), blue(0, 90, 200);
    const int wst = direction("w");
    struct Case {
        const char* value;
        QColor pen;
    };
    const Case cases[] = {
        {"Rocky@moor", blue},                // it is there
        {"rocky@MOOR", blue},                // letter case ignored
        {"Bog@moor", red},                   // moor has no Bog
        {"Rocky@fen", red},                  // no zone fen in the folder
        {"pond@keep", QColor(214, 120, 0)},  // this zone's own: a (bent) line to pond
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w->document().setRecordFields(rkLocation, yard->key, {{"w", ftExit, c.value}}).ok());
        flush();
        EXPECT_EQ(penOf(scene(), yard->key, wst), c.pen) << c.value;
    }
    EXPECT_TRUE(messages().empty());
}

// A rename of the zone changes which room@zone exits lead into it.
TEST_F(MapTest, ARenameOfTheZoneRedrawsItsOwnRoomAtZoneExits) {
    startWithZone();
    openMap();
    const int wst = direction("w");
    ZoneDocument& doc = w->document();
    ASSERT_TRUE(doc.setRecordFields(rkLocation, "LOCATION_0", {{"w", ftExit, "pond@keep"}}).ok());
    flush();
    EXPECT_EQ(penOf(scene(), "LOCATION_0", wst), QColor(0, 90, 200));
    EXPECT_EQ(labelOf(scene(), "LOCATION_0", wst), "pond@keep");
    const GridPos pond = at("LOCATION_4")->pos;

    ASSERT_TRUE(doc.commitZoneInformation({{"Name", 0, "Keep"}, {"Author", 3, ""}}).ok());
    flush();
    EXPECT_EQ(labelOf(scene(), "LOCATION_0", wst), "<no label>");  // a line to pond's box
    for (const MapExit& x : at("LOCATION_0")->exits) {
        if (x.direction == wst) {
            EXPECT_EQ(x.targetKey, "LOCATION_4");
        }
    }
    EXPECT_EQ(at("LOCATION_4")->pos, pond);
    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(labelOf(scene(), "LOCATION_0", wst), "pond@keep");
}

TEST_F(MapTest, TheLevelSelectorShowsOneLevelAtATime) {
    startWithZone();
    frmZoneMap* map = openMap();
    QComboBox* level = map->levelSelector();
    EXPECT_EQ(level->objectName(), "cboLevel");
    ASSERT_EQ(level->count(), 2);
    EXPECT_EQ(level->itemText(0), "Level 1");
    EXPECT_EQ(level->itemText(1), "Level 0");
    EXPECT_EQ(level->currentText(), "Level 0");

    level->setFocus();
    QTest::keyClick(level, Qt::Key_Up);  // to Level 1
    flush();
    EXPECT_EQ(level->currentText(), "Level 1");
    EXPECT_EQ(map->scene()->boxCount(), 1);
    EXPECT_NE(map->scene()->box("LOCATION_2"), nullptr);
    EXPECT_EQ(labelOf(map->scene(), "LOCATION_2", direction("d")), "hall (level 0)");
}

TEST_F(MapTest, WheelZoomsAndAnEmptyDragPans) {
    startWithZone();
    openMap();
    const double before = view()->zoom();
    QWheelEvent up(QPointF(50, 50), view()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view()->viewport(), &up);
    EXPECT_NEAR(view()->zoom(), before * 1.15, 1e-9);
    QWheelEvent down(QPointF(50, 50), view()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                     QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view()->viewport(), &down);
    EXPECT_NEAR(view()->zoom(), before * 1.15 / 1.15 / 1.15, 1e-9);

    // Zoomed in enough to scroll, a drag where no box is moves the view.
    view()->zoomBy(4);
    flush();
    const QPointF centre = view()->mapToScene(view()->viewport()->rect().center());
    QPoint empty;
    for (int y = 5; y < view()->viewport()->height() && empty.isNull(); y += 7)
        for (int x = 5; x < view()->viewport()->width(); x += 7)
            if (view()->items(QPoint(x, y)).isEmpty()) {
                empty = QPoint(x, y);
                break;
            }
    ASSERT_FALSE(empty.isNull());
    QWidget* vp = view()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, empty);
    QMouseEvent move(QEvent::MouseMove, QPointF(empty + QPoint(40, 30)),
                     vp->mapToGlobal(QPointF(empty + QPoint(40, 30))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, empty + QPoint(40, 30));
    EXPECT_NE(view()->mapToScene(view()->viewport()->rect().center()), centre);
    EXPECT_EQ(at("LOCATION_0")->fixed, false);  // no location moved
}

TEST_F(MapTest, DoubleClickOpensTheLocationsEditor) {
    startWithZone();
    openMap();
    const int before = static_cast<int>(editors().size());
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, pointOf("LOCATION_1"));
    flush();
    ASSERT_EQ(static_cast<int>(editors().size()), before + 1);
    Form1* f = editors().last();
    EXPECT_EQ(f->tag(), "LOCATION_1");
    EXPECT_EQ(f->windowTitle(), "[Location] hall");
    // A second double-click brings the same editor forward.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, pointOf("LOCATION_1"));
    flush();
    EXPECT_EQ(static_cast<int>(editors().size()), before + 1);
}

TEST_F(MapTest, ADraggedLocationStaysWhereItIsPutAndIsKeptInTheSideFile) {
    startWithZone();
    // A saved zone's side file sits beside it.
    w->state().SaveDir = dir.file("Zones");
    ASSERT_TRUE(w->document().commitZoneInformation({{"Name", 0, "castle"}, {"Author", 3, ""}}).ok());
    openMap();
    const QString undoBefore = act("mnuUndo")->text();
    const GridPos yard = at("LOCATION_0")->pos;
    // Two cells to the west of yard is free.
    const GridPos hall = at("LOCATION_1")->pos;
    drag("LOCATION_0", MapScene::centreOf(yard.x - 2, yard.y));
    flush();
    EXPECT_EQ(at("LOCATION_0")->pos, (GridPos{yard.x - 2, yard.y, yard.level}));
    EXPECT_TRUE(at("LOCATION_0")->fixed);
    EXPECT_EQ(at("LOCATION_1")->pos, hall);  // the rest stays
    EXPECT_EQ(scene()->box("LOCATION_0")->pos(), MapScene::centreOf(yard.x - 2, yard.y));
    // The zone itself did not change: no step to undo.
    EXPECT_EQ(act("mnuUndo")->text(), undoBefore);

    const std::string side = dir.file("Zones/castle.kmap");
    ASSERT_TRUE(fileExists(side));
    EXPECT_EQ(ParseMapSideFile(readFile(side)), (FixedPositions{{"yard", {yard.x - 2, yard.y, yard.level}}}));

    // Opened again, the map puts yard where the builder did.
    w->zoneMap()->close();
    flush();
    openMap();
    EXPECT_EQ(at("LOCATION_0")->pos, (GridPos{yard.x - 2, yard.y, yard.level}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapTest, PlacesChosenBeforeTheZoneHasAFileAreKeptWhenItIsSaved) {
    startWithZone();
    w->state().SaveDir = dir.file("Zones");
    openMap();
    const GridPos yard = at("LOCATION_0")->pos;
    drag("LOCATION_0", MapScene::centreOf(yard.x - 2, yard.y));
    flush();
    ASSERT_TRUE(at("LOCATION_0")->fixed);
    EXPECT_TRUE(messages().empty());  // nowhere to keep them yet, and nothing to say about it

    ASSERT_TRUE(w->document().commitZoneInformation({{"Name", 0, "keep"}, {"Author", 3, ""}}).ok());
    w->enableSaveZone();
    act("mnufile2")->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Save Complete");
    ASSERT_TRUE(fileExists(dir.file("Zones/keep.zonebk")));
    EXPECT_EQ(ParseMapSideFile(readFile(dir.file("Zones/keep.kmap"))),
              (FixedPositions{{"yard", {yard.x - 2, yard.y, yard.level}}}));
}

TEST_F(MapTest, DraggingOntoAnotherLocationMakesTheExitAndTheWayBackAsOneStep) {
    startWithZone();
    openMap();
    // pond is reached by no exit; shed has none. An exit north from pond to shed:
    std::map<QString, bool> offered;
    readMenu(offered);
    dragOnto("LOCATION_4", "LOCATION_3");
    flush();
    // Every direction with a way back, and all of them one way only.
    EXPECT_TRUE(offered.at("mnuMapExit0"));       // n
    EXPECT_EQ(offered.count("mnuMapExit6"), 0u);  // portal has no opposite
    EXPECT_EQ(at("LOCATION_4")->fixed, false);    // not moved: it went back home

    choose(QString("mnuMapExit%1").arg(direction("n")));
    dragOnto("LOCATION_4", "LOCATION_3");
    flush();
    EXPECT_EQ(field("LOCATION_4", "n"), "shed");
    EXPECT_EQ(field("LOCATION_3", "s"), "pond");
    EXPECT_EQ(act("mnuUndo")->text(), "&Undo New Exit pond n");
    ASSERT_NE(scene()->box("LOCATION_4"), nullptr);
    EXPECT_EQ(scene()->exitLines("LOCATION_4").size(), 1u);
    EXPECT_FALSE(hasArrow(scene(), "LOCATION_4", direction("n")));

    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(field("LOCATION_4", "n"), "");
    EXPECT_EQ(field("LOCATION_3", "s"), "");
    EXPECT_FALSE(act("mnuUndo")->isEnabled());
    EXPECT_TRUE(scene()->exitLines("LOCATION_4").empty());
    EXPECT_TRUE(messages().empty());
}

// A way back the other location's record cannot take (its file predates
// the field): the message, and nothing of the exit is left, neither to
// undo nor to redo; Redo still redoes what it did before.
TEST_F(MapTest, AnExitWhoseWayBackIsRefusedLeavesNothingBehind) {
    startWithZone();
    list(2).setRecordString("LOCATION_3", BuildRecordString("shed", {{"Id,0", "shed"},
                                                                     {"n,7", ""},
                                                                     {"e,7", ""},
                                                                     {"w,7", ""},
                                                                     {"u,7", ""},
                                                                     {"d,7", ""},
                                                                     {"portal,7", ""},
                                                                     {"Title,3", ""},
                                                                     {"Desc,4", ""}}));
    openMap();
    ASSERT_TRUE(w->document().setRecordFields(rkLocation, "LOCATION_5", {{"Title", 3, "Deep Well"}}).ok());
    act("mnuUndo")->trigger();
    flush();
    ASSERT_EQ(act("mnuRedo")->text(), "&Redo Edit Location well");

    choose(QString("mnuMapExit%1").arg(direction("n")));
    dragOnto("LOCATION_4", "LOCATION_3");
    flush();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Kestrane");
    EXPECT_EQ(messages()[0].text, "The location shed has no field s to set.");
    EXPECT_EQ(field("LOCATION_4", "n"), "");
    EXPECT_TRUE(scene()->exitLines("LOCATION_4").empty());
    EXPECT_FALSE(act("mnuUndo")->isEnabled());
    EXPECT_EQ(act("mnuRedo")->text(), "&Redo Edit Location well");

    act("mnuRedo")->trigger();
    flush();
    EXPECT_EQ(field("LOCATION_5", "Title"), "Deep Well");
    EXPECT_EQ(field("LOCATION_4", "n"), "");
    EXPECT_FALSE(act("mnuRedo")->isEnabled());
}

TEST_F(MapTest, OneWayAndTakenDirections) {
    startWithZone();
    openMap();
    // From hall to pond: hall's s, e and u are taken; pond's ways back are free.
    std::map<QString, bool> offered;
    readMenu(offered);
    dragOnto("LOCATION_1", "LOCATION_4");
    flush();
    EXPECT_TRUE(offered.at(QString("mnuMapExit%1").arg(direction("n"))));
    EXPECT_FALSE(offered.at(QString("mnuMapExit%1").arg(direction("s"))));
    EXPECT_FALSE(offered.at(QString("mnuMapExit%1").arg(direction("e"))));

    choose(QString("mnuMapOneWay%1").arg(direction("w")), "mnuMapOneWay");
    dragOnto("LOCATION_1", "LOCATION_4");
    flush();
    EXPECT_EQ(field("LOCATION_1", "w"), "pond");
    EXPECT_EQ(field("LOCATION_4", "e"), "");
    EXPECT_TRUE(hasArrow(scene(), "LOCATION_1", direction("w")));
    EXPECT_EQ(act("mnuUndo")->text(), "&Undo New Exit hall w");
}

TEST_F(MapTest, RightClickOnAnExitRemovesItOrBothWays) {
    startWithZone();
    openMap();
    const int n = direction("n"), e = direction("e");
    // One way only: there is no way back to remove.
    std::map<QString, bool> offered;
    readMenu(offered);
    rightClick(onExit("LOCATION_1", e));
    flush();
    EXPECT_TRUE(offered.at("mnuMapRemoveExit0"));
    EXPECT_EQ(offered.count("mnuMapRemoveExit1"), 0u);
    EXPECT_FALSE(offered.at("mnuMapRemoveBoth"));

    // Both ways: the two lines lie on each other, and the menu names each.
    QStringList texts;
    whenPopup([&texts](QMenu* menu) {
        for (QAction* a : menu->actions()) texts << a->text();
        menu->close();
    });
    rightClick(onExit("LOCATION_0", n));
    flush();
    texts.sort();
    EXPECT_EQ(texts,
              (QStringList{"&Remove Exit hall s: yard", "&Remove Exit yard n: hall", "Remove &Both Ways"}));

    choose("mnuMapRemoveBoth");
    rightClick(onExit("LOCATION_0", n));
    flush();
    EXPECT_EQ(field("LOCATION_0", "n"), "");
    EXPECT_EQ(field("LOCATION_1", "s"), "");
    EXPECT_EQ(field("LOCATION_1", "portal"), "well");
    EXPECT_TRUE(act("mnuUndo")->text().startsWith("&Undo Remove Exit "))
        << act("mnuUndo")->text().toStdString();
    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(field("LOCATION_0", "n"), "hall");
    EXPECT_EQ(field("LOCATION_1", "s"), "yard");
    EXPECT_FALSE(act("mnuUndo")->isEnabled());

    // Only yard's way north.
    whenPopup([](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->text() == "&Remove Exit yard n: hall") return clickIn(menu, a->objectName());
        menu->close();
        ADD_FAILURE() << "no item for yard's exit north";
    });
    rightClick(onExit("LOCATION_0", n));
    flush();
    EXPECT_EQ(field("LOCATION_0", "n"), "");
    EXPECT_EQ(field("LOCATION_1", "s"), "yard");
    EXPECT_EQ(act("mnuUndo")->text(), "&Undo Remove Exit yard n");
    // hall's exit south to yard is now one way: drawn with an arrow.
    EXPECT_TRUE(hasArrow(scene(), "LOCATION_1", direction("s")));
}

TEST_F(MapTest, TheMapFollowsCommitsCopiesRemovesAndUndo) {
    startWithZone();
    openMap();
    const GridPos yard = at("LOCATION_0")->pos, hall = at("LOCATION_1")->pos;

    // A commit in the location's editor: yard's east now leads to shed.
    ASSERT_TRUE(w->document().setRecordFields(rkLocation, "LOCATION_0", {{"e", 7, "shed"}}).ok());
    flush();
    // shed lies east of hall, not of yard: a line to it that says so.
    EXPECT_EQ(penOf(scene(), "LOCATION_0", direction("e")), QColor(214, 120, 0));
    EXPECT_EQ(at("LOCATION_0")->pos, yard);
    EXPECT_EQ(at("LOCATION_1")->pos, hall);

    // Remove hall: its box goes, yard's north dangles.
    w->selectKey(rkLocation, "LOCATION_1");
    act("mnuLocations2")->trigger();
    flush();
    EXPECT_EQ(scene()->box("LOCATION_1"), nullptr);
    EXPECT_EQ(penOf(scene(), "LOCATION_0", direction("n")), QColor(210, 0, 0));
    // Undo: back in its place.
    act("mnuUndo")->trigger();
    flush();
    ASSERT_NE(scene()->box("LOCATION_1"), nullptr);
    EXPECT_EQ(at("LOCATION_1")->pos, hall);
    EXPECT_EQ(penOf(scene(), "LOCATION_0", direction("n")), QColor(60, 60, 60));

    // A copy gets a box of its own.
    const int boxes = scene()->boxCount();
    w->selectKey(rkLocation, "LOCATION_3");
    p.inputAnswers.push_back("barn");
    act("mnuLocations3")->trigger();
    flush();
    EXPECT_EQ(scene()->boxCount(), boxes + 1);
    EXPECT_EQ(at("LOCATION_0")->pos, yard);
}

TEST_F(MapTest, ExportMapWritesPngAndSvg) {
    startWithZone();
    QAction* item = act("mnuExportMap");
    EXPECT_EQ(item->text(), "Export Map...");
    EXPECT_EQ(item->parent(), w->findChild<QMenu*>("mnuFile1"));
    QString asked;
    std::string path = dir.file("castle.png");
    const auto saved = mdiMain::exportFileChooser;
    mdiMain::exportFileChooser = [&](QWidget*, const QString& suggested) {
        asked = suggested;
        return QString::fromStdString(path);
    };
    // Without a map window: the map as it would open.
    item->trigger();
    ASSERT_TRUE(fileExists(path));
    EXPECT_EQ(readFile(path).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(w->zoneMap(), nullptr);

    openMap();
    path = dir.file("castle.SVG");
    item->trigger();
    ASSERT_TRUE(fileExists(path));
    const std::string svg = readFile(path);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("<title>Zone Map</title>"), std::string::npos);

    // No extension: a PNG.
    path = dir.file("plain");
    item->trigger();
    EXPECT_TRUE(fileExists(dir.file("plain.png")));
    // Cancel writes nothing.
    path.clear();
    item->trigger();
    EXPECT_TRUE(messages().empty());

    // A folder that is not there: the message says where.
    path = dir.file("missing/map.png");
    item->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Export Map");
    EXPECT_TRUE(messages()[0].text.contains(QString::fromStdString(path)))
        << messages()[0].text.toStdString();
    mdiMain::exportFileChooser = saved;
}

TEST_F(MapTest, ExportOfAZoneWithoutLocations) {
    start();
    const auto saved = mdiMain::exportFileChooser;
    bool asked = false;
    mdiMain::exportFileChooser = [&](QWidget*, const QString&) {
        asked = true;
        return QString();
    };
    act("mnuExportMap")->trigger();
    mdiMain::exportFileChooser = saved;
    EXPECT_FALSE(asked);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Export Map");
    EXPECT_EQ(messages()[0].text, "The zone has no locations to draw.");
}

}  // namespace
