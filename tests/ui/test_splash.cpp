// The splash / about window: its outline, its version text, how it closes,
// what it writes on close and what it does to the main window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TextCodec.h"
#include "Twips.h"
#include "config/Settings.h"
#include "ui/dialogs/Splash.h"
#include "ui/dialogs/frmAbout.h"

namespace {

// ---- the outline --------------------------------------------------------

// A picture drawn as text: each character one pixel, each letter its own colour.
QImage picture(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char c =
                static_cast<unsigned char>(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
            img.setPixel(x, y, qRgb(c * 7 % 256, c * 13 % 256, c * 29 % 256));
        }
    return img;
}

// One drawing and the region it must give. The name becomes part of the test's name, so it has to
// be unique and made of letters and digits.
struct OutlineCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<QRect> expected;  // the runs, united
};

class OutlineTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineTest, RunsOfPixelsThatDifferFromTheTopLeftColour) {
    const OutlineCase& c = GetParam();
    const QImage img = picture(c.rows);
    const QRegion outline = OutlineFromImage(img);
    QRegion expected;
    for (const QRect& r : c.expected) expected += r;
    EXPECT_EQ(outline, expected);
    // Pixel by pixel: inside exactly where the colour differs from pixel (0, 0).
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            EXPECT_EQ(outline.contains(QPoint(x, y)), img.pixel(x, y) != img.pixel(0, 0))
                << "pixel " << x << "," << y;
    EXPECT_TRUE(outline.boundingRect().isEmpty() ||
                QRect(0, 0, img.width(), img.height()).contains(outline.boundingRect()));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OutlineTest,
    ::testing::Values(
        OutlineCase{"OnePixel", {"."}, {}}, OutlineCase{"SingleColour", {"....", "....", "...."}, {}},
        OutlineCase{"OnePixelInside", {"...", ".X.", "..."}, {QRect(1, 1, 1, 1)}},
        OutlineCase{"HoleOfTheTopLeftColour",
                    {".....", ".XXX.", ".X.X.", ".XXX.", "....."},
                    {QRect(1, 1, 3, 1), QRect(1, 2, 1, 1), QRect(3, 2, 1, 1), QRect(1, 3, 3, 1)}},
        OutlineCase{"EmptyRowAddsNothing", {".XX.", "....", "XX.."}, {QRect(1, 0, 2, 1), QRect(0, 2, 2, 1)}},
        OutlineCase{"RunTouchingTheRightEdge",
                    {"..XX", ".XXX", "XXXX"},
                    {QRect(2, 0, 2, 1), QRect(1, 1, 3, 1), QRect(0, 2, 4, 1)}},
        OutlineCase{
            "TwoRunsInOneRow", {".X.XX.X"}, {QRect(1, 0, 1, 1), QRect(3, 0, 2, 1), QRect(6, 0, 1, 1)}},
        OutlineCase{"DifferentColoursMakeOneRun", {".ABC.", "....."}, {QRect(1, 0, 3, 1)}},
        OutlineCase{"TopLeftPixelChoosesTheCutColour",
                    {"X.X", "...", ".X."},
                    {QRect(1, 0, 1, 1), QRect(0, 1, 3, 1), QRect(0, 2, 1, 1), QRect(2, 2, 1, 1)}}),
    [](const ::testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

// A null image has no pixel (0, 0) to take the cut colour from, so the function has to give an
// empty region without reading one.
TEST(Outline, NullPictureGivesNothing) { EXPECT_TRUE(OutlineFromImage(QImage()).isEmpty()); }

// Ties the outline code to the real picture file: a replaced picture must keep about the same
// size, a cut colour in its top-left pixel, and solid picture where the version label lies.
TEST(Outline, ShippedPictureIsCutToItsShape) {
    QImage img(QString::fromStdString(dataPath("rlwback.gif")));
    ASSERT_FALSE(img.isNull()) << "the splash picture must be readable";
    EXPECT_NEAR(img.width(), 420, 40);
    EXPECT_NEAR(img.height(), 280, 40);
    // This pixel decides what is cut away. Had the picture another colour here, that colour would
    // be cut out and the magenta would show.
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(255, 0, 255));
    const QRegion outline = OutlineFromImage(img);
    // Not a rectangle: all four corners are cut away, the middle stays.
    for (const QPoint& p : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                            QPoint(img.width() - 1, img.height() - 1)})
        EXPECT_FALSE(outline.contains(p)) << p.x() << "," << p.y();
    EXPECT_TRUE(outline.contains(QPoint(img.width() / 2, img.height() / 2)));
    // The version text sits on the picture, not on a cut-away part.
    const QRect label(twipsToPixelsX(3120), twipsToPixelsY(840), twipsToPixelsX(1215), twipsToPixelsY(195));
    // The intersection equals the label's rectangle only if every pixel of the label lies inside
    // the outline; a partial overlap would give a smaller region.
    EXPECT_EQ(outline.intersected(label), QRegion(label));
}

