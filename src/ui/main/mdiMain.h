#pragma once
// The main window: the three record lists on the left, record editors as
// child windows on the right, and the menus that reach every command.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "config/Settings.h"
#include "document/RecordRules.h"
#include "document/ZoneDocument.h"
#include "document/ZoneRecovery.h"
#include "ui/dialogs/frmZoneCheck.h"
#include "ui/editor/EditorHost.h"
#include "ui/map/MapHost.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QTreeView;

namespace kestrane {

class Form1;
class RecordListModel;
class frmZoneMap;
class RecentZonesMenu;

class mdiMain : public QMainWindow, public EditorHost, public MapHost, public ZoneDocumentListener {
    Q_OBJECT
public:
    mdiMain(SettingsStore& store, const QString& programDir, QWidget* parent = nullptr);
    ~mdiMain() override;

    const Zone& zone() const { return m_doc.zone(); }
    GlobalState& state() { return m_doc.state(); }

    // EditorHost
    ZoneDocument& document() override { return m_doc; }
    const Options& options() const override { return m_options; }
    QWidget* mainWidget() override { return this; }
    void SetMenus(RecordKind kind) override;
    void enableRecordMenus() override;
    void enableSaveZone() override;
    void setCloseAllEnabled(bool enabled) override;
    int otherWindowCount() const override;
    // The document's index, built again when the zone has changed since;
    // asking for it reads the other zone files of the zone's folder the
    // first time, and again once one of them has changed on disk.
    const ReferenceIndex& referenceIndex() override;
    const ReferenceConfig& referenceConfig() override;
    // (also the map's: a double-click on a location)
    void openRecord(RecordKind kind, const std::string& key, size_t field) override;

    // MapHost
    std::string mapSideFile() override;

    // ZoneDocumentListener
    void zoneReplaced() override;
    void historyChanged() override;

    // Commands, as the menus run them.
    void mnufile_Click(int index);
    // 0 "Edit Zone &Information", 1 "Check Zone".
    void mnuZones_Click(int index);
    // Zone > Zone Map: open or raise the map.
    void mnuZoneMap_Click();
    // File > Export Map...: the map as a picture.
    void mnuExportMap_Click();
    frmZoneMap* zoneMap() const;
    // Asks for the picture file Export Map writes (suggested: a name to
    // start from); "" for Cancel. Tests replace it.
    using ExportFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
    static ExportFileChooser exportFileChooser;
    void mnuDefaultFlag_Click();
    void mnuWindows_Click();
    void mnuOptions_Click(int index);
    void mnuOptionSave_Click();
    // Edit menu: undo and redo the document's last step.
    void mnuUndo_Click();
    void mnuRedo_Click();
    void recordMenu_Click(RecordKind kind, int index);
    void CopyRecord(RecordKind kind);
    void comSelect_ColumnClick(RecordKind kind);
    void comSelect_DblClick(RecordKind kind);
    void comSelect_KeyPress(RecordKind kind, int keyAscii);
    void comSelect_MouseUp(RecordKind kind, Qt::MouseButton button, const QPoint& globalPos);

    // The part of Open Zone after the chooser and the question: the file
    // replaces the zone only when the load succeeds. False (after the
    // message) when the file could not be used.
    // With flagFilePath, the file is read with that configuration, which
    // becomes the active one when the load succeeds.
    bool openZoneFile(const std::string& zoneFilePath, const std::string& flagFilePath = {});
    // Opens a zone file that comes without a configuration (named on the
    // command line, dropped on the window, chosen from Recent Zones): the
    // configuration its name says (ConfigurationForFile), then Open Zone's
    // question about unsaved work, then as Open Zone.
    bool openZoneFromFile(const std::string& zoneFilePath);
    // The first of these files as openZoneFromFile opens it; the editor
    // holds one zone, so more files are named and left.
    void openFiles(const QStringList& files);
    // Files named on the command line: opened once the window is shown and
    // enabled (after the splash), on the next pass of the event loop.
    void openAtStart(const QStringList& files);

    // ---- recovery copies (mdiMainRecovery.cpp)
    // Where this window keeps the copy of unsaved changes ("" for none);
    // the start-up takes ZoneRecovery::DefaultFolder.
    void setRecoveryFolder(const std::string& folder);
    ZoneRecovery* recovery() const { return m_recovery.get(); }
    QTimer* recoveryTimer() const { return m_recoveryTimer; }
    // At start-up: asks about each copy an earlier run left behind, newest
    // first, until one is restored; the ones declined are set aside.
    void offerRecovery();
    // The same once the window is up and enabled (after the splash), before
    // the files named at start are opened.
    void offerRecoveryAtStart();

    // Places the lists for a client area this many twips high.
    void layoutLists(int clientHeightTwips);

