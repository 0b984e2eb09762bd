#include "mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <utility>

#include "OutsideFiles.h"
#include "Prompter.h"
#include "RecentZonesMenu.h"
#include "RecordListModel.h"
#include "TextCodec.h"
#include "Twips.h"
#include "config/Config.h"
#include "config/RecentZones.h"
#include "config/ZonesFolder.h"
#include "document/ConfigurationForFile.h"
#include "document/RecordRules.h"
#include "map/MapSideFile.h"
#include "ui/dialogs/Splash.h"
#include "ui/dialogs/frmFlagFiles.h"
#include "ui/dialogs/frmLoadReport.h"
#include "ui/dialogs/frmLoadZone.h"
#include "ui/dialogs/frmZoneCheck.h"
#include "ui/editor/Form1.h"
#include "ui/editor/frmWhereUsed.h"
#include "ui/map/MapExport.h"
#include "ui/map/MapScene.h"
#include "ui/map/frmZoneMap.h"

namespace kestrane {

namespace {
const QString CRLF = "\r\n";

// These arrays are indexed by the record kind, so all five must keep the same order as the kinds 0
// to 2.
const char* const kRecordMenuNames[3] = {"mnuMobile", "mnuObject", "mnuLocation"};
const char* const kRecordItemNames[3] = {"mnuMobiles", "mnuObjects", "mnuLocations"};
const char* const kRecordMenuCaptions[3] = {"&Mobile", "&Object", "&Location"};
const char* const kNewCaptions[3] = {"New &Mobile", "New &Object", "New &Location"};
const char* const kNewShortcuts[3] = {"Ctrl+M", "Ctrl+O", "Ctrl+R"};
}  // namespace

mdiMain::mdiMain(SettingsStore& store, const QString& programDir, QWidget* parent)
    : QMainWindow(parent), m_store(store), m_programDir(programDir) {
    setObjectName("mdiMain");
    setWindowTitle("Kestrane");
    buildPane();
    buildMenus();
    m_doc.addListener(this);
    // load() needs what both builders made: the pane it lays the lists in, the option items it
    // checks and the flag file item it captions. Likewise loadRecentZones() needs the submenu from
    // buildMenus().
    load();
    refreshCheck();
    loadRecentZones();
    setAcceptDrops(true);  // a zone file dropped anywhere on the window opens
}

mdiMain::~mdiMain() {
    // Editors, the map and models let go of the document before it goes.
    m_doc.removeListener(this);
    qDeleteAll(m_mdi->findChildren<Form1*>());
    delete m_map.data();
    // The models are children of the window, so the QObject base deletes them after the window's
    // own members are gone. A model still holding a list then would call setObserver on it from
    // its destructor.
    for (RecordListModel* m : m_models) m->setList(nullptr);
}

void mdiMain::buildPane() {
    m_central = new QWidget(this);
    auto* row = new QHBoxLayout(m_central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_picture1 = new QWidget(m_central);
    m_picture1->setObjectName("Picture1");
    m_picture1->setFixedWidth(twipsToPixelsX(2565));
    // The filter is in place before the lists exist, which is why eventFilter tests m_lists before
    // it lays them out.
    m_picture1->installEventFilter(this);
    row->addWidget(m_picture1);

    m_mdi = new QMdiArea(m_central);
    m_mdi->setObjectName("mdiArea");
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    row->addWidget(m_mdi, 1);
    setCentralWidget(m_central);

    m_problems = new QLabel(this);
    m_problems->setObjectName("lblProblems");
    statusBar()->addPermanentWidget(m_problems);

    for (const RecordKind k : ListKinds) {
        auto* view = new QTreeView(m_picture1);
        view->setObjectName(QString("comSelect%1").arg(k));
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);  // keeps a list of any length cheap to show
        view->setItemsExpandable(false);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->header()->setSectionsClickable(true);
        view->header()->setSortIndicatorShown(false);
        view->header()->setStretchLastSection(true);
        auto* model = new RecordListModel(this);
        model->setList(&m_doc.zone().lists[static_cast<size_t>(k)]);
        // setModel also creates the selection model that the currentChanged connection below hangs
        // on. Setting another model later would lose that connection, so zoneReplaced keeps the
        // model and gives it a new list.
        view->setModel(model);
        m_lists[static_cast<size_t>(k)] = view;
        m_models[static_cast<size_t>(k)] = model;

        // Both are watched because key presses reach the view itself, while mouse events and the
        // resizing that matters here go to its viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view->header(), &QHeaderView::sectionClicked, this, [this, k] { comSelect_ColumnClick(k); });
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, k](const QModelIndex& current) {
                    // When there is no current row, row() is -1, entryAt gives nullptr and the
                    // document keeps its selection.
                    if (const RecordEntry* e = m_models[static_cast<size_t>(k)]->entryAt(current.row()))
                        m_doc.select(k, e->key);
                });
    }
}

