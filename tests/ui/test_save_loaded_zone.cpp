// Saving a zone opened from a file: Save Zone asks first when the load
// report lists something a save would change, and a record keeps the
// fields its file held through the editor.
#include <QListWidget>

#include "MainWindowFixture.h"

namespace {

class SaveLoadedZone : public MainWindowTest {
public:
    // Open Zone, picking the file in the zone-file chooser.
    void openThroughChooser(const QString& fileName) {
        whenModal([fileName](QWidget* d) {
            auto* files = d->findChild<QListWidget*>("File1");
            ASSERT_NE(files, nullptr);
            const auto found = files->findItems(fileName, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << fileName.toStdString();
            files->setCurrentItem(found.first());
            click(d, "Command1");
        });
        act("mnufile1")->trigger();
        flush();
        // The zone information editor comes up after every load.
        for (Form1* f : editors()) click(f, "cmdCancel");
        flush();
    }
    void saveZone() {
        act("mnufile2")->trigger();
        flush();
    }
    std::string saved(const std::string& zone) const {
        return readFile(dir.file("Zones/" + zone + ".zonebk"));
    }
    bool savedExists(const std::string& zone) const {
        return fileExists(dir.file("Zones/" + zone + ".zonebk"));
    }

    // Opens the record at row `row` of list k by a double click, as a user does.
    Form1* openRecord(RecordKind k, int row) {
        QTreeView* v = w->comSelect(k);
        const QPoint at = v->visualRect(w->listModel(k)->index(row, 0)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        flush();
        return editors().isEmpty() ? nullptr : editors().back();
    }
};

const QString kAsk = "Saving will change what the Load Report lists. Save anyway?";

TEST_F(SaveLoadedZone, AsksBeforeWritingWhatTheReportLists) {
    // The text after the closing delimiter is not read by the server, and a
    // save leaves it out.
    writeFile(dir.file("Zones/odd.zone"),
              "%mobiles\nName = guard\nPname = \"The Guard\" (tall)\nEnd = guard\n");
    start();
    openThroughChooser("odd.zone");
    p.records.clear();

    p.yesNoAnswers = {false};
    saveZone();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(p.records[0].title, "Save Zone");
    EXPECT_EQ(p.records[0].text, kAsk);
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Question);
    EXPECT_FALSE(savedExists("odd"));  // No: nothing written

    p.records.clear();
    p.yesNoAnswers = {true};
    saveZone();
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].text, kAsk);
    EXPECT_EQ(p.records[1].title, "Save Complete");
    ASSERT_TRUE(savedExists("odd"));
    EXPECT_NE(saved("odd").find("Pname = \"The Guard\"\r\n"), std::string::npos);

    // Once saved, the file is this program's own: no more asking.
    p.records.clear();
    saveZone();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Save Complete");
}

TEST_F(SaveLoadedZone, ReadingNotesAndCleanFilesSaveWithoutAsking) {
    // A mobile without its End line is read as the server reads it, and a
    // save keeps that: the report tells it, the save does not ask.
    writeFile(dir.file("Zones/noend.zone"), "%mobiles\nName = guard\nPname = \"The Guard\"\n");
    writeFile(dir.file("Zones/clean.zone"), "%mobiles\nName = guard\nPname = \"The Guard\"\nEnd = guard\n");
    start();
    for (const char* zone : {"noend", "clean"}) {
        openThroughChooser(QString(zone) + ".zone");
        p.records.clear();
        saveZone();
        ASSERT_EQ(p.records.size(), 1u) << zone;
        EXPECT_EQ(p.records[0].title, "Save Complete") << zone;
        EXPECT_NE(saved(zone).find("Name = guard\r\nPname = \"The Guard\"\r\nEnd = guard\r\n"),
                  std::string::npos)
            << saved(zone);
    }
}

