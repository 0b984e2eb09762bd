// Record editor as a window: "&Close All" on load and unload, life inside
// an MDI child frame, and the resize rules.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "Twips.h"

namespace {

TEST_F(EditorTest, CloseAllFollowsTheOpenEditors) {
    Form1* a = open(rkMobile, "MOBILE_0");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(host.closeAllEnabled);
    Form1* b = open(rkObject, "OBJECT_0");
    ASSERT_NE(b, nullptr);

    click(*a, "cmdCancel");  // one editor is left: stays enabled
    EXPECT_TRUE(host.closeAllEnabled);
    click(*b, "cmdCancel");  // the last one: disabled
    EXPECT_FALSE(host.closeAllEnabled);
    // Four events leave three entries. The log is compared whole because the flag alone would miss
    // a brief switch off and on again, which would add a false in the middle.
    EXPECT_EQ(host.closeAllLog, (std::vector<bool>{true, true, false}));
}

TEST_F(EditorTest, CloseAllStaysWhileAnotherWindowIsOpen) {
    host.extraWindows = 1;  // for example the help viewer
    Form1* e = open(rkLocation, "LOCATION_0");
    ASSERT_NE(e, nullptr);
    e->close();  // the close box
    EXPECT_TRUE(host.closeAllEnabled);
}

TEST_F(EditorTest, CloseBoxStoresNothingAndUnloadsOnce) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    editRow(*e, 1, "guard");
    // Shows that there is an edit to lose; without it the count of 0 below would prove nothing.
    EXPECT_TRUE(e->hasUncommittedEdits());
    e->close();
    // No events are processed between the two calls, so a deferred delete cannot free the editor
    // before the second one. The log then has to hold a single false.
    e->close();
    EXPECT_EQ(host.z.lists[0].count(), 0u);
    EXPECT_EQ(host.closeAllLog, (std::vector<bool>{true, false}));
    EXPECT_TRUE(prompts.records.empty());
}

class EditorInMdi : public EditorTest {
protected:
    void SetUp() override {
        area.resize(900, 700);
        area.show();
    }
    QMdiSubWindow* addToArea(Form1* e) {
        QMdiSubWindow* sub = area.addSubWindow(e);
        // Closing the frame deletes it later, through the event queue, and the editor it owns goes
        // with it; hence the QPointers and the sendPostedEvents calls in the tests below.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return sub;
    }
    QMdiArea area;
};

TEST_F(EditorInMdi, OkClosesTheChildFrame) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    QPointer<QMdiSubWindow> sub = addToArea(e);
    editRow(*e, 1, "guard");
    EXPECT_EQ(sub->windowTitle(), "[Mobile] guard");
    click(*e, "cmdOK");
    EXPECT_EQ(host.z.lists[0].count(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_FALSE(host.closeAllEnabled);
}

TEST_F(EditorInMdi, ClosingTheFrameClosesTheEditor) {
    Form1* e = open(rkObject, "OBJECT_0");
    ASSERT_NE(e, nullptr);
    QPointer<QMdiSubWindow> sub = addToArea(e);
    QPointer<Form1> alive(e);
    editRow(*e, 1, "box");
    sub->close();
    EXPECT_EQ(host.z.lists[1].count(), 0u);
    // Checked before the deletes are delivered: the unload has to be reported by the close itself,
    // not by the destructor.
    EXPECT_EQ(host.closeAllLog, (std::vector<bool>{true, false}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(sub.isNull());
}

TEST_F(EditorInMdi, TooNarrowSpringsBackToTheSmallestWidth) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    QMdiSubWindow* sub = addToArea(e);
    sub->resize(120, 400);
    EXPECT_EQ(e->width(), twipsToPixelsX(3855));
}

TEST_F(EditorInMdi, TooLowSpringsBackToTheSmallestHeight) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    QMdiSubWindow* sub = addToArea(e);
    sub->resize(500, 300);
    // The frame's title bar and borders, measured at a normal size. Adding them asks for an editor
    // 600 twips high, which is 40 pixels at 15 twips each, under the smallest height of 960 (64
    // pixels).
    const int frameHeight = sub->height() - e->height();
    sub->resize(500, frameHeight + twipsToPixelsY(600));
    EXPECT_EQ(e->height(), twipsToPixelsY(960));
}

TEST_F(EditorInMdi, MaximisedFrameIsLeftAlone) {
    // Narrower than the smallest editor width, so a spring back would push the frame past the
    // viewport or end the maximised state.
    area.resize(200, 300);
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    QMdiSubWindow* sub = addToArea(e);
    sub->showMaximized();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_LE(sub->width(), area.viewport()->width());
}

TEST_F(EditorInMdi, ButtonsAndListFollowTheSize) {
    Form1* e = open(rkMobile, "MOBILE_0");
    ASSERT_NE(e, nullptr);
    QMdiSubWindow* sub = addToArea(e);
    sub->resize(640, 420);
    const int W = e->width(), H = e->height();
    const int bw = twipsToPixelsX(1215), bh = twipsToPixelsY(375);
    const QRect ok = button(*e, "cmdOK")->geometry();
    const QRect cancel = button(*e, "cmdCancel")->geometry();
    const QRect apply = button(*e, "cmdApply")->geometry();
    // Worked from the right edge with W = 632 and 15 twips to the pixel: buttons 81 wide and gaps
    // of 4 give x = 551 for Apply, 466 for Cancel and 381 for OK.
    EXPECT_EQ(apply, QRect(W - bw, H - bh, bw, bh));
    EXPECT_EQ(cancel, QRect(W - 2 * bw - twipsToPixelsX(60), H - bh, bw, bh));
    EXPECT_EQ(ok, QRect(W - 3 * bw - twipsToPixelsX(120), H - bh, bw, bh));
    EXPECT_EQ(e->list()->geometry(), QRect(0, 0, W, H - (bh + twipsToPixelsY(60))));
    EXPECT_EQ(e->list()->columnWidth(0), W / 4);
    EXPECT_EQ(e->list()->columnWidth(1), W - W / 4);
}

}  // namespace