void mdiMain::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile1");
    const char* const fileCaptions[10] = {"&New Zone", "O&pen Zone", "&Save Zone",  "Save &As...", "&Close",
                                          "-",         nullptr,      "&Print Zone", "-",           "E&xit"};
    const char* const fileShortcuts[10] = {"Ctrl+N", "Ctrl+P", "Ctrl+S", "Ctrl+A", "", "", "", "", "", ""};
    for (int i = 0; i < 10; ++i) {
        if (!fileCaptions[i]) continue;  // there is no item 6
        QAction* a = nullptr;
        if (QString(fileCaptions[i]) == "-") {
            a = file->addSeparator();
        } else {
            a = file->addAction(fileCaptions[i]);
            if (*fileShortcuts[i]) a->setShortcut(QKeySequence(fileShortcuts[i]));
            connect(a, &QAction::triggered, this, [this, i] { mnufile_Click(i); });
        }
        a->setObjectName(QString("mnufile%1").arg(i));
        m_file[static_cast<size_t>(i)] = a;
    }
    for (int i : {2, 3, 4, 7}) m_file[static_cast<size_t>(i)]->setEnabled(false);
    m_exportMap = new QAction("Export Map...", file);
    m_exportMap->setObjectName("mnuExportMap");
    file->insertAction(m_file[8], m_exportMap);
    connect(m_exportMap, &QAction::triggered, this, [this] { mnuExportMap_Click(); });
    m_recentMenu = new RecentZonesMenu(file);
    m_recentMenu->onChosen = [this](const std::string& path) { recentZone_Click(path); };
    file->insertMenu(m_file[9], m_recentMenu);
    file->insertSeparator(m_file[9])->setObjectName("mnuRecentSep");

    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    m_undo = edit->addAction("&Undo");
    m_undo->setObjectName("mnuUndo");
    m_undo->setShortcut(QKeySequence("Ctrl+Z"));
    connect(m_undo, &QAction::triggered, this, [this] { mnuUndo_Click(); });
    m_redo = edit->addAction("&Redo");
    m_redo->setObjectName("mnuRedo");
    m_redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    connect(m_redo, &QAction::triggered, this, [this] { mnuRedo_Click(); });
    updateUndoItems();

    QMenu* zoneMenu = bar->addMenu("&Zone");
    zoneMenu->setObjectName("mnuZone");
    m_zoneInfo = zoneMenu->addAction("Edit Zone &Information");
    m_zoneInfo->setObjectName("mnuZones0");
    m_zoneInfo->setShortcut(QKeySequence("Ctrl+I"));
    connect(m_zoneInfo, &QAction::triggered, this, [this] { mnuZones_Click(0); });
    m_checkZone = zoneMenu->addAction("Check Zone");
    m_checkZone->setObjectName("mnuZones1");
    m_checkZone->setShortcut(QKeySequence("Ctrl+K"));
    connect(m_checkZone, &QAction::triggered, this, [this] { mnuZones_Click(1); });
    m_zoneMap = zoneMenu->addAction("Zone &Map");
    m_zoneMap->setObjectName("mnuZoneMap");
    m_zoneMap->setShortcut(QKeySequence("Ctrl+G"));
    connect(m_zoneMap, &QAction::triggered, this, [this] { mnuZoneMap_Click(); });

    for (const RecordKind k : ListKinds) {
        QMenu* m = bar->addMenu(kRecordMenuCaptions[k]);
        m->setObjectName(kRecordMenuNames[k]);
        m_recordMenus[static_cast<size_t>(k)] = m;
        const QString kind = qs(KindProper(k));
        const QString captions[4] = {kNewCaptions[k], "&Edit " + kind, "&Remove " + kind, "&Copy " + kind};
        for (int i = 0; i < 4; ++i) {
            QAction* a = m->addAction(captions[i]);
            a->setObjectName(QString("%1%2").arg(kRecordItemNames[k]).arg(i));
            if (i == 0)
                a->setShortcut(QKeySequence(kNewShortcuts[k]));
            else
                a->setEnabled(false);
            connect(a, &QAction::triggered, this, [this, k, i] {
                // A disabled menu keeps its items' shortcuts from acting too.
                if (m_recordMenus[static_cast<size_t>(k)]->menuAction()->isEnabled()) recordMenu_Click(k, i);
            });
            m_recordItems[static_cast<size_t>(k)][static_cast<size_t>(i)] = a;
        }
        // The menu widget itself is switched off, not only its title: a
        // disabled child stays disabled when the main window is enabled again
        // (the splash disables and re-enables it), its title with it.
        m->setEnabled(false);
    }

    // Alt+O belongs to the Object menu.
    QMenu* opt = bar->addMenu("O&ptions");
    opt->setObjectName("mnuOption");
    for (int i = 0; i < kOptionCount; ++i) {
        QAction* a = opt->addAction(OptionCaptions[static_cast<size_t>(i)]);
        a->setObjectName(QString("mnuOptions%1").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { mnuOptions_Click(i); });
        m_optionItems[static_cast<size_t>(i)] = a;
    }
    m_defaultFlag = opt->addAction("Default Flag File");
    m_defaultFlag->setObjectName("mnuDefaultFlag");
    connect(m_defaultFlag, &QAction::triggered, this, [this] { mnuDefaultFlag_Click(); });
    opt->addSeparator()->setObjectName("mnuSaveSep");
    m_optionSave = opt->addAction("Save Settings");
    m_optionSave->setObjectName("mnuOptionSave");
    connect(m_optionSave, &QAction::triggered, this, [this] { mnuOptionSave_Click(); });

    m_windowMenu = bar->addMenu("&Window");
    m_windowMenu->setObjectName("mnuWindow");
    m_closeAll = m_windowMenu->addAction("&Close All");
    m_closeAll->setObjectName("mnuWindows");
    connect(m_closeAll, &QAction::triggered, this, [this] { mnuWindows_Click(); });
    m_windowListSep = m_windowMenu->addSeparator();
    m_windowListSep->setObjectName("mnuWindowListSep");
    m_windowListSep->setVisible(false);
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { rebuildWindowList(); });

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("mnuHelp");
    QAction* disHelp = help->addAction("&Display Help File");
    disHelp->setObjectName("mnuDisHelp");
    connect(disHelp, &QAction::triggered, this, [this] { m_help = ShowHelp(m_programDir); });
    help->addSeparator()->setObjectName("mnuHelpSep0");
    QAction* about = help->addAction("&About Kestrane");
    about->setObjectName("mnuAbout");
    connect(about, &QAction::triggered, this, [this] { ShowSplash(this, m_store, m_programDir); });
}

