#include "mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>

#include "Prompter.h"
#include "RecordListModel.h"
#include "config/Config.h"
#include "config/ZonesFolder.h"
#include "dialogs/Splash.h"
#include "dialogs/frmFlagFiles.h"
#include "dialogs/frmLoadReport.h"
#include "dialogs/frmLoadZone.h"
#include "editor/Form1.h"
#include "loader/Loader.h"
#include "writer/Writer.h"

namespace {
const QString CRLF = "\r\n";

// "a mobile", "an object", "a location"
QString withArticle(int kind) { return (kind == rkObject ? "an " : "a ") + qs(KindLower(kind)); }

QString newPrompt(int kind) {
    if (kind == rkLocation) return "Please enter the location's room id:";
    return "Please enter the " + qs(KindLower(kind)) + "'s name:";
}
QString newEmptyAnswer(int kind) {
    if (kind == rkLocation) return "You must enter a room id to create a location!";
    return "You must enter a name to create " + withArticle(kind) + "!";
}
QString copyEmptyAnswer(int kind) { return "You must enter a name to create " + withArticle(kind) + "!"; }
QString copyNameTaken(int kind) { return "Sorry, " + withArticle(kind) + " with this name already exists."; }

int autoOption(int kind) { return kind == rkMobile ? optAutoMobile : kind == rkObject ? optAutoObject : optAutoRoomID; }

QString editorCaption(int kind, const std::string& text) { return "[" + qs(KindProper(kind)) + "] " + qs(text); }

const char* const kRecordMenuNames[3] = {"mnuMobile", "mnuObject", "mnuLocation"};
const char* const kRecordItemNames[3] = {"mnuMobiles", "mnuObjects", "mnuLocations"};
const char* const kRecordMenuCaptions[3] = {"&Mobile", "&Object", "&Location"};
const char* const kNewCaptions[3] = {"New &Mobile", "New &Object", "New &Location"};
const char* const kNewShortcuts[3] = {"Ctrl+M", "Ctrl+O", "Ctrl+R"};
}  // namespace

mdiMain::mdiMain(SettingsStore& store, const QString& programDir, QWidget* parent)
    : QMainWindow(parent), m_store(store), m_programDir(programDir), m_zone(std::make_unique<Zone>()) {
    setObjectName("mdiMain");
    setWindowTitle("Kestrane");
    buildPane();
    buildMenus();
    load();
}

mdiMain::~mdiMain() {
    // The models must let go of the lists before the zone goes.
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
    m_picture1->installEventFilter(this);
    row->addWidget(m_picture1);

    m_mdi = new QMdiArea(m_central);
    m_mdi->setObjectName("mdiArea");
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    row->addWidget(m_mdi, 1);
    setCentralWidget(m_central);

    for (int k = 0; k < 3; ++k) {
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
        model->setList(&m_zone->lists[static_cast<size_t>(k)]);
        view->setModel(model);
        m_lists[static_cast<size_t>(k)] = view;
        m_models[static_cast<size_t>(k)] = model;

        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view->header(), &QHeaderView::sectionClicked, this, [this, k] { comSelect_ColumnClick(k); });
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, k](const QModelIndex& current) {
                    if (const RecordEntry* e = m_models[static_cast<size_t>(k)]->entryAt(current.row()))
                        m_zone->lists[static_cast<size_t>(k)].select(e->key);
                });
    }
}

