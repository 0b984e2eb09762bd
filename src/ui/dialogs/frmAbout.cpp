#include "frmAbout.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "TextCodec.h"
#include "Twips.h"
#include "config/Settings.h"

namespace kestrane {

QRegion OutlineFromImage(const QImage& image) {
    QRegion outline;
    if (image.isNull()) return outline;
    const int w = image.width();
    const int h = image.height();
    const QRgb transparent = image.pixel(0, 0);
    // Collect a row's runs first and unite once per row: uniting rectangle by
    // rectangle is quadratic on big pictures.
    QList<QRect> rects;
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            while (x < w && image.pixel(x, y) == transparent) ++x;
            if (x >= w) break;
            const int x1 = x;
            while (x < w && image.pixel(x, y) != transparent) ++x;
            rects.append(QRect(x1, y, x - x1, 1));
        }
    }
    if (!rects.isEmpty()) outline.setRects(rects.constData(), static_cast<int>(rects.size()));
    return outline;
}

QString VersionText(int major, int minor, int revision) {
    return QStringLiteral("v%1.%2.%3 B")
        .arg(major)
        .arg(minor, 4, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

QString ProgramVersionText() {
    return VersionText(KESTRANE_VERSION_MAJOR, KESTRANE_VERSION_MINOR, KESTRANE_VERSION_PATCH);
}

frmAbout::frmAbout(QWidget* mainWindow, SettingsStore& store, const QString& programDir)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow),
      m_store(store),
      m_programDir(programDir) {
    // No owner: a child of the main window would be disabled along with it.
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Kestrane"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAutoFillBackground(false);
    Label1->setStyleSheet(QStringLiteral("background: transparent; color: #f4e8c8;"));
    QFont f = Label1->font();
    f.setPixelSize(std::max(9, twipsToPixelsY(195) - 2));
    f.setBold(true);
    Label1->setFont(f);
    Label1->setGeometry(twipsToPixelsX(3120), twipsToPixelsY(840), twipsToPixelsX(1215), twipsToPixelsY(195));
    Label1->installEventFilter(this);

    // Window load: the main window waits disabled behind the splash.
    if (m_mainWindow) m_mainWindow->setEnabled(false);
    Label1->setText(ProgramVersionText());
    // The label keeps its place and size; the lettering shrinks until the
    // whole version text fits in it.
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(Label1->text()) > Label1->width()) {
        f.setPixelSize(f.pixelSize() - 1);
        Label1->setFont(f);
    }
}

frmAbout::~frmAbout() = default;

QString frmAbout::picturePath() const { return QDir(m_programDir).filePath(QStringLiteral("rlwback.gif")); }

bool frmAbout::loadPicture() {
    QImage image;
    if (!image.load(picturePath()) || image.isNull()) return false;
    m_picture = image;
    resize(m_picture.size());
    m_outline = OutlineFromImage(m_picture);
    if (m_outline.isEmpty()) {
        // An empty region would clear the mask and show the whole rectangle;
        // a region outside the window shows nothing, as a one-colour picture should.
        setMask(QRegion(-1, -1, 1, 1));
    } else {
        setMask(m_outline);
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->geometry();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
    return true;
}

void frmAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_picture.isNull()) p.drawImage(0, 0, m_picture);
}

void frmAbout::mousePressEvent(QMouseEvent* event) {
    // Pixels of the cut-away colour are not part of the window, also where the
    // platform cannot shape windows.
    if (!m_outline.contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    close();
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    event->accept();
    close();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmAbout::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        m_closed = true;
        {
            const SettingsWrites together(m_store);
            m_store.deleteSection("Vantrell", "Skin");
            m_store.write("Vantrell", "Skin", "Skin Path", spath(picturePath()));
        }
        m_picture = QImage();
        if (m_mainWindow) {
            m_mainWindow->show();
            m_mainWindow->setEnabled(true);
            m_mainWindow->activateWindow();
        }
    }
    event->accept();
}

}  // namespace kestrane