void mdiMain::load() {
    setMinimumSize(twipsToPixelsX(5325), twipsToPixelsY(7680));
    resize(twipsToPixelsX(11760), twipsToPixelsY(7680));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    const StoredPaths paths = ApplySettings(m_store, m_options, spath(m_programDir));
    std::string flagFile = paths.FlagFile;
    if (flagFile.empty())
        flagFile = spath(QDir(QDir(m_programDir).filePath("flags")).filePath("Duskmarrow.kq"));
    m_doc.setConfiguration(flagFile);
    updateFlagCaption();
    for (int i = 0; i < kOptionCount; ++i) m_optionItems[static_cast<size_t>(i)]->setChecked(m_options[i]);
    // An installed program's Zones folder is root's: the user's zones go to
    // a folder of their own.
    const std::string userData = UserDataFolder();
    state().LoadDir = UsableZonesFolder(paths.LoadDir, spath(m_programDir), userData);
    state().SaveDir = UsableZonesFolder(paths.SaveDir, spath(m_programDir), userData);
    layoutLists(pixelsToTwipsY(m_picture1->height()));
    reportSettingsProblem();
    startRecovery();

    if (m_options[optPromptZone]) mnuZones_Click(0);
}

void mdiMain::reportSettingsProblem() {
    if (m_settingsProblemSaid) return;
    const std::string problem = m_store.problem();
    if (problem.empty()) return;
    m_settingsProblemSaid = true;
    prompter().message(this, "Kestrane", qmsg(problem) + CRLF + "Settings will not be kept.",
                       Prompter::Icon::Warning);
}

void mdiMain::updateFlagCaption() {
    m_defaultFlag->setText("Default Flag File: " +
                           qpath(m_doc.fileOps().foFSO.GetBaseName(state().FlagFilePath)));
}

// ---- layout -------------------------------------------------------------

void mdiMain::layoutLists(int clientHeightTwips) {
    // A height of 7680 gives heights of 2560, 2545 and 2545 and tops at 0, 2590 and 5165, with 30
    // twips between the lists.
    const int h0 = clientHeightTwips / 3;
    const int h1 = clientHeightTwips / 3 - 15;
    const int top0 = 0;
    const int top1 = top0 + h0 + 30;
    const int top2 = top1 + h1 + 30;
    const int left = twipsToPixelsX(60);
    const int width = twipsToPixelsX(2475);
    const int tops[3] = {top0, top1, top2};
    const int heights[3] = {h0, h1, h1};
    for (const RecordKind k : ListKinds) {
        QTreeView* v = m_lists[static_cast<size_t>(k)];
        // Below 45 twips of pane height h1 turns negative, for example 30 / 3 - 15 = -5, and the
        // height is held at 0.
        v->setGeometry(left, twipsToPixelsY(tops[k]), width, std::max(0, twipsToPixelsY(heights[k])));
        v->setColumnWidth(0, v->viewport()->width());
    }
}

void mdiMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (isMinimized()) return;
    // The minimum size already holds the window at 5325 x 7680; a platform
    // that ignores it still gets the window put back.
    const QSize min = minimumSize();
    if (width() < min.width() || height() < min.height())
        resize(std::max(width(), min.width()), std::max(height(), min.height()));
}

bool mdiMain::eventFilter(QObject* watched, QEvent* event) {
    // The pane can be resized before buildPane has made the lists; the last one being there means
    // all three are. Returning false lets the pane handle its own resize too.
    if (watched == m_picture1 && event->type() == QEvent::Resize && m_lists[2]) {
        if (!isMinimized()) layoutLists(pixelsToTwipsY(m_picture1->height()));
        return false;
    }
    for (const RecordKind k : ListKinds) {
        QTreeView* v = m_lists[static_cast<size_t>(k)];
        if (!v) continue;  // still being built
        if (watched == v && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Both Enter keys are passed on as 13 and then swallowed, so the view does not act on
            // them as well.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                comSelect_KeyPress(k, 13);
                return true;
            }
        } else if (watched == v->viewport()) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                auto* me = static_cast<QMouseEvent*>(event);
                if (me->button() == Qt::LeftButton) {
                    const QModelIndex i = v->indexAt(me->position().toPoint());
                    // The row under the pointer becomes current first, since comSelect_DblClick
                    // acts on the selection. A double click on empty space leaves the selection
                    // alone but still goes through, so that an empty list can lead to a new
                    // record.
                    if (i.isValid()) v->setCurrentIndex(i);
                    comSelect_DblClick(k);
                    return true;
                }
            } else if (event->type() == QEvent::MouseButtonRelease) {
                auto* me = static_cast<QMouseEvent*>(event);
                if (me->button() == Qt::RightButton) {
                    comSelect_MouseUp(k, me->button(), me->globalPosition().toPoint());
                    return true;
                }
            } else if (event->type() == QEvent::Resize) {
                // The viewport also narrows when a scroll bar appears, with the view itself
                // unchanged in size, so the column follows the viewport.
                v->setColumnWidth(0, v->viewport()->width());
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- child windows ------------------------------------------------------

QList<Form1*> mdiMain::editors() const {
    QList<Form1*> out;
    for (QMdiSubWindow* sw : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sw->isHidden()) continue;  // closed, not yet deleted
        // The area also holds the map, which is no Form1 and is passed over by the cast.
        if (auto* f = qobject_cast<Form1*>(sw->widget()); f && !f->isHidden()) out << f;
    }
    return out;
}

Form1* mdiMain::findEditor(RecordKind kind, const QString& key) const {
    // The tag holds the record's key. Kind and key are compared together, as the same key may
    // occur in two kinds.
    for (Form1* f : editors())
        if (f->MeObjTyp == kind && f->tag() == key) return f;
    return nullptr;
}

Form1* mdiMain::zoneEditor() const {
    for (Form1* f : editors())
        if (f->MeObjTyp == rkZone) return f;
    return nullptr;
}

