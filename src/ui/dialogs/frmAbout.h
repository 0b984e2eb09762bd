#pragma once
// The splash and about window: the picture rlwback.gif cut to its own outline,
// with the program's version written on it. A click or a key closes it.
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

class QLabel;

namespace kestrane {

class SettingsStore;

// The pixels of the picture whose colour differs from the colour of pixel
// (0, 0), as one-pixel-high rectangles, one per run along each row.
QRegion OutlineFromImage(const QImage& image);

// "v" + major + "." + minor and revision padded to four digits + " B".
QString VersionText(int major, int minor, int revision);
// The same for this program's own version.
QString ProgramVersionText();

class frmAbout : public QWidget {
    Q_OBJECT
public:
    frmAbout(QWidget* mainWindow, SettingsStore& store, const QString& programDir);
    ~frmAbout() override;

    // Loads the picture beside the program, takes its size and outline.
    // False when it is missing or cannot be read; the window is then unusable.
    bool loadPicture();
    const QImage& picture() const { return m_picture; }
    QString picturePath() const;

    QLabel* Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_mainWindow;
    SettingsStore& m_store;
    QString m_programDir;
    QImage m_picture;
    QRegion m_outline;
    bool m_closed = false;
};

}  // namespace kestrane
