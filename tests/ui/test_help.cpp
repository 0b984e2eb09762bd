// The help viewer: one window on the manual beside the program, links that
// work, and a clear word when the manual is missing.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <memory>

#include "TestSupport.h"
#include "Twips.h"
#include "ui/dialogs/Splash.h"
#include "ui/dialogs/frmHelp.h"

namespace {

QString dataDir() { return QString::fromStdString(dataPath("")); }

void closeHelp() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmHelp*>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override { closeHelp(); }
    void TearDown() override { closeHelp(); }
};

TEST_F(HelpWindow, OpensTheManualBesideTheProgram) {
    QWidget* w = ShowHelp(dataDir());
    ASSERT_NE(w, nullptr);
    auto* help = qobject_cast<frmHelp*>(w);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Kestrane Help"));
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_EQ(help->size(), QSize(twipsToPixelsX(12795), twipsToPixelsY(7275)));
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(help->frameGeometry().center().x() - avail.center().x()), 1);
    EXPECT_LE(std::abs(help->frameGeometry().center().y() - avail.center().y()), 1);

    auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(QDir(dataDir()).filePath("manual/index.html")));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Getting started")));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Kestrane Manual"));
    EXPECT_EQ(browser->geometry(), help->rect()) << "the view fills the window";
    help->resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->geometry(), help->rect()) << "and keeps filling it";
}

TEST_F(HelpWindow, ChoosingItAgainRaisesTheSameWindowWithoutReloading) {
    auto* first = qobject_cast<frmHelp*>(ShowHelp(dataDir()));
    ASSERT_NE(first, nullptr);
    auto* browser = first->findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
    ASSERT_NE(browser, nullptr);
    // The reader has followed a link inside the manual.
    QUrl inside = browser->source();
    inside.setFragment(QStringLiteral("colours"));
    browser->setSource(inside);
    first->showMinimized();
    QCoreApplication::processEvents();

    QWidget* second = ShowHelp(dataDir());
    EXPECT_EQ(second, first);
    EXPECT_EQ(browser->source(), inside) << "the page is not loaded again";
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isMinimized());
    int helpWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmHelp*>(w)) ++helpWindows;
    EXPECT_EQ(helpWindows, 1);
}

TEST_F(HelpWindow, AfterClosingANewWindowOpens) {
    QPointer<QWidget> first = ShowHelp(dataDir());
    ASSERT_TRUE(first);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a closed help window is released";
    QWidget* second = ShowHelp(dataDir());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(HelpWindow, MissingManualSaysWhereItLooked) {
    TempDir dir;
    QWidget* w = ShowHelp(QString::fromStdString(dir.path()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kestrane Help"));
    auto* browser = w->findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
    ASSERT_NE(browser, nullptr);
    const QString expected =
        QDir::toNativeSeparators(QDir(QString::fromStdString(dir.path())).filePath("manual/index.html"));
    EXPECT_TRUE(browser->toPlainText().contains(expected)) << browser->toPlainText().toStdString();
}

TEST_F(HelpWindow, ManualPathIsBesideTheProgram) {
    frmHelp help(QStringLiteral("/opt/kestrane"));
    EXPECT_EQ(help.manualPath(), QStringLiteral("/opt/kestrane/manual/index.html"));
}

// Every link of the manual leads somewhere: anchors to a named place in the
// page, relative files to a file that is there. No broken pictures.
TEST(Manual, EveryLinkAndPictureResolves) {
    const QString manualDir = QDir(dataDir()).filePath("manual");
    QFile f(manualDir + "/index.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());

    QSet<QString> names;
    static const QRegularExpression nameRe(QStringLiteral("<a\\s+name=\"([^\"]+)\""));
    for (auto it = nameRe.globalMatch(html); it.hasNext();) names.insert(it.next().captured(1));
    EXPECT_FALSE(names.isEmpty());

    static const QRegularExpression linkRe(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    int links = 0;
    for (auto it = linkRe.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        ++links;
        if (target.startsWith('#')) {
            EXPECT_TRUE(names.contains(target.mid(1))) << "no anchor for " << target.toStdString();
        } else if (target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:"))) {
            continue;  // outside links open in the desktop's browser
        } else {
            const QString file = target.section('#', 0, 0);
            EXPECT_TRUE(QFileInfo(QDir(manualDir).filePath(file)).isFile())
                << "missing " << target.toStdString();
        }
    }
    EXPECT_GT(links, 20);
}

TEST(Manual, CoversWhatABuilderNeeds) {
    QFile f(QDir(dataDir()).filePath("manual/index.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(f.readAll()));
    const QString text = doc.toPlainText();
    // Menu captions as the program shows them, the sixteen colours, the tool.
    for (const char* s : {"New Zone",
                          "Open Zone",
                          "Save Zone",
                          "Edit Zone Information",
                          "New Mobile",
                          "Copy Location",
                          "Default Flag File",
                          "Save Settings",
                          "Close All",
                          "Display Help File",
                          "About Kestrane",
                          "Ctrl+N",
                          "Ctrl+P",
                          "Ctrl+S",
                          "Ctrl+I",
                          "Ctrl+M",
                          "Ctrl+O",
                          "Ctrl+R",
                          "Zone Map",
                          "Ctrl+G",
                          "Export Map...",
                          "Confirm Exit?",
                          "Save Settings on Exit?",
                          "Save Zone on Exit?",
                          "Prompt for New Zone on Start?",
                          "Auto-Increment Mobile Names?",
                          "Auto-Increment Object Names?",
                          "Auto-Increment RoomIDs?",
                          "Replace Spaces With Underscore?",
                          "Remove Spaces?",
                          "Auto-Update Items while Editing?",
                          "Auto Word-Wrap While Loading?",
                          "Terminate ColorCodes With &*?",
                          "Terminate ColorCodes With &N?",
                          "Show Splash Screen On Startup?",
                          "Save Zone As Unix Text File",
                          "Save Zone as Windows Text File",
                          "Black",
                          "Dark Grey",
                          "Dark Red",
                          "Light Red",
                          "Dark Green",
                          "Light Green",
                          "Dark Yellow",
                          "Light Yellow",
                          "Dark Blue",
                          "Light Blue",
                          "Dark Magenta",
                          "Light Magenta",
                          "Dark Cyan",
                          "Light Cyan",
                          "Light Grey",
                          "White",
                          "CodeBase",
                          "OPTIONAL",
                          "INCLUDES",
                          "CFLAGS",
                          "FLAGS",
                          "%mobiles",
                          "ENDMOBILE",
                          "kestrane-zone check",
                          "kestrane-zone resave",
                          "kestrane-zone dump",
                          "FILE:LINE: finding: text"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

}  // namespace