void mdiMain::showEditor(Form1* form) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sw = m_mdi->addSubWindow(form);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    // An editor that goes away by itself takes its frame with it. Queued, so
    // a frame that is itself being destroyed (and so deletes the editor) is
    // never touched half-way; the posted call dies with the frame.
    connect(
        form, &QObject::destroyed, sw, [sw] { sw->close(); }, Qt::QueuedConnection);
    // Each editor a title bar's height below and right of the one placed
    // before it, so new editors never hide each other; back to the corner
    // when the next step would leave the area.
    QPoint at(0, 0);
    if (m_lastPlaced && m_lastPlaced != sw && m_lastPlaced->isVisible() && !m_lastPlaced->isMaximized()) {
        const int step = std::max(8, sw->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sw));
        at = m_lastPlaced->pos() + QPoint(step, step);
        const QSize area = m_mdi->viewport()->size();
        if (at.x() + sw->width() > area.width() || at.y() + sw->height() > area.height()) at = QPoint(0, 0);
    }
    sw->move(at);
    m_lastPlaced = sw;
    sw->show();
    m_mdi->setActiveSubWindow(sw);
}

void mdiMain::raiseEditor(Form1* form) {
    // Once shown, the form's parent is its frame. Raising works on that frame, and a minimized one
    // is restored first so the editor can be seen.
    if (auto* sw = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        if (sw->isMinimized()) sw->showNormal();
        m_mdi->setActiveSubWindow(sw);
        sw->raise();
    }
    form->setFocus();
}

void mdiMain::closeAllChildren() {
    for (QMdiSubWindow* sw : m_mdi->subWindowList()) {
        // Editors are closed directly; the map is no Form1 and closes with its frame, because
        // QMdiSubWindow passes a close on to the widget inside.
        if (Form1* f = qobject_cast<Form1*>(sw->widget())) f->close();
        sw->close();
    }
    // (they delete themselves later, so the list stays good while they close)
    for (QWidget* w : toolWindows()) w->close();
}

QList<QWidget*> mdiMain::toolWindows() const {
    QList<QWidget*> out;
    if (m_help) out << m_help;
    if (m_check) out << m_check;
    // Load reports and where-used lists are not kept in members; being direct children of the
    // window is what makes them findable here.
    for (frmLoadReport* r : findChildren<frmLoadReport*>(QString(), Qt::FindDirectChildrenOnly)) out << r;
    for (frmWhereUsed* u : findChildren<frmWhereUsed*>(QString(), Qt::FindDirectChildrenOnly)) out << u;
    return out;
}

int mdiMain::otherWindowCount() const {
    int n = 0;
    // A closed window is hidden at once but deleted later, so counting the visible ones gives the
    // right number in between.
    for (QMdiSubWindow* sw : m_mdi->subWindowList())
        if (!sw->isHidden()) ++n;
    for (const QWidget* w : toolWindows())
        if (w->isVisible()) ++n;
    return n;
}

void mdiMain::rebuildWindowList() {
    const QList<QAction*> actions = m_windowMenu->actions();
    const qsizetype sep = actions.indexOf(m_windowListSep);
    // The list of actions is a copy, so removing them from the menu does not disturb the loop.
    for (qsizetype i = sep + 1; i < actions.size(); ++i) {
        m_windowMenu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    int n = 0;
    for (QMdiSubWindow* sw : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sw->isHidden()) continue;
        ++n;
        QAction* a = m_windowMenu->addAction(QString("&%1 %2").arg(n).arg(sw->windowTitle()));
        a->setObjectName(QString("mnuWindowList%1").arg(n));
        a->setCheckable(true);
        a->setChecked(sw == m_mdi->activeSubWindow());
        // The window may be deleted while its menu item still exists, as items are renewed just
        // when the menu opens. The guard then turns null and the item does nothing.
        QPointer<QMdiSubWindow> guard(sw);
        connect(a, &QAction::triggered, this, [this, guard] {
            if (guard) m_mdi->setActiveSubWindow(guard);
        });
    }
    m_windowListSep->setVisible(n > 0);
}

// ---- EditorHost, ZoneDocumentListener -----------------------------------

void mdiMain::SetMenus(RecordKind kind) {
    // The zone itself has no list and no record menu, so its kind is turned away before it is used
    // as an index.
    if (kind < 0 || kind > 2) return;
    const bool any = zone().lists[static_cast<size_t>(kind)].count() > 0;
    for (int i = 1; i <= 3; ++i) recordItem(kind, i)->setEnabled(any);
}

void mdiMain::enableRecordMenus() {
    for (QMenu* m : m_recordMenus) m->setEnabled(true);
}

void mdiMain::enableSaveZone() { m_file[2]->setEnabled(true); }

void mdiMain::setCloseAllEnabled(bool enabled) { m_closeAll->setEnabled(enabled); }

void mdiMain::zoneReplaced() {
    for (size_t k = 0; k < 3; ++k) m_models[k]->setList(&zone().lists[k]);
    refreshCheck();
}

void mdiMain::historyChanged() {
    updateUndoItems();
    refreshCheck();
}

// ---- references and the zone check --------------------------------------

void mdiMain::showRebuiltIndex(const ReferenceIndex& index) {
    if (m_doc.referenceBuilds() == m_indexShown) return;
    m_indexShown = m_doc.referenceBuilds();
    if (m_map) m_map->showIndex(index);
}

const ReferenceIndex& mdiMain::referenceIndex() {
    const ReferenceIndex& index = m_doc.referencesWithWorld();
    showRebuiltIndex(index);
    return index;
}

const ReferenceConfig& mdiMain::referenceConfig() {
    const ReferenceConfig& config = m_doc.referenceConfig();
    showRebuiltIndex(m_doc.references());
    return config;
}

void mdiMain::refreshCheck() {
    // Kept to the zone itself while nobody asked for the check: the other
    // zone files are read when the check, a rename or a look-up first
    // needs them.
    const ReferenceIndex& index = m_doc.references();
    showRebuiltIndex(index);
    m_problems->setText(ProblemCountText(index.errorCount(), index.noteCount()));
    if (m_check) m_check->showIndex(index);
}