void mdiMain::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile1");
    const char* const fileCaptions[10] = {"&New Zone", "O&pen Zone", "&Save Zone", "Save &As...", "&Close",
                                          "-", nullptr, "&Print Zone", "-", "E&xit"};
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

    QMenu* zoneMenu = bar->addMenu("&Zone");
    zoneMenu->setObjectName("mnuZone");
    m_zoneInfo = zoneMenu->addAction("Edit Zone &Information");
    m_zoneInfo->setObjectName("mnuZones0");
    m_zoneInfo->setShortcut(QKeySequence("Ctrl+I"));
    connect(m_zoneInfo, &QAction::triggered, this, [this] { mnuZones_Click(0); });

    for (int k = 0; k < 3; ++k) {
        QMenu* m = bar->addMenu(kRecordMenuCaptions[k]);
        m->setObjectName(kRecordMenuNames[k]);
        m_recordMenus[static_cast<size_t>(k)] = m;
        const QString kind = qs(KindProper(k));
        const QString captions[4] = {kNewCaptions[k], "&Edit " + kind, "&Remove " + kind, "&Copy " + kind};
        for (int i = 0; i < 4; ++i) {
            QAction* a = m->addAction(captions[i]);
            a->setObjectName(QString("%1%2").arg(kRecordItemNames[k]).arg(i));
            if (i == 0) a->setShortcut(QKeySequence(kNewShortcuts[k]));
            else a->setEnabled(false);
            connect(a, &QAction::triggered, this, [this, k, i] {
                // A disabled menu keeps its items' shortcuts from acting too.
                if (m_recordMenus[static_cast<size_t>(k)]->menuAction()->isEnabled()) recordMenu_Click(k, i);
            });
            m_recordItems[static_cast<size_t>(k)][static_cast<size_t>(i)] = a;
        }
        m->menuAction()->setEnabled(false);
    }

    QMenu* opt = bar->addMenu("&Options");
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
    for (RecordList& l : m_zone->lists) l.setKeyCounter("0");

    const StoredPaths paths = ApplySettings(m_store, m_options, spath(m_programDir));
    m_state.FlagFilePath = paths.FlagFile;
    if (m_state.FlagFilePath.empty())
        m_state.FlagFilePath = spath(QDir(QDir(m_programDir).filePath("flags")).filePath("Duskmarrow.kq"));
    updateFlagCaption();
    m_state.CodeBase = ReadCodeBase(m_ops, m_state.FlagFilePath);
    for (int i = 0; i < kOptionCount; ++i) m_optionItems[static_cast<size_t>(i)]->setChecked(m_options[i]);
    // An installed program's Zones folder is root's: the user's zones go to
    // a folder of their own.
    const std::string userData = UserDataFolder();
    m_state.LoadDir = UsableZonesFolder(paths.LoadDir, spath(m_programDir), userData);
    m_state.SaveDir = UsableZonesFolder(paths.SaveDir, spath(m_programDir), userData);
    layoutLists(pixelsToTwipsY(m_picture1->height()));
    reportSettingsProblem();

    if (m_options[optPromptZone]) mnuZones_Click(0);
}

void mdiMain::reportSettingsProblem() {
    if (m_settingsProblemSaid) return;
    const std::string problem = m_store.problem();
    if (problem.empty()) return;
    m_settingsProblemSaid = true;
    prompter().message(this, "Kestrane", qmsg(problem) + CRLF + "Settings will not be kept.", Prompter::Icon::Warning);
}

void mdiMain::updateFlagCaption() {
    m_defaultFlag->setText("Default Flag File: " + qpath(m_ops.foFSO.GetBaseName(m_state.FlagFilePath)));
}

// ---- layout -------------------------------------------------------------

