// A zone file that cannot be opened, whichever way it came (picked in the
// chooser, chosen from Recent Zones, named on the command line, dropped on
// the window), leaves the program as it was: the shared state, the zone with
// its unsaved change, the captions, and what the recovery copy records.
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "MainWindowFixture.h"
#include "config/RecentZones.h"
#include "document/RecoveryCopy.h"
#include "ui/dialogs/frmLoadZone.h"
#include "ui/main/RecentZonesMenu.h"

namespace {

enum class Way { Chooser, RecentZones, CommandLine, Drop };

struct FailedOpenCase {
    const char* name;
    Way way;
    const char* file;  // in the folder elsewhere/; ".area" would switch the configuration
};

class OpenLeavesAll : public MainWindowTest {
protected:
    // Everything of the program a failed open must leave alone.
    struct Shot {
        std::string zoneFile, loadDir, saveDir, flagFile;
        int codeBase = -1;
        QString title, flagCaption;
        int mobiles = 0, objects = 0;
        bool unsaved = false;
        bool operator==(const Shot&) const = default;
    };
    Shot shot() {
        Shot s;
        const GlobalState& st = w->state();
        s.zoneFile = st.ZoneFilePath;
        s.loadDir = st.LoadDir;
        s.saveDir = st.SaveDir;
        s.flagFile = st.FlagFilePath;
        s.codeBase = st.CodeBase;
        s.title = w->windowTitle();
        s.flagCaption = act("mnuDefaultFlag")->text();
        s.mobiles = w->listModel(rkMobile)->rowCount();
        s.objects = w->listModel(rkObject)->rowCount();
        s.unsaved = w->hasUnsavedChanges();
        return s;
    }

    // The recovery copy as written now.
    RecoveryCopy copyNow() {
        EXPECT_TRUE(w->recovery()->writeNow());
        w->recovery()->wait();
        const std::string path = w->recovery()->copyPath();
        Result<RecoveryCopy> copy = ParseRecoveryFile(readFile(path), path);
        EXPECT_TRUE(copy) << copy.error().message;
        return copy ? *copy : RecoveryCopy{};
    }

    void dropOnWindow(const std::string& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        QWidget* target = w->mdiArea()->viewport();
        const QPointF at = QRectF(target->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }

    // Zones/castle.zone opened, an object committed and not saved, and its
    // recovery copy written; bad is in Recent Zones, below castle.zone.
    void openAndChange(const std::string& bad) {
        writeFile(good, "%mobiles\r\nName = orc\r\nEnd = orc\r\n");
        QDir().mkpath(QString::fromStdString(dir.file("elsewhere")));
        writeFile(bad, std::string("%mobiles\r\nName = o") + '\0' + "rc\r\nEnd = orc\r\n");
        WriteRecentZones(store, {bad});
        start();
        w->setRecoveryFolder(dir.file("Recovery"));
        ASSERT_TRUE(w->openZoneFromFile(good));
        flush();
        act("mnuObjects0")->trigger();
        editRow(*editors().last(), 1, "lamp");
        click(editors().last(), "cmdOK");
        flush();
        before = shot();
        ASSERT_TRUE(before.unsaved);
        ASSERT_EQ(before.zoneFile, good);
        ASSERT_EQ(before.loadDir, dir.file("Zones"));
        copyBefore = copyNow();
        ASSERT_EQ(copyBefore.zoneFilePath, good);
        p.records.clear();
    }

    // The chooser, moved to elsewhere/, picks file there.
    void pickInChooser(const QString& file) {
        bool listed = false;
        whenModal([&](QWidget* d) {
            auto* chooser = qobject_cast<frmLoadZone*>(d);
            ASSERT_NE(chooser, nullptr);
            chooser->setFolder(QString::fromStdString(dir.file("elsewhere")));
            const auto found = chooser->File1()->findItems(file, Qt::MatchExactly);
            listed = !found.isEmpty();
            if (listed) chooser->File1()->setCurrentItem(found.first());
            click(d, listed ? "Command1" : "Command2");
        });
        act("mnufile1")->trigger();
        ASSERT_TRUE(listed);
    }

    void expectCopyAsBefore() {
        const RecoveryCopy copyAfter = copyNow();
        EXPECT_EQ(copyAfter.zoneFilePath, good);
        EXPECT_EQ(copyAfter.loadDir, copyBefore.loadDir);
        EXPECT_EQ(copyAfter.flagFilePath, copyBefore.flagFilePath);
        EXPECT_EQ(copyAfter.codeBase, copyBefore.codeBase);
        EXPECT_EQ(copyAfter.zoneName, "castle");
        EXPECT_EQ(copyAfter.zoneText, copyBefore.zoneText);
    }

    const std::string good = dir.file("Zones/castle.zone");
    Shot before;
    RecoveryCopy copyBefore;
};

class FailedOpen : public OpenLeavesAll, public ::testing::WithParamInterface<FailedOpenCase> {};

TEST_P(FailedOpen, LeavesEverythingAsItWas) {
    const FailedOpenCase& c = GetParam();
    const std::string bad = dir.file(std::string("elsewhere/") + c.file);
    openAndChange(bad);
    p.yesNoAnswers = {true};  // discard the change: then the file cannot be read
    switch (c.way) {
        case Way::Chooser:
            pickInChooser(c.file);
            break;
        case Way::RecentZones: {
            QAction* item = w->recentZonesMenu()->item(2);  // castle.zone came in above it
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->text().endsWith(QString::fromStdString(bad)));
            item->trigger();
            break;
        }
        case Way::CommandLine:
            w->openAtStart({QString::fromStdString(bad)});
            break;
        case Way::Drop:
            dropOnWindow(bad);
            break;
    }
    flush();
    flush();

    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(p.records[0].title, "Open Zone");
    EXPECT_EQ(p.records[1].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[1].title, "Open Zone");
    EXPECT_EQ(p.records[1].icon, Prompter::Icon::Critical);
    EXPECT_EQ(p.records[1].text, QString::fromStdString("The zone file \"" + bad +
                                                        "\" cannot be read: line 2 holds a NUL byte "
                                                        "(character 0), so it is not a text file."));

    const Shot after = shot();
    EXPECT_EQ(after.zoneFile, good);
    EXPECT_EQ(after.loadDir, dir.file("Zones"));
    EXPECT_TRUE(after == before);
    EXPECT_EQ(w->listModel(rkObject)->index(0, 0).data().toString(), "lamp");
    EXPECT_EQ(ReadRecentZones(store), (std::vector<std::string>{good, bad}));
    expectCopyAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedOpen,
                         ::testing::Values(FailedOpenCase{"Chooser", Way::Chooser, "bad.zone"},
                                           FailedOpenCase{"RecentZones", Way::RecentZones, "bad.area"},
                                           FailedOpenCase{"CommandLine", Way::CommandLine, "bad.area"},
                                           FailedOpenCase{"Drop", Way::Drop, "bad.zone"}),
                         [](const ::testing::TestParamInfo<FailedOpenCase>& i) {
                             return std::string(i.param.name);
                         });

// A file picked, then No to the question: nothing is opened, nothing changes.
TEST_F(OpenLeavesAll, PickAnsweredNoLeavesEverything) {
    const std::string other = dir.file("elsewhere/other.zone");
    openAndChange(dir.file("elsewhere/bad.zone"));
    writeFile(other, "%mobiles\r\nName = troll\r\nEnd = troll\r\n");
    p.yesNoAnswers = {false};
    pickInChooser("other.zone");
    flush();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_TRUE(shot() == before);
    expectCopyAsBefore();
}

}  // namespace