void mdiMain::checkZone() {
    if (!m_check) {
        m_check = new frmZoneCheck(this);
        // Connected together with the creation, so showing the same window again does not add a
        // second connection that would open a problem twice.
        connect(m_check, &frmZoneCheck::problemChosen, this,
                [this](const ZoneProblem& p) { openRecord(p.recordKind, p.key, p.field); });
    }
    referenceIndex();  // with the other zone files, the first time
    // The index is fresh by now, so this just puts it into the window and the status bar.
    refreshCheck();
    m_check->show();
    m_check->raise();
    m_check->activateWindow();
}

void mdiMain::openRecord(RecordKind kind, const std::string& key, size_t field) {
    Form1* form = nullptr;
    if (kind == rkZone) {
        mnuZones_Click(0);
        form = zoneEditor();
    } else if (kind >= rkMobile && kind <= rkLocation) {
        if (!zone().lists[static_cast<size_t>(kind)].findByKey(key)) return;  // gone meanwhile
        // The record is selected first, because openFromList opens whichever one is selected. It
        // raises an editor already open for the record, and findEditor then returns either that
        // one or the new one.
        selectKey(kind, key);
        openFromList(kind, ListOpening::Selected);
        form = findEditor(kind, qs(key));
    }
    // Still null for an unknown kind or when an editor could not be set up.
    if (!form) return;
    activateWindow();
    // SIZE_MAX stands for no particular field.
    if (field != SIZE_MAX) form->selectField(field);
}

// ---- File menu ----------------------------------------------------------

void mdiMain::mnufile_Click(int index) {
    switch (index) {
        case 0:
            newZone();
            break;
        case 1:
            openZone();
            break;
        case 2:
            saveZone();
            break;
        case 9:
            close();
            break;
        default:
            break;  // Save As, Close and Print Zone have no action
    }
}

bool mdiMain::hasPendingWork() const {
    if (m_doc.isModified()) return true;
    // Text typed into an open editor may not have reached the document yet, so an unmodified
    // document alone does not mean there is nothing to lose.
    for (Form1* f : editors())
        if (f->hasUncommittedEdits()) return true;
    return false;
}

bool mdiMain::confirmDiscard(const QString& title) {
    if (!hasPendingWork()) return true;
    return prompter().yesNo(this, title,
                            "The zone has changes that have not been saved." + CRLF + "Discard them?",
                            Prompter::Icon::Question);
}

void mdiMain::newZone() {
    if (!confirmDiscard("New Zone")) return;
    startNewZone();
}

void mdiMain::startNewZone() {
    // Editors go before the document drops the records they were opened on.
    closeAllChildren();
    m_mapZoneFile.clear();
    m_doc.newZone();
    for (const RecordKind k : ListKinds) {
        for (int i = 1; i <= 3; ++i) recordItem(k, i)->setEnabled(false);
        // The record menus stay off until enableRecordMenus() is called; the zone editor opened
        // below comes first.
        m_recordMenus[static_cast<size_t>(k)]->setEnabled(false);
    }
    m_file[2]->setEnabled(false);
    mnuZones_Click(0);
}

void mdiMain::openZone() {
    // The chooser fills in a copy: the file and folder it names become the
    // program's only once the zone has opened, so a file that cannot be
    // opened (or a No to the question) leaves them, and the recovery copy
    // that records them, as they were.
    GlobalState picked = state();
    {
        frmLoadZone chooser(picked, m_store, m_programDir, this);
        chooser.exec();
    }
    reportSettingsProblem();
    state().LoadConfirmed = picked.LoadConfirmed;
    if (!picked.LoadConfirmed) return;
    if (!confirmDiscard("Open Zone")) return;
    if (!openZoneFile(picked.ZoneFilePath)) return;
    state().LoadDir = picked.LoadDir;
}

bool mdiMain::openZoneFile(const std::string& zoneFilePath, const std::string& flagFilePath) {
    const std::string before = state().FlagFilePath;
    Result<LoadReport> loaded = flagFilePath.empty()
                                    ? m_doc.open(zoneFilePath)
                                    : m_doc.openWithConfiguration(zoneFilePath, flagFilePath);
    if (!loaded) {
        ShowError(this, loaded.error());
        return false;
    }
    closeAllChildren();
    m_mapZoneFile = zoneFilePath;
    enableSaveZone();
    enableRecordMenus();
    rememberRecentZone(zoneFilePath);

    mnuZones_Click(0);
    QString summary = LoadSummary(*loaded, zoneFilePath);
    if (state().FlagFilePath != before) {
        updateFlagCaption();
        const Dialect& d = m_doc.editingDialect();
        summary += "; configuration switched to " +
                   qpath(m_doc.fileOps().foFSO.GetBaseName(state().FlagFilePath)) + ", which reads \"" +
                   qs(d.extension()) + "\" files";
    }
    statusBar()->showMessage(summary);
    frmLoadReport::ShowFor(this, *loaded, zoneFilePath);
    return true;
}

bool mdiMain::openZoneFromFile(const std::string& zoneFilePath) {
    const std::string flags = spath(QDir(m_programDir).filePath("flags"));
    const Result<ConfigurationChoice> choice =
        ConfigurationForFile(m_doc.fileOps(), zoneFilePath, state().FlagFilePath, state().CodeBase, flags);
    // The configuration is settled before the question about unsaved work, so a file with no
    // usable one does not make the user answer it.
    if (!choice) {
        ShowError(this, choice.error());
        return false;
    }
    if (!confirmDiscard("Open Zone")) return false;
    if (!openZoneFile(zoneFilePath, choice->flagFile)) return false;
    // The chooser starts where this file is, next time, as after Open Zone.
    state().LoadDir = spath(QFileInfo(qpath(zoneFilePath)).absolutePath());
    return true;
}

void mdiMain::openFiles(const QStringList& files) {
    if (files.isEmpty()) return;
    if (files.size() > 1) {
        QString list;
        for (const QString& f : files) list += CRLF + QDir::toNativeSeparators(f);
        prompter().message(
            this, "Open Zone",
            "Kestrane edits one zone at a time, so only the first of these files is opened:" + list,
            Prompter::Icon::Information);
    }
    openZoneFromFile(spath(files.first()));
}