void mdiMain::layoutLists(int clientHeightTwips) {
    const int h0 = clientHeightTwips / 3;
    const int h1 = clientHeightTwips / 3 - 15;
    const int top0 = 0;
    const int top1 = top0 + h0 + 30;
    const int top2 = top1 + h1 + 30;
    const int left = twipsToPixelsX(60);
    const int width = twipsToPixelsX(2475);
    const int tops[3] = {top0, top1, top2};
    const int heights[3] = {h0, h1, h1};
    for (int k = 0; k < 3; ++k) {
        QTreeView* v = m_lists[static_cast<size_t>(k)];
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
    if (watched == m_picture1 && event->type() == QEvent::Resize && m_lists[2]) {
        if (!isMinimized()) layoutLists(pixelsToTwipsY(m_picture1->height()));
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        QTreeView* v = m_lists[static_cast<size_t>(k)];
        if (!v) continue;  // still being built
        if (watched == v && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                comSelect_KeyPress(k, 13);
                return true;
            }
        } else if (watched == v->viewport()) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                auto* me = static_cast<QMouseEvent*>(event);
                if (me->button() == Qt::LeftButton) {
                    const QModelIndex i = v->indexAt(me->position().toPoint());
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
        if (auto* f = qobject_cast<Form1*>(sw->widget()); f && !f->isHidden()) out << f;
    }
    return out;
}

Form1* mdiMain::findEditor(const QString& caption, const QString& tag) const {
    for (Form1* f : editors())
        if (f->windowTitle() == caption && f->tag() == tag) return f;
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
    connect(form, &QObject::destroyed, sw, [sw] { sw->close(); }, Qt::QueuedConnection);
    sw->show();
    m_mdi->setActiveSubWindow(sw);
}

void mdiMain::raiseEditor(Form1* form) {
    if (auto* sw = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        if (sw->isMinimized()) sw->showNormal();
        m_mdi->setActiveSubWindow(sw);
        sw->raise();
    }
    form->setFocus();
}

void mdiMain::closeAllChildren() {
    for (QMdiSubWindow* sw : m_mdi->subWindowList()) {
        if (Form1* f = qobject_cast<Form1*>(sw->widget())) f->close();
        sw->close();
    }
    if (m_help) m_help->close();
}

int mdiMain::otherWindowCount() const {
    int n = 0;
    for (QMdiSubWindow* sw : m_mdi->subWindowList())
        if (!sw->isHidden()) ++n;
    if (m_help && m_help->isVisible()) ++n;
    return n;
}

void mdiMain::rebuildWindowList() {
    const QList<QAction*> actions = m_windowMenu->actions();
    const qsizetype sep = actions.indexOf(m_windowListSep);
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
        QPointer<QMdiSubWindow> guard(sw);
        connect(a, &QAction::triggered, this, [this, guard] {
            if (guard) m_mdi->setActiveSubWindow(guard);
        });
    }
    m_windowListSep->setVisible(n > 0);
}

// ---- EditorHost ---------------------------------------------------------

void mdiMain::SetMenus(int kind) {
    if (kind < 0 || kind > 2) return;
    const bool any = m_zone->lists[static_cast<size_t>(kind)].count() > 0;
    for (int i = 1; i <= 3; ++i) recordItem(kind, i)->setEnabled(any);
}

void mdiMain::enableRecordMenus() {
    for (QMenu* m : m_recordMenus) m->menuAction()->setEnabled(true);
}

void mdiMain::enableSaveZone() { m_file[2]->setEnabled(true); }

void mdiMain::setCloseAllEnabled(bool enabled) { m_closeAll->setEnabled(enabled); }

// ---- File menu ----------------------------------------------------------

void mdiMain::mnufile_Click(int index) {
    switch (index) {
    case 0: newZone(); break;
    case 1: openZone(); break;
    case 2: saveZone(); break;
    case 9: close(); break;
    default: break;  // Save As, Close and Print Zone have no action
    }
}

void mdiMain::setZone(std::unique_ptr<Zone> zone) {
    for (size_t k = 0; k < 3; ++k) m_models[k]->setList(&zone->lists[k]);
    m_zone = std::move(zone);
}

void mdiMain::newZone() {
    closeAllChildren();
    for (RecordList& l : m_zone->lists) {
        l.clear();
        l.setKeyCounter("0");
        l.resetHeader();
    }
    for (int k = 0; k < 3; ++k) {
        for (int i = 1; i <= 3; ++i) recordItem(k, i)->setEnabled(false);
        m_recordMenus[static_cast<size_t>(k)]->menuAction()->setEnabled(false);
    }
    m_file[2]->setEnabled(false);
    m_zone->ZoneValues.assign(1, std::string());
    m_unsaved = false;
    mnuZones_Click(0);
}

