#pragma once
// The main window: the three record lists on the left, record editors as
// child windows on the right, and the menus that reach every command.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "config/Settings.h"
#include "editor/EditorHost.h"
#include "map/MapHost.h"
#include "model/RecordRules.h"
#include "model/ZoneDocument.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTreeView;
class Form1;
class RecordListModel;
class frmZoneMap;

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
    void SetMenus(int kind) override;
    void enableRecordMenus() override;
    void enableSaveZone() override;
    void setCloseAllEnabled(bool enabled) override;
    int otherWindowCount() const override;

    // MapHost
    std::string mapSideFile() override;
    void openRecord(int kind, const std::string& key) override;

    // ZoneDocumentListener
    void zoneReplaced() override;
    void historyChanged() override;

    // Commands, as the menus run them.
    void mnufile_Click(int index);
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
    void recordMenu_Click(int kind, int index);
    void CopyRecord(int kind);
    void comSelect_ColumnClick(int kind);
    void comSelect_DblClick(int kind);
    void comSelect_KeyPress(int kind, int keyAscii);
    void comSelect_MouseUp(int kind, Qt::MouseButton button, const QPoint& globalPos);

    // The part of Open Zone after the chooser and the question: the file
    // replaces the zone only when the load succeeds. False (after the
    // message) when the file could not be used.
    bool openZoneFile(const std::string& zoneFilePath);

    // Places the lists for a client area this many twips high.
    void layoutLists(int clientHeightTwips);

    QTreeView* comSelect(int kind) const { return m_lists[static_cast<size_t>(kind)]; }
    RecordListModel* listModel(int kind) const { return m_models[static_cast<size_t>(kind)]; }
    QMenu* recordMenu(int kind) const { return m_recordMenus[static_cast<size_t>(kind)]; }
    QAction* recordItem(int kind, int index) const {
        return m_recordItems[static_cast<size_t>(kind)][static_cast<size_t>(index)];
    }
    QAction* fileItem(int index) const { return m_file[static_cast<size_t>(index)]; }
    QAction* optionItem(int index) const { return m_optionItems[static_cast<size_t>(index)]; }
    QAction* undoItem() const { return m_undo; }
    QAction* redoItem() const { return m_redo; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QString programDir() const { return m_programDir; }
    bool hasUnsavedChanges() const { return m_doc.isModified(); }

    // Record editors open now (closed ones excluded), newest last.
    QList<Form1*> editors() const;
    // The editor of this record, whatever its caption says now.
    Form1* findEditor(int kind, const QString& key) const;
    Form1* zoneEditor() const;

    // Selects the entry with this key in list k (view and list).
    void selectKey(int kind, const std::string& key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildPane();
    void load();
    void newZone();
    void startNewZone();  // New Zone once nothing is in the way
    void openZone();
    void saveZone();
    // Work that would be lost: changes not saved, or edits not committed.
    bool hasPendingWork() const;
    // With pending work, asks whether to discard it; true to go on.
    bool confirmDiscard(const QString& title);
    void updateUndoItems();
    void showStep(const std::optional<StepTarget>& target);
    void closeAllChildren();
    void updateFlagCaption();
    // Says once per run that the settings store cannot keep the settings.
    void reportSettingsProblem();
    void rebuildWindowList();
    void showEditor(Form1* form);
    void raiseEditor(Form1* form);
    // "New Mobile", then "New Mobile 2"... while the earlier ones are open.
    QString newEditorCaption(int kind) const;
    void newRecord(int kind);
    void openFromList(int kind, ListOpening how);
    const RecordEntry* selectedEntry(int kind) const;
    // A key held by a new-record editor not yet committed.
    bool keyHeldByEditor(int kind, const std::string& key) const;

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
    QPointer<QWidget> m_help;
    QPointer<frmZoneMap> m_map;
    QAction* m_zoneMap = nullptr;
    QAction* m_exportMap = nullptr;
    // The zone file the map's side file sits beside: the one opened or last
    // saved; "" for a new zone, whose side file goes where it will be saved.
    std::string m_mapZoneFile;
};