// ---- the version text ---------------------------------------------------

struct VersionCase {
    // The three numbers passed to VersionText and the exact string it must return.
    int major, minor, revision;
    const char* text;
};
class VersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, MinorAndRevisionPaddedToFourDigits) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(VersionText(c.major, c.minor, c.revision).toStdString(), c.text);
}

// Four digits are a minimum, not a limit: 708 becomes 0708 and 0 becomes 0000, but 12345 keeps its
// five digits. The major number is not padded, as 4 and 12 show.
INSTANTIATE_TEST_SUITE_P(Versions, VersionTextTest,
                         ::testing::Values(VersionCase{4, 708, 225, "v4.0708.0225 B"},
                                           VersionCase{1, 0, 1, "v1.0000.0001 B"},
                                           VersionCase{0, 0, 0, "v0.0000.0000 B"},
                                           VersionCase{1, 42, 7, "v1.0042.0007 B"},
                                           VersionCase{12, 9999, 1000, "v12.9999.1000 B"},
                                           VersionCase{2, 12345, 7, "v2.12345.0007 B"}));

TEST(VersionText, ProgramVersionComesFromTheBuild) {
    EXPECT_EQ(ProgramVersionText(),
              VersionText(KESTRANE_VERSION_MAJOR, KESTRANE_VERSION_MINOR, KESTRANE_VERSION_PATCH));
}

// ---- the window ---------------------------------------------------------

// Logs deleting sections too, so the order of the close step can be checked.
class RecordingStore : public MemorySettingsStore {
public:
    // Logs the call and then passes it on, so a test can check both the order of the calls in log
    // and the final contents in values. Deletions and writes share the one log for that reason.
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override {
        log.push_back("write " + app + "/" + section + "/" + key + "=" + value);
        MemorySettingsStore::write(app, section, key, value);
    }
    void deleteSection(const std::string& app, const std::string& section) override {
        log.push_back("delete " + app + "/" + section);
        MemorySettingsStore::deleteSection(app, section);
    }
    std::vector<std::string> log;
};

frmAbout* openSplash() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<frmAbout*>(w); a && a->isVisible()) return a;
    return nullptr;
}