void mdiMain::openZone() {
    {
        frmLoadZone chooser(m_state, m_store, m_programDir, this);
        chooser.exec();
    }
    reportSettingsProblem();
    if (!m_state.LoadConfirmed) return;
    openZoneFile(m_state.ZoneFilePath);
}

bool mdiMain::openZoneFile(const std::string& zoneFilePath) {
    // Read into a zone of its own, so a file that cannot be used leaves the
    // zone being edited (and its editors) exactly as they were.
    auto fresh = std::make_unique<Zone>();
    // A file that never reaches its zone values (no "%mobiles" line, no
    // closed zone block) keeps the ones from before.
    fresh->ZoneValues = m_zone->ZoneValues;
    ParseState parse;
    Result<LoadReport> loaded =
        LoadZone(m_ops, m_state.FlagFilePath, m_state.CodeBase, zoneFilePath, *fresh, parse);
    if (!loaded) {
        prompter().message(this, "Open Zone", qmsg(loaded.error().message), Prompter::Icon::Critical);
        return false;
    }
    closeAllChildren();
    m_parse = parse;
    setZone(std::move(fresh));
    m_unsaved = false;
    enableSaveZone();
    enableRecordMenus();

    mnuZones_Click(0);
    statusBar()->showMessage(LoadSummary(*loaded, zoneFilePath));
    frmLoadReport::ShowFor(this, *loaded, zoneFilePath);
    return true;
}

void mdiMain::saveZone() {
    const WriterOptions options{m_state.CodeBase, m_options[optSaveAsUnix]};
    // The writer sets ZoneFilePath once the name is accepted (also when the
    // write then fails), never to a name that would leave the save folder.
    Result<SaveOutcome> saved =
        SaveZone(m_ops, m_state.FlagFilePath, options, m_state.SaveDir, *m_zone, m_state.ZoneFilePath);
    if (!saved) {
        prompter().message(this, "Save Zone", qmsg(saved.error().message), Prompter::Icon::Critical);
        return;
    }
    m_state.ZoneFilePath = saved->zoneFilePath;
    m_unsaved = false;
    prompter().message(this, "Save Complete", "Save Complete", Prompter::Icon::Information);
}

void mdiMain::closeEvent(QCloseEvent* event) {
    if (m_options[optConfirmExit]) {
        bool pending = m_unsaved;
        for (Form1* f : editors()) pending = pending || f->hasUncommittedEdits();
        if (pending && !prompter().yesNo(this, "Exit Kestrane",
                                         "The zone has changes that have not been saved." + CRLF +
                                             "Exit without saving?",
                                         Prompter::Icon::Question)) {
            event->ignore();
            return;
        }
    }
    if (m_options[optSaveSettingsOnExit]) {
        SaveSettings(m_store, m_options, m_state.FlagFilePath, m_state.LoadDir, m_state.SaveDir);
        reportSettingsProblem();
    }
    closeAllChildren();
    event->accept();
}

// ---- Zone, Options, Window menus ----------------------------------------

void mdiMain::mnuZones_Click(int index) {
    if (index != 0) return;
    if (Form1* open = zoneEditor()) {
        raiseEditor(open);
        return;
    }
    auto* form = new Form1(*this);
    if (!form->SetUp(rkZone, "Zone Properties")) {
        delete form;
        return;
    }
    showEditor(form);
}

void mdiMain::mnuDefaultFlag_Click() {
    if (!prompter().yesNo(this, "Change Config?",
                          "Are you sure you want to change your configuration file?" + CRLF +
                              "All work to this point will be cleared.",
                          Prompter::Icon::None))
        return;
    closeAllChildren();
    {
        frmFlagFiles chooser(QDir(m_programDir).filePath("flags"), m_state.FlagFilePath, this);
        chooser.exec();
    }
    updateFlagCaption();
    m_state.CodeBase = ReadCodeBase(m_ops, m_state.FlagFilePath);
    newZone();
}

