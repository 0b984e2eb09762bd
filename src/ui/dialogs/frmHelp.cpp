#include "frmHelp.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "Twips.h"

namespace kestrane {

frmHelp::frmHelp(const QString& programDir) : QWidget(nullptr), m_programDir(programDir) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Kestrane Help"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Anchors and pages of the manual open in place; web links go to the
    // desktop's browser.
    WebBrowser1->setOpenLinks(true);
    WebBrowser1->setOpenExternalLinks(true);
    layout->addWidget(WebBrowser1);

    resize(twipsToPixelsX(12795), twipsToPixelsY(7275));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }

    const QString path = manualPath();
    if (QFileInfo(path).isFile()) {
        WebBrowser1->setSource(QUrl::fromLocalFile(path));
    } else {
        WebBrowser1->setHtml(
            QStringLiteral("<h2>The manual could not be found</h2>"
                           "<p>Kestrane looked for its manual here:</p>"
                           "<p><b>%1</b></p>"
                           "<p>The manual is installed with the program, in the folder "
                           "<i>manual</i> beside it. Reinstalling Kestrane puts it back.</p>")
                .arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
    }
}

QString frmHelp::manualPath() const {
    return QDir(m_programDir).filePath(QStringLiteral("manual/index.html"));
}

}  // namespace kestrane
