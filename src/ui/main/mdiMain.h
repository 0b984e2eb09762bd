#pragma once
// The main window: the three record lists on the left, record editors as
// child windows on the right, and the menus that reach every command.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>

#include "config/FileOps.h"
#include "config/Settings.h"
#include "editor/EditorHost.h"
#include "model/Zone.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTreeView;
class Form1;
class RecordListModel;

class mdiMain : public QMainWindow, public EditorHost {
    Q_OBJECT
public:
    mdiMain(SettingsStore& store, const QString& programDir, QWidget* parent = nullptr);
    ~mdiMain() override;

    // EditorHost
    Zone& zone() override { return *m_zone; }
    GlobalState& state() override { return m_state; }
    const Options& options() const override { return m_options; }
    QWidget* mainWidget() override { return this; }
    void SetMenus(int kind) override;
    void enableRecordMenus() override;
    void enableSaveZone() override;
    void setCloseAllEnabled(bool enabled) override;
    int otherWindowCount() const override;
    void zoneChanged() override { m_unsaved = true; }

    // Commands, as the menus run them.
    void mnufile_Click(int index);
    void mnuZones_Click(int index);
    void mnuDefaultFlag_Click();
    void mnuWindows_Click();
    void mnuOptions_Click(int index);
    void mnuOptionSave_Click();
    void recordMenu_Click(int kind, int index);
    void CopyRecord(int kind);
    void comSelect_ColumnClick(int kind);
    void comSelect_DblClick(int kind);
    void comSelect_KeyPress(int kind, int keyAscii);
    void comSelect_MouseUp(int kind, Qt::MouseButton button, const QPoint& globalPos);

    // The part of Open Zone after the chooser: loads the file into a fresh
    // zone and swaps it in only when the load succeeds. False (after the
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
    QMdiArea* mdiArea() const { return m_mdi; }
    QString programDir() const { return m_programDir; }
    bool hasUnsavedChanges() const { return m_unsaved; }

    // Record editors open now (closed ones excluded), newest last.
    QList<Form1*> editors() const;
    Form1* findEditor(const QString& caption, const QString& tag) const;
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
    void openZone();
    void saveZone();
    void closeAllChildren();
    void updateFlagCaption();
    // Says once per run that the settings store cannot keep the settings.
    void reportSettingsProblem();
    void rebuildWindowList();
    void setZone(std::unique_ptr<Zone> zone);
    void showEditor(Form1* form);
    void raiseEditor(Form1* form);
    void newRecord(int kind);
    void updateHeader(int kind);
    const RecordEntry* selectedEntry(int kind) const;
    bool newKeyTaken(int kind, const std::string& key) const;

    SettingsStore& m_store;
    QString m_programDir;
    clsFileOps m_ops;
    std::unique_ptr<Zone> m_zone;
    GlobalState m_state;
    ParseState m_parse;
    Options m_options;
    bool m_unsaved = false;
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
    QAction* m_defaultFlag = nullptr;
    QAction* m_optionSave = nullptr;
    QAction* m_closeAll = nullptr;
    QAction* m_windowListSep = nullptr;
    QMenu* m_windowMenu = nullptr;
    QPointer<QWidget> m_help;
};
