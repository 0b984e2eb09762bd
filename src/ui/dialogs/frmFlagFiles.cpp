#include "frmFlagFiles.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "TextCodec.h"
#include "Twips.h"
#include "document/ConfigurationForFile.h"

namespace kestrane {

frmFlagFiles::frmFlagFiles(const QString& flagsFolder, std::string& flagFilePath, QWidget* parent)
    : QDialog(parent), m_folder(flagsFolder), m_flagFilePath(flagFilePath) {
    setObjectName("frmFlagFiles");
    setWindowTitle("Choose Mud Configuration");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(twipsToPixelsX(2835), twipsToPixelsY(2040 + 435 + 60));

    m_file1 = new QListWidget(this);
    m_file1->setObjectName("File1");
    m_file1->setGeometry(0, 0, twipsToPixelsX(2835), twipsToPixelsY(1980));
    m_file1->installEventFilter(this);

    m_command1 = new QPushButton("Load Flag File", this);
    m_command1->setObjectName("Command1");
    m_command1->setGeometry(twipsToPixelsX(60), twipsToPixelsY(2040), twipsToPixelsX(1335),
                            twipsToPixelsY(435));
    m_command1->setDefault(true);
    m_command2 = new QPushButton("Cancel", this);
    m_command2->setObjectName("Command2");
    m_command2->setGeometry(twipsToPixelsX(1560), twipsToPixelsY(2040), twipsToPixelsX(1215),
                            twipsToPixelsY(435));

    // Only regular files, by name; the user cannot browse elsewhere.
    const QStringList names = ConfigurationFileNames(m_folder);
    m_file1->addItems(names);
    if (m_file1->count() > 0) {
        m_file1->setCurrentRow(0);
    } else {
        // Nothing to choose: say so where the list would be, and leave the
        // configuration as it is.
        m_empty = new QLabel(this);
        m_empty->setObjectName("lblNoFlagFiles");
        m_empty->setWordWrap(true);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setText("No configuration file (*.kq) was found in the folder " +
                         QDir::toNativeSeparators(m_folder) + ".");
        m_empty->setGeometry(m_file1->geometry().adjusted(6, 6, -6, -6));
        m_command1->setEnabled(false);
    }

    connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(m_command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_file1, &QListWidget::itemDoubleClicked, this, [this] { Command1_Click(); });
}

// The path is written before accept(), so it is in place when the caller sees the dialog accepted.
// With an empty list there is no current item and the dialog stays open.
void frmFlagFiles::Command1_Click() {
    QListWidgetItem* item = m_file1->currentItem();
    if (!item) return;
    m_flagFilePath = spath(QDir(m_folder).filePath(item->text()));
    accept();
}

// Returning true ends the key press here; passed on, it could reach the dialog and press the
// default button as well.
bool frmFlagFiles::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_file1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kestrane
