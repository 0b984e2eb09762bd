#pragma once
// Picking the zone file that Open Zone loads: roots, a folder tree and the
// files of the chosen folder, filtered by the active dialect's extension.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "zone/Zone.h"

class QComboBox;
class QFileSystemModel;
class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace kestrane {

class SettingsStore;

class frmLoadZone : public QDialog {
    Q_OBJECT
public:
    // Sets state.LoadConfirmed, and on a pick state.ZoneFilePath and
    // state.LoadDir (the latter also written to the store at once). Open
    // Zone hands it a copy of the program's state and takes the pick over
    // once the zone has opened.
    frmLoadZone(GlobalState& state, SettingsStore& store, const QString& programDir,
                QWidget* parent = nullptr);

    QComboBox* Drive1() const { return m_drive1; }
    QTreeView* Dir1() const { return m_dir1; }
    QListWidget* File1() const { return m_file1; }
    QString folder() const { return m_folder; }
    QStringList patterns() const { return m_patterns; }
    QLabel* lblFolder() const { return m_path; }

    // Shows the files of this folder (as a choice in the folder tree does).
    void setFolder(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Drive1_Change(int index);
    void filePicked();
    void refreshFiles();
    void showFolderInTree();

    GlobalState& m_state;
    SettingsStore& m_store;
    QString m_folder;
    QStringList m_patterns;  // none: every file
    int m_lastGoodDrive = 0;
    bool m_settingDrive = false;
    bool m_followFolder = true;  // keep the chosen folder in sight while the tree fills
    QComboBox* m_drive1 = nullptr;
    QTreeView* m_dir1 = nullptr;
    QFileSystemModel* m_dirs = nullptr;
    QListWidget* m_file1 = nullptr;
    QLabel* m_path = nullptr;  // the folder listed
    QFileSystemWatcher* m_watch = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};

}  // namespace kestrane