    QTreeView* comSelect(RecordKind kind) const { return m_lists[static_cast<size_t>(kind)]; }
    RecordListModel* listModel(RecordKind kind) const { return m_models[static_cast<size_t>(kind)]; }
    QMenu* recordMenu(RecordKind kind) const { return m_recordMenus[static_cast<size_t>(kind)]; }
    QAction* recordItem(RecordKind kind, int index) const {
        return m_recordItems[static_cast<size_t>(kind)][static_cast<size_t>(index)];
    }
    QAction* fileItem(int index) const { return m_file[static_cast<size_t>(index)]; }
    RecentZonesMenu* recentZonesMenu() const { return m_recentMenu; }
    QAction* optionItem(int index) const { return m_optionItems[static_cast<size_t>(index)]; }
    QAction* undoItem() const { return m_undo; }
    QAction* redoItem() const { return m_redo; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QAction* checkZoneItem() const { return m_checkZone; }
    frmZoneCheck* zoneCheck() const { return m_check; }
    QLabel* problemsLabel() const { return m_problems; }  // in the status bar
    // The folder whose other zone files name@zone references are resolved
    // against: the folder of the zone file opened, "" for a new zone.
    const std::string& worldFolder() const { return m_doc.worldFolder(); }
    QString programDir() const { return m_programDir; }
    bool hasUnsavedChanges() const { return m_doc.isModified(); }

    // Record editors open now (closed ones excluded), newest last.
    QList<Form1*> editors() const;
    // The editor of this record, whatever its caption says now.
    Form1* findEditor(RecordKind kind, const QString& key) const;
    Form1* zoneEditor() const;

    // Selects the entry with this key in list k (view and list).
    void selectKey(RecordKind kind, const std::string& key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildPane();
    void load();
    void newZone();
    void startNewZone();  // New Zone once nothing is in the way
    void openZone();
    void saveZone();
    // Recent Zones: read at start, and kept in the settings store at once
    // whenever a zone file is opened or saved.
    void loadRecentZones();
    void rememberRecentZone(const std::string& path);
    void forgetRecentZone(const std::string& path);
    // The list as it now stands: into the store and the menu.
    void keepRecentZones(const std::vector<std::string>& paths);
    void recentZone_Click(const std::string& path);
    void openStartFilesWhenReady();
    // Work that would be lost: changes not saved, or edits not committed.
    bool hasPendingWork() const;
    // With pending work, asks whether to discard it; true to go on.
    bool confirmDiscard(const QString& title);
    void updateUndoItems();
    void checkZone();
    // Builds the index again if the zone changed, then shows its counts in
    // the status bar and its problems in the Zone Check window.
    void refreshCheck();
    // Hands the index to the map when the document has built it again since.
    void showRebuiltIndex(const ReferenceIndex& index);
    void showStep(const std::optional<StepTarget>& target);
    void closeAllChildren();
    // The windows besides the editors and the map that the main window
    // opens: help, zone check, load reports, "Where is this used?".
    QList<QWidget*> toolWindows() const;
    void updateFlagCaption();
    // Says once per run that the settings store cannot keep the settings.
    void reportSettingsProblem();
    void startRecovery();  // the timer, and the copy in the default folder
    void writeRecovery();
    void restoreRecovery(const ZoneRecovery::LeftBehind& found);
    void rebuildWindowList();
    void showEditor(Form1* form);
    void raiseEditor(Form1* form);
    // "New Mobile", then "New Mobile 2"... while the earlier ones are open.
    QString newEditorCaption(RecordKind kind) const;
    void newRecord(RecordKind kind);
    void openFromList(RecordKind kind, ListOpening how);
    const RecordEntry* selectedEntry(RecordKind kind) const;
    // A key held by a new-record editor not yet committed.
    bool keyHeldByEditor(RecordKind kind, const std::string& key) const;

    SettingsStore& m_store;
    QString m_programDir;
    ZoneDocument m_doc;
    Options m_options;
    bool m_settingsProblemSaid = false;

    QMdiArea* m_mdi = nullptr;
    QWidget* m_central = nullptr;
    QWidget* m_picture1 = nullptr;
    std::array<QTreeView*, 3> m_lists{};
    std::array<RecordListModel*, 3> m_models{};
    std::array<QMenu*, 3> m_recordMenus{};
    std::array<std::array<QAction*, 4>, 3> m_recordItems{};
    std::array<QAction*, 10> m_file{};
    std::array<QAction*, kOptionCount> m_optionItems{};
    QAction* m_zoneInfo = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QPointer<QMdiSubWindow> m_lastPlaced;  // the editor placed last, for the cascade
    QAction* m_defaultFlag = nullptr;
    QAction* m_optionSave = nullptr;
    QAction* m_closeAll = nullptr;
    QAction* m_windowListSep = nullptr;
    QMenu* m_windowMenu = nullptr;
    RecentZonesMenu* m_recentMenu = nullptr;
    QStringList m_startFiles;        // named on the command line, not opened yet
    bool m_recoveryAtStart = false;  // offerRecoveryAtStart, not asked yet
    QPointer<QWidget> m_help;
    QPointer<frmZoneMap> m_map;
    QAction* m_zoneMap = nullptr;
    QAction* m_exportMap = nullptr;
    // The zone file the map's side file sits beside: the one opened or last
    // saved; "" for a new zone, whose side file goes where it will be saved.
    std::string m_mapZoneFile;
    QTimer* m_recoveryTimer = nullptr;
    std::unique_ptr<ZoneRecovery> m_recovery;  // after m_doc: goes before it

    QAction* m_checkZone = nullptr;
    QPointer<frmZoneCheck> m_check;
    QLabel* m_problems = nullptr;
    std::uint64_t m_indexShown = 0;  // the document's build of the index the map last saw
};

}  // namespace kestrane
