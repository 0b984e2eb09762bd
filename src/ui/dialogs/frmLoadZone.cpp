#include "frmLoadZone.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

#include "Prompter.h"
#include "TextCodec.h"
#include "Twips.h"
#include "config/Settings.h"
#include "document/ZoneDocument.h"

namespace kestrane {

namespace {
// Twips added to the design height for the row that shows the folder's path.
constexpr int kPathRow = 360;

// The two sources overlap, so the paths are cleaned to the same form before duplicates are
// removed.
QStringList machineRoots() {
    QStringList roots;
    for (const QFileInfo& d : QDir::drives()) roots << QDir::cleanPath(d.absoluteFilePath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid()) roots << QDir::cleanPath(v.rootPath());
    roots.removeDuplicates();
    roots.sort();
    return roots;
}

// The root that holds path: the longest root that is a prefix of it.
int rootIndexFor(const QStringList& roots, const QString& path) {
    // With no match the first root is used. For the roots "/" and "/media/usb", the path
    // "/media/usb/zones" fits both, and the longer one, 10 characters against 1, wins.
    int best = 0;
    qsizetype bestLen = -1;
    for (int i = 0; i < roots.size(); ++i) {
        const QString& r = roots[i];
        // The slash is added so that "/media/usb" does not claim "/media/usb2".
        const bool holds = path == r || path.startsWith(r.endsWith('/') ? r : r + '/');
        if (holds && r.size() > bestLen) {
            best = i;
            bestLen = r.size();
        }
    }
    return best;
}
}  // namespace

frmLoadZone::frmLoadZone(GlobalState& state, SettingsStore& store, const QString& programDir, QWidget* parent)
    : QDialog(parent), m_state(state), m_store(store) {
    setObjectName("frmLoadZone");
    setWindowTitle("Load Zone/Area");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // One row taller than the design: the folder's path shows above the lists.
    setFixedSize(twipsToPixelsX(6915), twipsToPixelsY(3585 + kPathRow));
    if (parent) setWindowIcon(parent->windowIcon());

    m_drive1 = new QComboBox(this);
    m_drive1->setObjectName("Drive1");
    m_drive1->setGeometry(twipsToPixelsX(60), 0, twipsToPixelsX(6795), twipsToPixelsY(315));

    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dir1 = new QTreeView(this);
    m_dir1->setObjectName("Dir1");
    m_dir1->setModel(m_dirs);
    for (int c = 1; c < m_dirs->columnCount(); ++c) m_dir1->hideColumn(c);
    m_dir1->header()->hide();
    m_dir1->setGeometry(twipsToPixelsX(60), twipsToPixelsY(360 + kPathRow), twipsToPixelsX(2355),
                        twipsToPixelsY(2565));
    // The tree fills in and sorts itself as the file system answers, and
    // every folder that arrives above the chosen one pushes it out of sight:
    // keep it in sight until the user takes the tree in hand.
    const auto follow = [this] {
        if (m_followFolder) QTimer::singleShot(0, this, [this] { showFolderInTree(); });
    };
    connect(m_dirs, &QFileSystemModel::directoryLoaded, this, follow);
    connect(m_dirs, &QAbstractItemModel::layoutChanged, this, follow);
    connect(m_dirs, &QAbstractItemModel::rowsInserted, this, follow);
    for (QObject* o : {static_cast<QObject*>(m_dir1->viewport()), static_cast<QObject*>(m_dir1),
                       static_cast<QObject*>(m_dir1->verticalScrollBar())})
        o->installEventFilter(this);

    m_path = new QLabel(this);
    m_path->setObjectName("lblFolder");
    m_path->setGeometry(twipsToPixelsX(60), twipsToPixelsY(360), twipsToPixelsX(6795), twipsToPixelsY(315));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Files that come or go while the chooser is open are listed at once.
    m_watch = new QFileSystemWatcher(this);
    connect(m_watch, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        if (path == m_folder) refreshFiles();
    });

    m_file1 = new QListWidget(this);
    m_file1->setObjectName("File1");
    m_file1->setGeometry(twipsToPixelsX(2460), twipsToPixelsY(360 + kPathRow), twipsToPixelsX(4395),
                         twipsToPixelsY(3150));
    m_file1->installEventFilter(this);

    m_command1 = new QPushButton("Load File", this);
    m_command1->setObjectName("Command1");
    m_command1->setGeometry(twipsToPixelsX(60), twipsToPixelsY(3000 + kPathRow), twipsToPixelsX(1155),
                            twipsToPixelsY(495));
    m_command2 = new QPushButton("Cancel", this);
    m_command2->setObjectName("Command2");
    m_command2->setGeometry(twipsToPixelsX(1320), twipsToPixelsY(3000 + kPathRow), twipsToPixelsX(1095),
                            twipsToPixelsY(495));

    // Opening.
    m_state.LoadConfirmed = false;
    // Save Zone writes <name>.zonebk (.areabk); those open again too.
    // A CodeBase that names no dialect lists every file.
    if (const Dialect* dialect = DialectFor(m_state.CodeBase))
        for (const std::string& pattern : dialect->chooserPatterns())
            m_patterns.push_back(QString::fromStdString(pattern));