void mdiMain::openAtStart(const QStringList& files) {
    m_startFiles = files;
    openStartFilesWhenReady();
}

void mdiMain::openStartFilesWhenReady() {
    // Behind the splash the window is disabled: the file opens once the
    // user can see what it brings (its zone editor, its load report).
    if ((m_startFiles.isEmpty() && !m_recoveryAtStart) || !isVisible() || !isEnabled()) return;
    // Emptied as they are taken: showEvent, changeEvent and openAtStart all come here, and the
    // later calls must find nothing left to open.
    const QStringList files = std::exchange(m_startFiles, {});
    const bool recover = std::exchange(m_recoveryAtStart, false);
    // The delay of 0 lets the show or enable event finish before a dialog may open. With the
    // window as context, the call is dropped if the window is deleted first.
    QTimer::singleShot(0, this, [this, files, recover] {
        // Changes a crash left behind first: a file opened after them asks
        // before it replaces them.
        if (recover) offerRecovery();
        if (!files.isEmpty()) openFiles(files);
    });
}

void mdiMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    openStartFilesWhenReady();
}

void mdiMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Without the splash the show event is enough; behind it the window is shown or enabled in
    // steps, and the file waits for the step that completes both.
    if (event->type() == QEvent::EnabledChange) openStartFilesWhenReady();
}

void mdiMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void mdiMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void mdiMain::dropEvent(QDropEvent* event) {
    // The paths are copied out now, because the drag's data is not to be used once the event is
    // over.
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    // After the drop has ended: the file manager that started the drag is
    // not kept waiting while a question about unsaved work is open.
    QTimer::singleShot(0, this, [this, files] { openFiles(files); });
}

// ---- Recent Zones -------------------------------------------------------

void mdiMain::loadRecentZones() { m_recentMenu->setZones(ReadRecentZones(m_store)); }

void mdiMain::rememberRecentZone(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty()) return;
    // A relative path means something just in the folder this run was started from, so
    // "castle.zone" is stored with its full path for later runs.
    if (absolute[0] != '/') absolute = spath(QFileInfo(qpath(path)).absoluteFilePath());
    // Read again first: another Kestrane may have opened zones meanwhile.
    keepRecentZones(WithRecentZone(ReadRecentZones(m_store), absolute));
}

void mdiMain::forgetRecentZone(const std::string& path) {
    keepRecentZones(WithoutRecentZone(ReadRecentZones(m_store), path));
}

void mdiMain::keepRecentZones(const std::vector<std::string>& paths) {
    // The store and the menu are given the same list, so the numbers in the menu match what the
    // next start will read.
    WriteRecentZones(m_store, paths);
    m_recentMenu->setZones(paths);
    reportSettingsProblem();
}

void mdiMain::recentZone_Click(const std::string& path) {
    if (!QFileInfo::exists(qpath(path))) {
        forgetRecentZone(path);
        prompter().message(this, "Recent Zones",
                           "The zone file \"" + QDir::toNativeSeparators(qpath(path)) +
                               "\" no longer exists." + CRLF + "It has been removed from Recent Zones.",
                           Prompter::Icon::Warning);
        return;
    }
    openZoneFromFile(path);
}

void mdiMain::saveZone() {
    // The questions are asked one by one, and the first "no" gives up the save before anything is
    // written.
    for (const SaveQuestion& q : m_doc.questionsBeforeSave())
        if (!prompter().yesNo(this, qs(q.title), qmsg(q.text), Prompter::Icon::Question)) return;
    Result<SaveOutcome> saved = m_doc.save(m_options[optSaveAsUnix]);
    if (!saved) {
        ShowError(this, saved.error());
        return;
    }
    // The map's positions go with the zone to where it now is.
    m_mapZoneFile = state().ZoneFilePath;
    if (m_map) {
        const Status kept = m_map->keepPositions();
        // A map that cannot be kept is reported, but the zone is already written, so the rest of a
        // successful save still follows.
        if (!kept) ShowError(this, kept.error(), "Zone Map");
    }
    rememberRecentZone(saved->writtenPath);
    prompter().message(this, "Save Complete", "Save Complete", Prompter::Icon::Information);
}

void mdiMain::closeEvent(QCloseEvent* event) {
    // The question comes before anything else, so staying in the program writes no settings,
    // closes no window and leaves the recovery data in place. With the option off, the window
    // closes without asking.
    if (m_options[optConfirmExit] && !confirmDiscard("Exit Kestrane")) {
        event->ignore();
        return;
    }
    if (m_options[optSaveSettingsOnExit]) {
        SaveSettings(m_store, m_options, state().FlagFilePath, state().LoadDir, state().SaveDir);
        reportSettingsProblem();
    }
    closeAllChildren();
    // Closed properly: nothing to offer at the next start.
    if (m_recovery) m_recovery->discard();
    event->accept();
}

// ---- Edit menu ----------------------------------------------------------

void mdiMain::updateUndoItems() {
    m_undo->setEnabled(m_doc.canUndo());
    m_undo->setText(m_doc.canUndo() ? "&Undo " + qs(m_doc.undoText()) : QString("&Undo"));
    m_redo->setEnabled(m_doc.canRedo());
    m_redo->setText(m_doc.canRedo() ? "&Redo " + qs(m_doc.redoText()) : QString("&Redo"));
}

void mdiMain::mnuUndo_Click() { showStep(m_doc.undo()); }

void mdiMain::mnuRedo_Click() { showStep(m_doc.redo()); }

void mdiMain::showStep(const std::optional<StepTarget>& target) {
    // No target means there was no step to take; a step on the zone itself has no list row to
    // show.
    if (!target || target->kind < 0 || target->kind > 2) return;
    // The record the step brought back is the one selected and in view.
    SetMenus(target->kind);
    // If the step took the record away, as when undoing a new one, its key is not found and the
    // selection is left as it is.
    selectKey(target->kind, target->key);
}