TEST_F(SaveLoadedZone, NewZoneForgetsTheLoadedFindings) {
    writeFile(dir.file("Zones/odd.zone"),
              "%mobiles\nName = guard\nPname = \"The Guard\" (tall)\nEnd = guard\n");
    start();
    openThroughChooser("odd.zone");
    act("mnufile0")->trigger();  // New Zone
    flush();
    ASSERT_FALSE(editors().isEmpty());
    Form1* zoneEditor = editors()[0];
    editRow(*zoneEditor, 1, "fresh");
    click(zoneEditor, "cmdOK");
    flush();
    p.records.clear();
    saveZone();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Save Complete");
}

TEST_F(SaveLoadedZone, FieldsTheFileLeftOutStayOutUntilEdited) {
    // No Strength line (the server's default stays in force); an explicitly
    // empty Pname.
    writeFile(dir.file("Zones/keep.zone"), "%mobiles\nName = guard\nPname = \"\"\nEnd = guard\n");
    start();
    openThroughChooser("keep.zone");
    saveZone();
    EXPECT_NE(saved("keep").find("Name = guard\r\nPname = \"\"\r\nEnd = guard\r\n"), std::string::npos)
        << saved("keep");

    // Opened and committed unedited: still as the file had it.
    Form1* e = openRecord(rkMobile, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Edit, -1);
    click(e, "cmdOK");
    flush();
    saveZone();
    EXPECT_NE(saved("keep").find("Name = guard\r\nPname = \"\"\r\nEnd = guard\r\n"), std::string::npos)
        << saved("keep");

    // Edited, the field is written.
    e = openRecord(rkMobile, 0);
    ASSERT_NE(e, nullptr);
    editRow(*e, 3, "7");
    click(e, "cmdOK");
    flush();
    saveZone();
    EXPECT_NE(saved("keep").find("Name = guard\r\nPname = \"\"\r\nStrength = 7\r\nEnd = guard\r\n"),
              std::string::npos)
        << saved("keep");
}

// An edit applied and then undone while the editor stays open leaves the
// record as its file had it: OK afterwards writes no line for the field.
TEST_F(SaveLoadedZone, AnEditUndoneInAnOpenEditorLeavesTheFieldOut) {
    writeFile(dir.file("Zones/keep.zone"), "%mobiles\nName = guard\nPname = \"The Guard\"\nEnd = guard\n");
    start();
    openThroughChooser("keep.zone");
    Form1* e = openRecord(rkMobile, 0);
    ASSERT_NE(e, nullptr);
    editRow(*e, 3, "7");
    click(e, "cmdApply");
    act("mnuUndo")->trigger();
    flush();
    EXPECT_EQ(e->rowValue(3), "");
    click(e, "cmdOK");
    flush();
    saveZone();
    EXPECT_NE(saved("keep").find("Name = guard\r\nPname = \"The Guard\"\r\nEnd = guard\r\n"),
              std::string::npos)
        << saved("keep");

    // Redone, the edit is the record's again and stays written through OK.
    e = openRecord(rkMobile, 0);
    ASSERT_NE(e, nullptr);
    editRow(*e, 3, "7");
    click(e, "cmdApply");
    act("mnuUndo")->trigger();
    act("mnuRedo")->trigger();
    flush();
    EXPECT_EQ(e->rowValue(3), "7");
    click(e, "cmdOK");
    flush();
    saveZone();
    EXPECT_NE(saved("keep").find("Name = guard\r\nPname = \"The Guard\"\r\nStrength = 7\r\nEnd = guard\r\n"),
              std::string::npos)
        << saved("keep");
}

TEST_F(SaveLoadedZone, CopyOfALoadedRecordLeavesOutWhatItsOriginalDid) {
    writeFile(dir.file("Zones/keep.zone"), "%mobiles\nName = guard\nPname = \"The Guard\"\nEnd = guard\n");
    start();
    openThroughChooser("keep.zone");
    w->comSelect(rkMobile)->setCurrentIndex(w->listModel(rkMobile)->index(0, 0));
    p.inputAnswers = {"watch"};
    w->CopyRecord(rkMobile);
    flush();
    for (Form1* f : editors()) click(f, "cmdCancel");
    flush();
    saveZone();
    EXPECT_NE(saved("keep").find("Name = watch\r\nPname = \"The Guard\"\r\nEnd = watch\r\n"),
              std::string::npos)
        << saved("keep");
}

}  // namespace