void mdiMain::mnuWindows_Click() { closeAllChildren(); }

void mdiMain::mnuOptions_Click(int index) {
    m_options.click(index);
    for (int i = 0; i < kOptionCount; ++i) m_optionItems[static_cast<size_t>(i)]->setChecked(m_options[i]);
}

void mdiMain::mnuOptionSave_Click() {
    SaveSettings(m_store, m_options, m_state.FlagFilePath, m_state.LoadDir, m_state.SaveDir);
    reportSettingsProblem();
}

// ---- record lists and commands ------------------------------------------

const RecordEntry* mdiMain::selectedEntry(int kind) const { return m_zone->lists[static_cast<size_t>(kind)].selected(); }

void mdiMain::selectKey(int kind, const std::string& key) {
    RecordList& list = m_zone->lists[static_cast<size_t>(kind)];
    const size_t pos = list.positionOfKey(key);
    if (pos == 0) return;
    list.select(key);
    QTreeView* v = comSelect(kind);
    const QModelIndex i = listModel(kind)->index(static_cast<int>(pos) - 1, 0);
    v->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

void mdiMain::updateHeader(int kind) { m_zone->lists[static_cast<size_t>(kind)].updateHeader(); }

void mdiMain::comSelect_ColumnClick(int kind) {
    const RecordList& list = m_zone->lists[static_cast<size_t>(kind)];
    if (list.count() == 0) return;
    // With no entry selected there is no key to show.
    if (const RecordEntry* e = selectedEntry(kind))
        prompter().message(this, "Kestrane", qs(e->key), Prompter::Icon::None);
}

void mdiMain::comSelect_DblClick(int kind) {
    RecordList& list = m_zone->lists[static_cast<size_t>(kind)];
    if (list.count() == 0) {
        newRecord(kind);
        return;
    }
    const RecordEntry* e = selectedEntry(kind);
    if (!e) return;  // entries but none chosen: nothing to open
    if (Form1* open = findEditor(editorCaption(kind, e->text), qs(e->key))) {
        raiseEditor(open);
        return;
    }
    const std::vector<std::string> elements = RecordElements(e->recordString);
    const std::string key = e->key;
    comSelect(kind)->scrollTo(listModel(kind)->index(static_cast<int>(list.positionOfKey(key)) - 1, 0));
    auto* form = new Form1(*this);
    form->Edit = -1;
    if (!form->SetUp(kind, qs(key))) {
        delete form;
        return;
    }
    form->SetMudObj(elements);
    showEditor(form);
}

void mdiMain::comSelect_KeyPress(int kind, int keyAscii) {
    if (keyAscii == 13 && m_zone->lists[static_cast<size_t>(kind)].count() > 0) comSelect_DblClick(kind);
}

void mdiMain::comSelect_MouseUp(int kind, Qt::MouseButton button, const QPoint& globalPos) {
    if (button != Qt::RightButton) return;
    QMenu* menu = recordMenu(kind);
    if (m_zone->lists[static_cast<size_t>(kind)].count() == 0) {
        for (int i = 1; i <= 3; ++i) recordItem(kind, i)->setEnabled(false);
    } else {
        menu->menuAction()->setEnabled(true);
        for (int i = 1; i <= 3; ++i) recordItem(kind, i)->setEnabled(true);
    }
    if (menu->menuAction()->isEnabled()) menu->popup(globalPos);
}

bool mdiMain::newKeyTaken(int kind, const std::string& key) const {
    if (m_zone->lists[static_cast<size_t>(kind)].findByKey(key)) return true;
    // A new record not yet committed has its key reserved too.
    for (Form1* f : editors())
        if (f->MeObjTyp == kind && f->Edit == 0 && f->tag() == qs(key)) return true;
    return false;
}

void mdiMain::newRecord(int kind) {
    RecordList& list = m_zone->lists[static_cast<size_t>(kind)];
    std::string key;
    if (m_options[autoOption(kind)]) {
        // Typed keys may have taken a number already; skip past them.
        do key = list.nextAutoKey();
        while (newKeyTaken(kind, key));
    } else {
        const QString answer = prompter().input(this, newPrompt(kind), "New " + qs(KindProper(kind)));
        if (answer.isEmpty()) {
            prompter().message(this, "ERROR", newEmptyAnswer(kind), Prompter::Icon::None);
            return;
        }
        key = ss(answer);
        if (newKeyTaken(kind, key)) {
            prompter().message(this, "ERROR",
                               "Sorry, the name " + answer + " is already used by another " + qs(KindLower(kind)) +
                                   "." + CRLF + "Please enter another name.",
                               Prompter::Icon::None);
            return;
        }
    }
    auto* form = new Form1(*this);
    if (form->SetUp(kind, qs(key))) showEditor(form);
    else delete form;
    updateHeader(kind);
}

void mdiMain::recordMenu_Click(int kind, int index) {
    if (kind < 0 || kind > 2) return;
    RecordList& list = m_zone->lists[static_cast<size_t>(kind)];
    switch (index) {
    case 0: newRecord(kind); break;
    case 1:
        if (kind != rkMobile || list.count() > 0) comSelect_DblClick(kind);
        updateHeader(kind);
        break;
    case 2: {
        if (list.count() == 0) break;
        const RecordEntry* e = selectedEntry(kind);
        if (!e) break;  // nothing chosen, nothing removed
        const std::string key = e->key;
        if (kind == rkMobile)
            if (Form1* open = findEditor(editorCaption(kind, e->text), qs(key))) open->close();
        list.remove(key);
        m_unsaved = true;
        updateHeader(kind);
        break;
    }
    case 3:
        CopyRecord(kind);
        updateHeader(kind);
        break;
    default: break;
    }
}

void mdiMain::CopyRecord(int kind) {
    RecordList& list = m_zone->lists[static_cast<size_t>(kind)];
    if (list.count() == 0) return;
    const RecordEntry* e = selectedEntry(kind);
    if (!e) return;  // nothing chosen to copy
    const std::string sourceKey = e->key;
    const QString answer = prompter().input(this, "Please enter the name of the new " + qs(KindLower(kind)) + ".",
                                            "Copy " + qs(KindProper(kind)));
    if (answer.isEmpty()) {
        prompter().message(this, "ERROR", copyEmptyAnswer(kind), Prompter::Icon::None);
        return;
    }
    const std::string name = ss(answer);
    if (list.findByText(name)) {
        prompter().message(this, qs(KindProper(kind)) + " Exits", copyNameTaken(kind), Prompter::Icon::Information);
        return;
    }
    std::string s = list.findByKey(sourceKey)->recordString;
    const size_t firstSep = s.find(FieldSep);
    const std::string oldName = s.substr(0, firstSep);
    std::string key;
    do key = list.nextAutoKey();
    while (newKeyTaken(kind, key));
    list.insertTop(key, name);

    s = name + (firstSep == std::string::npos ? std::string() : s.substr(firstSep));
    // Only fields whose whole value was the old name take the new one.
    if (!oldName.empty()) {
        const std::string from = std::string(1, ValueSep) + oldName + FieldSep;
        const std::string to = std::string(1, ValueSep) + name + FieldSep;
        std::string out;
        out.reserve(s.size());
        size_t at = 0;
        for (size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size()) {
            out.append(s, at, hit - at);
            out += to;
        }
        out.append(s, at, std::string::npos);
        s = std::move(out);
    }
    list.setRecordString(key, s);
    m_unsaved = true;
    selectKey(kind, key);
    comSelect_DblClick(kind);
}