// ---- Zone, Options, Window menus ----------------------------------------

void mdiMain::mnuZones_Click(int index) {
    if (index == 1) {
        checkZone();
        return;
    }
    if (index != 0) return;
    // One zone editor at a time: a second request brings the open one forward.
    if (Form1* open = zoneEditor()) {
        raiseEditor(open);
        return;
    }
    auto* form = new Form1(*this);
    if (!form->SetUp(rkZone, "Zone Properties")) {
        // A form that could not be set up has no frame yet and nobody else to own it, so it is
        // deleted here. The same holds for the other editors and the map.
        delete form;
        return;
    }
    showEditor(form);
}

frmZoneMap* mdiMain::zoneMap() const { return m_map; }

std::string mdiMain::mapSideFile() {
    // The file the zone was opened from or last saved to decides. A new zone has none yet, so the
    // place it would be saved to is used.
    return MapSideFilePath(m_mapZoneFile.empty() ? m_doc.saveTarget() : m_mapZoneFile);
}

void mdiMain::mnuZoneMap_Click() {
    if (m_map) {
        if (auto* sw = qobject_cast<QMdiSubWindow*>(m_map->parentWidget())) {
            if (sw->isMinimized()) sw->showNormal();
            m_mdi->setActiveSubWindow(sw);
            sw->raise();
        }
        return;
    }
    auto* map = new frmZoneMap(*this);
    if (!map->SetUp()) {
        delete map;
        return;
    }
    m_map = map;
    map->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sw = m_mdi->addSubWindow(map);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        map, &QObject::destroyed, sw, [sw] { sw->close(); }, Qt::QueuedConnection);
    connect(
        map, &QObject::destroyed, this, [this] { setCloseAllEnabled(otherWindowCount() > 0); },
        Qt::QueuedConnection);
    const QSize area = m_mdi->viewport()->size();
    sw->resize(std::max(320, area.width() * 9 / 10), std::max(240, area.height() * 9 / 10));
    sw->move(0, 0);
    sw->show();
    m_mdi->setActiveSubWindow(sw);
    setCloseAllEnabled(true);
}

mdiMain::ExportFileChooser mdiMain::exportFileChooser = [](QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, "Export Map", suggested,
                                        "PNG picture (*.png);;SVG drawing (*.svg)");
};

void mdiMain::mnuExportMap_Click() {
    if (zone().lists[static_cast<size_t>(rkLocation)].count() == 0) {
        prompter().message(this, "Export Map", "The zone has no locations to draw.",
                           Prompter::Icon::Information);
        return;
    }
    // The open map as it is shown, or else the zone's map as it would open.
    std::unique_ptr<frmZoneMap> unseen;
    frmZoneMap* map = m_map;
    if (!map) {
        unseen = std::make_unique<frmZoneMap>(*this);
        if (!unseen->SetUp()) return;
        map = unseen.get();
    }
    const std::string side = mapSideFile();
    QString suggested = side.empty() ? qpath(state().SaveDir) + "/map.png" : qpath(side);
    if (suggested.endsWith(".kmap")) suggested = suggested.left(suggested.size() - 5) + ".png";
    QString path = exportFileChooser(this, suggested);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += ".png";
    const Status written = ExportMapPicture(*map->scene(), map->scene()->drawnRect(), spath(path));
    if (!written) {
        ShowError(this, written.error(), "Export Map");
        return;
    }
    statusBar()->showMessage("Map written to " + path);
}

void mdiMain::mnuDefaultFlag_Click() {
    if (!prompter().yesNo(this, "Change Config?",
                          "Are you sure you want to change your configuration file?" + CRLF +
                              "All work to this point will be cleared.",
                          Prompter::Icon::None))
        return;
    // The first question is about changing the configuration at all; this one appears just when
    // there is unsaved work.
    if (!confirmDiscard("Change Config?")) return;
    closeAllChildren();
    std::string flagFile = state().FlagFilePath;
    {
        frmFlagFiles chooser(QDir(m_programDir).filePath("flags"), flagFile, this);
        chooser.exec();
    }
    // What the chooser's exec() returned is not looked at: flagFile is applied as it stands and a
    // new zone begins, even if the file is the same as before.
    m_doc.setConfiguration(flagFile);
    updateFlagCaption();
    startNewZone();
}

void mdiMain::mnuWindows_Click() { closeAllChildren(); }

void mdiMain::mnuOptions_Click(int index) {
    m_options.click(index);
    // All items are set from m_options again, since a checkable item has already flipped itself
    // when clicked and one click may change other options too.
    for (int i = 0; i < kOptionCount; ++i) m_optionItems[static_cast<size_t>(i)]->setChecked(m_options[i]);
}

void mdiMain::mnuOptionSave_Click() {
    SaveSettings(m_store, m_options, state().FlagFilePath, state().LoadDir, state().SaveDir);
    reportSettingsProblem();
}

// ---- record lists and commands ------------------------------------------

const RecordEntry* mdiMain::selectedEntry(RecordKind kind) const {
    return zone().lists[static_cast<size_t>(kind)].selected();
}

void mdiMain::selectKey(RecordKind kind, const std::string& key) {
    const size_t pos = zone().lists[static_cast<size_t>(kind)].positionOfKey(key);
    // Positions start at 1, and 0 means the key is not in the list.
    if (pos == 0) return;
    m_doc.select(kind, key);
    QTreeView* v = comSelect(kind);
    const QModelIndex i = listModel(kind)->index(static_cast<int>(pos) - 1, 0);
    // This fires currentChanged, whose handler selects the same key in the document once more.
    v->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    v->scrollTo(i);
}

