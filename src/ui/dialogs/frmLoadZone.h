#pragma once
// Picking the zone file that Open Zone loads: roots, a folder tree and the
// files of the chosen folder, filtered by the active dialect's extension.
#include <QDialog>
#include <QString>

#include "model/Zone.h"

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;
class SettingsStore;

class frmLoadZone : public QDialog {
    Q_OBJECT
public:
    // Sets state.LoadConfirmed, and on a pick state.ZoneFilePath and
    // state.LoadDir (the latter also written to the store at once).
    frmLoadZone(GlobalState& state, SettingsStore& store, const QString& programDir, QWidget* parent = nullptr);

    QComboBox* Drive1() const { return m_drive1; }
    QTreeView* Dir1() const { return m_dir1; }
    QListWidget* File1() const { return m_file1; }
    QString folder() const { return m_folder; }
    QString pattern() const { return m_pattern; }

    // Shows the files of this folder (as a choice in the folder tree does).
    void setFolder(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Drive1_Change(int index);
    void filePicked();
    void refreshFiles();

    GlobalState& m_state;
    SettingsStore& m_store;
    QString m_folder;
    QString m_pattern;
    int m_lastGoodDrive = 0;
    bool m_settingDrive = false;
    QComboBox* m_drive1 = nullptr;
    QTreeView* m_dir1 = nullptr;
    QFileSystemModel* m_dirs = nullptr;
    QListWidget* m_file1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};