// Deferred deletions normally wait for a running event loop, and processEvents called from a test
// does not deliver them. They are sent explicitly first; without that a closed window would still
// exist when a test checks that it is gone.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class SplashWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::make_unique<TempDir>();
        programDir = QString::fromStdString(dir->path());
        main = std::make_unique<QMainWindow>();
        main->setWindowTitle(QStringLiteral("Kestrane"));
        store.values["Vantrell/Skin/Old Key"] = "old";
        store.values["Kestrane/General/ShowAbout"] = "True";
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmAbout*>(w)) w->close();
        flushDeletes();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    void shipPicture() {
        ASSERT_TRUE(QFile::copy(QString::fromStdString(dataPath("rlwback.gif")), picturePath()));
    }
    QString picturePath() const { return QDir(programDir).filePath(QStringLiteral("rlwback.gif")); }

    // After the splash has closed: main window back, settings rewritten.
    void expectClosedProperly(QPointer<frmAbout> about) {
        // The pending deletion has to run first: the QPointer turns null only when the window is
        // really destroyed, not when it is closed.
        flushDeletes();
        EXPECT_TRUE(about.isNull()) << "the splash is released when it closes";
        EXPECT_EQ(openSplash(), nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->isEnabled());
        const std::vector<std::string> expected = {"delete Vantrell/Skin",
                                                   "write Vantrell/Skin/Skin Path=" + ss(picturePath())};
        // Compares the whole log, so the order counts and so does any extra call. The section must
        // be deleted before the path is written, or the deletion would take the new path with it.
        EXPECT_EQ(store.log, expected);
        EXPECT_EQ(store.values.count("Vantrell/Skin/Old Key"), 0u);
        EXPECT_EQ(store.values["Vantrell/Skin/Skin Path"], ss(picturePath()));
        EXPECT_EQ(store.values["Kestrane/General/ShowAbout"], "True") << "other settings stay";
    }

    std::unique_ptr<TempDir> dir;
    QString programDir;
    std::unique_ptr<QMainWindow> main;
    RecordingStore store;
};

TEST_F(SplashWindow, ShowsTheShapedPictureOverADisabledMainWindow) {
    shipPicture();
    ShowSplash(main.get(), store, programDir);
    frmAbout* about = openSplash();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone once the splash shows";
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Kestrane"));
    EXPECT_TRUE(about->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about->parentWidget(), nullptr);
    EXPECT_FALSE(main->isVisible()) << "at start-up the main window waits hidden";
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(about->isEnabled());

    const QImage img(picturePath());
    EXPECT_EQ(about->size(), img.size());
    EXPECT_EQ(about->mask(), OutlineFromImage(img));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(about->geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(about->geometry().center().y() - screen.center().y()), 1);

    QLabel* label = about->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), ProgramVersionText());
    EXPECT_EQ(label->geometry(),
              QRect(twipsToPixelsX(3120), twipsToPixelsY(840), twipsToPixelsX(1215), twipsToPixelsY(195)));
    EXPECT_TRUE(label->isVisible());
    // The whole version text fits in the label, none of it cut off.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_TRUE(store.log.empty()) << "nothing is written before the splash closes";
}

TEST_F(SplashWindow, ClickOnThePictureClosesIt) {
    shipPicture();
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> about = openSplash();
    ASSERT_TRUE(about);
    // The middle of the window is known to lie inside the outline of the shipped picture, so the
    // mask lets this click through.
    QTest::mouseClick(about, Qt::LeftButton, Qt::NoModifier, QPoint(about->width() / 2, about->height() / 2));
    expectClosedProperly(about);
}

TEST_F(SplashWindow, RightButtonPressClosesItToo) {
    shipPicture();
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> about = openSplash();
    ASSERT_TRUE(about);
    QTest::mousePress(about, Qt::RightButton, Qt::NoModifier,
                      QPoint(about->width() / 2, about->height() / 2));
    expectClosedProperly(about);
}

TEST_F(SplashWindow, ClickOnTheVersionTextClosesIt) {
    shipPicture();
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> about = openSplash();
    ASSERT_TRUE(about);
    QLabel* label = about->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    // The position is relative to the label, and the event goes to the label, not to the window
    // around it. The click must close the splash all the same.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    expectClosedProperly(about);
}

struct KeyCase {
    const char* name;
    Qt::Key key;
};
// SplashWindow is a plain fixture, so the key parameter is added through WithParamInterface; each
// key then runs with a fresh window and store.
class SplashKey : public SplashWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SplashKey, AnyKeyClosesIt) {
    shipPicture();
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> about = openSplash();
    ASSERT_TRUE(about);
    QTest::keyClick(about, GetParam().key);
    expectClosedProperly(about);
}

