#pragma once
// Choosing the active configuration ("flag file") among the *.kq files of
// the flags folder beside the program.
#include <QDialog>
#include <QString>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QLabel;

namespace kestrane {

class frmFlagFiles : public QDialog {
    Q_OBJECT
public:
    // flagFilePath is changed only when the user loads a file.
    frmFlagFiles(const QString& flagsFolder, std::string& flagFilePath, QWidget* parent = nullptr);

    QListWidget* File1() const { return m_file1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command1_Click();

    QString m_folder;
    std::string& m_flagFilePath;
    QListWidget* m_file1 = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};

}  // namespace kestrane
