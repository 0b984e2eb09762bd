// File and folder names outside ASCII: the program's own folder, the
// configuration chooser, the zone-file chooser, Save Zone and the messages
// that name a path. Paths are the file system's (UTF-8) bytes; zone text
// stays Latin-1.
#include <QListWidget>
#include <filesystem>

#include "MainWindowFixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kZoe = "Zo\xc3\xab";          // "Zoë" as the file system spells it
const std::string kCafe = "Caf\xc3\xa9";        // "Café"
const std::string kChateau = "ch\xc3\xa2teau";  // "château"
const QString qZoe = QString::fromUtf8("Zo\xc3\xab");

class FileNames : public MainWindowTest {
public:
    // A program folder named Zoë, holding the two test configurations, the
    // dialect 1 one as the default so that reading it shows.
    std::string zoeProgram() {
        const std::string program = dir.file(kZoe);
        fs::create_directories(program + "/flags");
        fs::create_directories(program + "/Zones");
        writeFile(program + "/flags/Duskmarrow.kq", readFile(fixturePath("mainwindow/dialect1.kq")));
        writeFile(program + "/flags/Brightwater.kq", readFile(fixturePath("mainwindow/dialect0.kq")));
        return program;
    }
    // Puts the window in the fixture's w, with the program folder decoded from UTF-8 bytes. The
    // files in that folder must be there before the call, as the configuration is read at start.
    mdiMain& startIn(const std::string& program) {
        w = std::make_unique<mdiMain>(store, QString::fromUtf8(program.c_str()));
        w->show();
        return *w;
    }
};

TEST_F(FileNames, ProgramFolderOutsideAsciiFindsItsDefaultConfiguration) {
    const std::string program = zoeProgram();
    startIn(program);
    EXPECT_EQ(w->state().FlagFilePath, program + "/flags/Duskmarrow.kq");
    EXPECT_EQ(w->state().CodeBase, 1) << "the configuration was read";
    EXPECT_EQ(w->state().SaveDir, program + "/Zones");
    EXPECT_EQ(w->state().LoadDir, program + "/Zones");
    EXPECT_EQ(act("mnuDefaultFlag")->text(), "Default Flag File: Duskmarrow");

    act("mnuZones0")->trigger();
    // The streamed text is evaluated only when the check fails, so records[0] is not touched while
    // records is empty.
    EXPECT_TRUE(p.records.empty()) << p.records[0].text.toStdString();
    ASSERT_EQ(editors().size(), 1);
    // The title depends on the dialect: dialect 1 says Area here, dialect 0 says Zone in the next
    // test.
    EXPECT_EQ(editors()[0]->windowTitle(), "Area Properties");
}

TEST_F(FileNames, ConfigurationChooserInAFolderOutsideAscii) {
    const std::string program = zoeProgram();
    writeFile(program + "/flags/" + kCafe + ".kq", readFile(fixturePath("mainwindow/dialect0.kq")));
    startIn(program);
    p.yesNoAnswers = {true};
    // Set up before the trigger, because a modal dialog holds up the triggering call until it
    // closes.
    whenModal([&](QWidget* d) {
        auto* files = d->findChild<QListWidget*>("File1");
        // Decoded as Latin-1, the two bytes of the é would show as "CafÃ©.kq", and the exact match
        // would find nothing.
        const auto found = files->findItems(QString::fromUtf8("Caf\xc3\xa9.kq"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        files->setCurrentItem(found.first());
        click(d, "Command1");
    });
    act("mnuDefaultFlag")->trigger();
    flush();
    EXPECT_EQ(w->state().FlagFilePath, program + "/flags/" + kCafe + ".kq");
    EXPECT_EQ(act("mnuDefaultFlag")->text(), QString::fromUtf8("Default Flag File: Caf\xc3\xa9"));
    // The default at start was dialect 1, so 0 shows that the chosen file was read.
    EXPECT_EQ(w->state().CodeBase, 0);
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->windowTitle(), "Zone Properties");
}

TEST_F(FileNames, ZoneFileInAFolderOutsideAsciiOpensAndSavesUnderItsOwnName) {
    const std::string cafe = dir.file(kCafe);
    fs::create_directories(cafe);
    // No zone information: the zone is named after its file.
    writeFile(cafe + "/" + kChateau + ".zone",
              "%mobiles\r\nName = guard\r\nEnd = guard\r\n%objects\r\n%locations\r\n");
    store.write(kAppName, kGeneral, "LoadDir", cafe);
    store.write(kAppName, kGeneral, "SaveDir", cafe);
    start();

    bool listed = false;
    whenModal([&](QWidget* d) {
        auto* files = d->findChild<QListWidget*>("File1");
        const auto found = files->findItems(QString::fromUtf8("ch\xc3\xa2teau.zone"), Qt::MatchExactly);
        listed = found.size() == 1;
        if (listed) files->setCurrentItem(found.first());
        click(d, listed ? "Command1" : "Command2");
    });
    act("mnufile1")->trigger();
    flush();
    ASSERT_TRUE(listed);
    EXPECT_TRUE(p.records.empty()) << p.records[0].text.toStdString();
    EXPECT_EQ(w->state().ZoneFilePath, cafe + "/" + kChateau + ".zone");
    EXPECT_EQ(w->state().LoadDir, cafe);
    EXPECT_EQ(store.read(kAppName, kGeneral, "LoadDir", ""), cafe);
    EXPECT_EQ(list(0).count(), 1u);
    // The zone's name is zone text: Latin-1.
    ASSERT_FALSE(w->zone().ZoneValues.empty());
    EXPECT_EQ(w->zone().ZoneValues[0], "ch\xe2teau");

    p.records.clear();
    act("mnufile2")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "Save Complete");
    EXPECT_TRUE(fileExists(cafe + "/" + kChateau + ".zonebk"));
    EXPECT_EQ(w->state().ZoneFilePath, cafe + "/" + kChateau + ".zone");
}

TEST_F(FileNames, MessagesShowThePathAsTheFileSystemNamesIt) {
    start();
    w->mnufile_Click(0);
    Form1* z = editors()[0];
    editRow(*z, 1, QString::fromLatin1("caf\xe9"));  // zone text, Latin-1
    click(z, "cmdOK");
    flush();
    // The test creates neither this folder nor its parent, so the save has to stop with the
    // message.
    w->state().SaveDir = dir.file(kZoe + "/gone");
    p.records.clear();
    act("mnufile2")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "The folder \"" + QString::fromStdString(dir.path()) + "/" + qZoe +
                                     "/gone\" for saving zones does not exist. The zone was not saved.");
}

}  // namespace