INSTANTIATE_TEST_SUITE_P(Keys, SplashKey,
                         ::testing::Values(KeyCase{"Space", Qt::Key_Space}, KeyCase{"Escape", Qt::Key_Escape},
                                           KeyCase{"Letter", Qt::Key_K}, KeyCase{"Enter", Qt::Key_Return},
                                           KeyCase{"Shift", Qt::Key_Shift}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SplashWindow, ClickOnACutAwayPixelDoesNotReachIt) {
    shipPicture();
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> about = openSplash();
    ASSERT_TRUE(about);
    QTest::mouseClick(about, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // Runs any pending deletion before the checks, so a splash that had closed by mistake would be
    // gone by now and fail the next line.
    flushDeletes();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(store.log.empty());
}

TEST_F(SplashWindow, FromTheMenuTheVisibleMainWindowIsDisabledAndComesBack) {
    shipPicture();
    // Here the main window is already showing, so the splash must disable it but not hide it,
    // unlike at start-up where it stays hidden until the splash closes.
    main->show();
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> about = openSplash();
    ASSERT_TRUE(about);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isEnabled());
    QTest::keyClick(about, Qt::Key_A);
    expectClosedProperly(about);
}

TEST_F(SplashWindow, SingleColourPictureShowsNothingAndAKeyClosesIt) {
    QImage plain(40, 30, QImage::Format_RGB32);
    plain.fill(QColor(0, 128, 0));
    // The format is given because the .gif ending of the path would otherwise choose it, and Qt
    // does not write GIF files.
    ASSERT_TRUE(plain.save(picturePath(), "PNG"));  // content decides the format, not the name
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> about = openSplash();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->size(), QSize(40, 30));
    // The mask is compared with the window's own area because Qt takes an empty region to mean no
    // mask at all. The click in the middle below tells the two apart: an unmasked window would
    // receive it.
    EXPECT_TRUE(about->mask().intersected(about->rect()).isEmpty()) << "no pixel of the window shows";
    QTest::mouseClick(about, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    flushDeletes();
    ASSERT_TRUE(about) << "a click on an invisible window goes nowhere";
    // Key presses are not bound to a position, so the mask does not stop them and the window can
    // still be closed.
    QTest::keyClick(about, Qt::Key_Space);
    expectClosedProperly(about);
}

TEST_F(SplashWindow, MissingPictureShowsTheMainWindowAtOnce) {
    ShowSplash(main.get(), store, programDir);
    EXPECT_EQ(openSplash(), nullptr);
    flushDeletes();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<frmAbout*>(w), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(store.log.empty());
}

TEST_F(SplashWindow, UnreadablePictureShowsTheMainWindowAtOnce) {
    QFile f(picturePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and starts like a GIF, so the failure comes from decoding it and not from
    // finding it. It is closed before ShowSplash so that the bytes are on disk.
    f.write("GIF89a this is not really a picture");
    f.close();
    ShowSplash(main.get(), store, programDir);
    EXPECT_EQ(openSplash(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SplashWindow, EachShowingBuildsANewWindow) {
    shipPicture();
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> first = openSplash();
    ASSERT_TRUE(first);
    QTest::keyClick(first, Qt::Key_Space);
    flushDeletes();
    // The first window must be gone before the second is shown, so that openSplash can only find
    // the new one.
    ASSERT_TRUE(first.isNull());
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> second = openSplash();
    ASSERT_TRUE(second);
    EXPECT_FALSE(main->isEnabled());
    QTest::keyClick(second, Qt::Key_Space);
    flushDeletes();
    EXPECT_TRUE(main->isEnabled());
    // Each closing logs one deletion and one write, so two showings give 2 * 2 = 4 entries.
    EXPECT_EQ(store.log.size(), 4u);
}

TEST_F(SplashWindow, MainWindowGoneBeforeTheSplashClosesIsNoCrash) {
    shipPicture();
    ShowSplash(main.get(), store, programDir);
    QPointer<frmAbout> about = openSplash();
    ASSERT_TRUE(about);
    // The splash has no parent, so destroying the main window leaves it open. expectClosedProperly
    // cannot be used after this, as it reads main; the settings must still be written.
    main.reset();
    QTest::keyClick(about, Qt::Key_Space);
    flushDeletes();
    EXPECT_TRUE(about.isNull());
    EXPECT_EQ(store.values["Vantrell/Skin/Skin Path"], ss(picturePath()));
}

}  // namespace