void mdiMain::comSelect_ColumnClick(RecordKind kind) {
    if (zone().lists[static_cast<size_t>(kind)].count() == 0) return;
    // With no entry selected there is no key to show.
    if (const RecordEntry* e = selectedEntry(kind))
        prompter().message(this, "Kestrane", qs(e->key), Prompter::Icon::None);
}

void mdiMain::comSelect_DblClick(RecordKind kind) {
    openFromList(kind, DoubleClickOpening(zone().lists[static_cast<size_t>(kind)].count()));
}

void mdiMain::openFromList(RecordKind kind, ListOpening how) {
    if (how == ListOpening::NewRecord) {
        newRecord(kind);
        return;
    }
    if (how != ListOpening::Selected) return;
    const RecordList& list = zone().lists[static_cast<size_t>(kind)];
    const RecordEntry* e = selectedEntry(kind);
    if (!e) return;  // entries but none chosen: nothing to open
    if (Form1* open = findEditor(kind, qs(e->key))) {
        raiseEditor(open);
        return;
    }
    // The elements and the key are copied while e is known to point at the entry; from here on the
    // code no longer depends on the list staying unchanged.
    const std::vector<std::string> elements = RecordElements(e->recordString);
    const std::string key = e->key;
    comSelect(kind)->scrollTo(listModel(kind)->index(static_cast<int>(list.positionOfKey(key)) - 1, 0));
    auto* form = new Form1(*this);
    // Sets this editor apart from one opened by newRecord: keyHeldByEditor counts those whose Edit
    // is 0, meaning records not yet in the list.
    form->Edit = -1;
    if (!form->SetUp(kind, qs(key))) {
        delete form;
        return;
    }
    form->SetMudObj(elements);
    showEditor(form);
}

void mdiMain::comSelect_KeyPress(RecordKind kind, int keyAscii) {
    if (keyAscii == 13) openFromList(kind, EnterOpening(zone().lists[static_cast<size_t>(kind)].count()));
}

void mdiMain::comSelect_MouseUp(RecordKind kind, Qt::MouseButton button, const QPoint& globalPos) {
    if (button != Qt::RightButton) return;
    QMenu* menu = recordMenu(kind);
    if (zone().lists[static_cast<size_t>(kind)].count() == 0) {
        // With an empty list the menu is not switched on here; if it is already on, it pops up
        // offering New alone.
        for (int i = 1; i <= 3; ++i) recordItem(kind, i)->setEnabled(false);
    } else {
        menu->setEnabled(true);
        for (int i = 1; i <= 3; ++i) recordItem(kind, i)->setEnabled(true);
    }
    if (menu->menuAction()->isEnabled()) menu->popup(globalPos);
}

// A new record's key is not in the list until its editor hands it over, so two open editors could
// otherwise be given the same key. newRecord and CopyRecord pass this test to the document.
bool mdiMain::keyHeldByEditor(RecordKind kind, const std::string& key) const {
    for (Form1* f : editors())
        if (f->MeObjTyp == kind && f->Edit == 0 && f->tag() == qs(key)) return true;
    return false;
}

QString mdiMain::newEditorCaption(RecordKind kind) const {
    std::vector<std::string> captions;
    for (Form1* f : editors())
        if (f->MeObjTyp == kind) captions.push_back(ss(f->windowTitle()));
    return qs(NewEditorCaption(kind, captions));
}

void mdiMain::newRecord(RecordKind kind) {
    const bool automatic = m_options[AutoKeyOption(kind)];
    std::string typed;
    // With automatic keys nothing is asked and typed stays empty.
    if (!automatic) typed = ss(prompter().input(this, qs(NewRecordPrompt(kind)), qs(NewRecordTitle(kind))));
    const Result<std::string> key = m_doc.newRecordKey(
        kind, automatic, typed, [this, kind](const std::string& k) { return keyHeldByEditor(kind, k); });
    if (!key) {
        ShowError(this, key.error());
        return;
    }
    auto* form = new Form1(*this);
    const QString caption = newEditorCaption(kind);
    if (!form->SetUp(kind, qs(*key))) {
        delete form;
        return;
    }
    // Set after SetUp, so the numbered caption is the one that stays.
    form->setWindowTitle(caption);
    showEditor(form);
}

void mdiMain::recordMenu_Click(RecordKind kind, int index) {
    if (kind < 0 || kind > 2) return;
    const RecordList& list = zone().lists[static_cast<size_t>(kind)];
    switch (index) {
        case 0:
            newRecord(kind);
            break;
        case 1:
            openFromList(kind, EditMenuOpening(kind, list.count()));
            break;
        case 2: {
            if (list.count() == 0) break;
            const RecordEntry* e = selectedEntry(kind);
            if (!e) break;  // nothing chosen, nothing removed
            const std::string key = e->key;
            if (RemovalClosesEditor(kind))
                if (Form1* open = findEditor(kind, qs(key))) open->close();
            const Status removed = m_doc.removeRecord(kind, key);
            if (!removed) ShowError(this, removed.error());
            break;
        }
        case 3:
            CopyRecord(kind);
            break;
        default:
            break;
    }
}

void mdiMain::CopyRecord(RecordKind kind) {
    if (zone().lists[static_cast<size_t>(kind)].count() == 0) return;
    const RecordEntry* e = selectedEntry(kind);
    if (!e) return;  // nothing chosen to copy
    // The source is fixed before the prompt opens, so the copy is made from the record that was
    // selected when the command was given.
    const std::string sourceKey = e->key;
    const QString answer = prompter().input(this, qs(CopyPrompt(kind)), qs(CopyTitle(kind)));
    const Result<std::string> key =
        m_doc.copyRecord(kind, sourceKey, ss(answer), m_options,
                         [this, kind](const std::string& k) { return keyHeldByEditor(kind, k); });
    if (!key) {
        ShowError(this, key.error());
        return;
    }
    // The copy is selected first, so the opening that follows, the same as for a double click,
    // acts on it and not on the source.
    selectKey(kind, *key);
    comSelect_DblClick(kind);
}

}  // namespace kestrane