    // A folder that has gone (or was never set) opens on the program's folder.
    QString start = qpath(m_state.LoadDir);
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = programDir;
    start = QDir::cleanPath(QFileInfo(start).absoluteFilePath());

    const QStringList roots = machineRoots();
    m_drive1->addItems(roots);
    const int drive = rootIndexFor(roots, start);
    m_settingDrive = true;
    m_drive1->setCurrentIndex(drive);
    m_settingDrive = false;
    Drive1_Change(drive);
    setFolder(start);
    m_lastGoodDrive = m_drive1->currentIndex();

    connect(m_drive1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_settingDrive) Drive1_Change(i);
    });
    connect(m_dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid()) {
                    m_folder = m_dirs->filePath(i);
                    refreshFiles();
                }
            });
    connect(m_command1, &QPushButton::clicked, this, [this] { filePicked(); });
    connect(m_command2, &QPushButton::clicked, this, [this] {
        m_state.LoadConfirmed = false;
        reject();
    });
    connect(m_file1, &QListWidget::itemDoubleClicked, this, [this] { filePicked(); });
}

// Opens a drive at its root. If it cannot be read, the user is told, the box goes back to the last
// good drive and that one is opened at its root instead.
void frmLoadZone::Drive1_Change(int index) {
    const QString root = m_drive1->itemText(index);
    const QDir dir(root);
    if (!dir.exists() || !dir.isReadable()) {
        const QString description = "Device unavailable";
        prompter().message(this, description, description, Prompter::Icon::Information);
        // The flag keeps this change of the box from calling Drive1_Change again.
        m_settingDrive = true;
        m_drive1->setCurrentIndex(m_lastGoodDrive);
        m_settingDrive = false;
    } else {
        m_lastGoodDrive = index;
    }
    // The text is read back from the box because the index may just have been reset.
    const QString shown = m_drive1->currentText();
    m_dirs->setRootPath(shown);
    m_dir1->setRootIndex(m_dirs->index(shown));
    setFolder(shown);
}

// m_folder must be set first, as both calls below read it. Following starts again here even if the
// user had stopped it for the previous folder.
void frmLoadZone::setFolder(const QString& folder) {
    m_folder = QDir::cleanPath(folder);
    m_followFolder = true;
    showFolderInTree();
    refreshFiles();
}

void frmLoadZone::showFolderInTree() {
    if (!m_followFolder) return;
    const QModelIndex i = m_dirs->index(m_folder);
    // The model may have no index for the folder; the tree then stays as it is.
    if (!i.isValid()) return;
    // Without the block, every scroll back would run the currentChanged handler and list the files
    // again.
    QSignalBlocker block(m_dir1->selectionModel());
    m_dir1->setCurrentIndex(i);
    m_dir1->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void frmLoadZone::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Scrolling means something only once the tree has its size and rows.
    QTimer::singleShot(0, this, [this] { showFolderInTree(); });
}

// Runs after each change of folder and each change of files inside it, so it must keep the user's
// selection where it can.
void frmLoadZone::refreshFiles() {
    const QString native = QDir::toNativeSeparators(m_folder);
    m_path->setText(m_path->fontMetrics().elidedText(native, Qt::ElideMiddle, m_path->width()));
    m_path->setToolTip(native);
    // The watch is renewed only when it is not on this folder alone. A folder that has gone is not
    // watched, so the next refresh tries again.
    if (m_watch->directories() != QStringList{m_folder}) {
        if (!m_watch->directories().isEmpty()) m_watch->removePaths(m_watch->directories());
        if (QFileInfo(m_folder).isDir()) m_watch->addPath(m_folder);
    }

    const QListWidgetItem* current = m_file1->currentItem();
    // The name is copied before clear(), which deletes the items. If that file is no longer
    // listed, nothing is selected again.
    const QString chosen = current && current->isSelected() ? current->text() : QString();
    m_file1->clear();
    // With no patterns the name filter is empty and all files are listed.
    m_file1->addItems(QDir(m_folder).entryList(m_patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
    if (!chosen.isEmpty()) {
        const QList<QListWidgetItem*> again = m_file1->findItems(chosen, Qt::MatchExactly);
        if (!again.isEmpty()) m_file1->setCurrentItem(again.first());
    }
}

void frmLoadZone::filePicked() {
    // Without a chosen file there is nothing to load: the button does nothing.
    QListWidgetItem* item = m_file1->currentItem();
    // An item can be current, having only the focus, without being selected; both are required
    // here.
    if (!item || !item->isSelected()) return;
    m_state.LoadConfirmed = true;
    // The state is filled before accept(), so the caller finds it complete. Only a confirmed
    // choice changes LoadDir, where the next chooser starts.
    m_state.ZoneFilePath = spath(QDir(m_folder).filePath(item->text()));
    m_state.LoadDir = spath(m_folder);
    m_store.write(kAppName, kGeneral, "LoadDir", m_state.LoadDir);
    accept();
}

bool frmLoadZone::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_file1) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::Wheel || t == QEvent::KeyPress)
            m_followFolder = false;
        return QDialog::eventFilter(watched, event);
    }
    if (watched == m_file1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            filePicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kestrane
