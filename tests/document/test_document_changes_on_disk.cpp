// The zone document when files change under an open zone: a configuration
// whose fields change (values matched by stat name, said once, kept fields
// stored and saved, the zone values put in the configuration's order before
// they are written), and a zone file that someone else changes between two
// saves (Save Zone asks).
#include <gtest/gtest.h>

#include <cstdio>

#include "TestSupport.h"
#include "document/ZoneDocument.h"

namespace {

const std::string CRLF = "\r\n";

// Replaces the one occurrence of from in the file.
void edit(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = readFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    writeFile(path, text);
}

const char* const kMobile0 = "[MOBILE]\nparam=4\nP1=Name,0\nP2=Pname,3\nP3=Strength,1\nP4=End,0\n";
const char* const kZone0 = "[ZONE]\nparam=2\nP1=Name,0\nP2=Author,3\n";

// Dialect 0: zone Name,0 Author,3; mobiles Name,0 Pname,3 Strength,1 End,0.
class ChangesOnDisk : public ::testing::Test {
protected:
    ChangesOnDisk() {
        kq = dir.file("test.kq");
        writeFile(kq, readFile(fixturePath("mainwindow/dialect0.kq")));
        doc.setConfiguration(kq);
        doc.state().SaveDir = dir.path();
        doc.newZone();
    }

    void nameZone(const std::string& name, const std::string& author = "Al") {
        ASSERT_TRUE(doc.commitZoneInformation({{"Name", 0, name}, {"Author", 3, author}}).ok());
    }
    void addGuard() {
        RecordCommit c;
        c.kind = rkMobile;
        c.key = "MOBILE_0";
        c.isNew = true;
        c.fields = {
            {"Name", 0, "guard"}, {"Pname", 3, "The guard"}, {"Strength", 1, "7"}, {"End", 0, "guard"}};
        ASSERT_TRUE(doc.commitRecord(c).ok());
    }
    const RecordEntry& guard() const { return *doc.zone().lists[rkMobile].findByKey("MOBILE_0"); }
    std::string saved() {
        auto s = doc.save(false);
        EXPECT_TRUE(s.ok()) << s.error().message;
        return s.ok() ? readFile(s->writtenPath) : std::string();
    }
    std::vector<std::string> questions() {
        std::vector<std::string> out;
        for (const SaveQuestion& q : doc.questionsBeforeSave()) out.push_back(q.title + ": " + q.text);
        return out;
    }
    // The document's rows for an editor on the guard, under the
    // configuration as it is now.
    EditorFields guardInEditor() {
        clsFileOps ops;
        auto fields = ReadEditorFields(ops, kq, "MOBILE");
        EXPECT_TRUE(fields.ok());
        return doc.recordFieldsForEditor(rkMobile, RecordElements(guard().recordString), *fields);
    }

    TempDir dir;
    std::string kq;
    ZoneDocument doc;
};

// ---- a configuration that changes under the open zone ------------------

TEST_F(ChangesOnDisk, RecordsMatchByStatNameAndTheUserIsToldOnce) {
    nameZone("castle");
    addGuard();
    RecordCommit orc;
    orc.kind = rkMobile;
    orc.key = "MOBILE_1";
    orc.isNew = true;
    orc.fields = {{"Name", 0, "orc"}, {"Pname", 3, ""}, {"Strength", 1, "3"}, {"End", 0, "orc"}};
    ASSERT_TRUE(doc.commitRecord(orc).ok());

    // Nothing changed yet: by position, nothing to say.
    EditorFields shown = guardInEditor();
    EXPECT_TRUE(shown.match.linedUp);
    EXPECT_TRUE(shown.notice.empty());

    edit(kq, kMobile0, "[MOBILE]\nparam=5\nP1=Name,0\nP2=Level,1\nP3=Pname,3\nP4=Strength,1\nP5=End,0\n");
    shown = guardInEditor();
    EXPECT_FALSE(shown.match.linedUp);
    EXPECT_EQ(shown.match.values, (std::vector<std::string>{"guard", "", "The guard", "7", "guard"}));
    EXPECT_EQ(shown.noticeTitle, "Configuration Changed");
    EXPECT_EQ(shown.notice, FieldsChangedText(rkMobile));

    // Once for the zone: not again for this record, nor for the next one.
    EXPECT_TRUE(guardInEditor().notice.empty());
    clsFileOps ops;
    const EditorFields other = doc.recordFieldsForEditor(
        rkMobile, RecordElements(doc.zone().lists[rkMobile].findByKey("MOBILE_1")->recordString),
        *ReadEditorFields(ops, kq, "MOBILE"));
    EXPECT_EQ(other.match.values, (std::vector<std::string>{"orc", "", "", "3", "orc"}));
    EXPECT_TRUE(other.notice.empty());

    // Another zone is told again.
    doc.newZone();
    writeFile(kq, readFile(fixturePath("mainwindow/dialect0.kq")));
    nameZone("castle");
    addGuard();
    edit(kq, kMobile0, "[MOBILE]\nparam=3\nP1=Name,0\nP2=Pname,3\nP3=End,0\n");
    EXPECT_EQ(guardInEditor().notice, FieldsChangedText(rkMobile));
}

TEST_F(ChangesOnDisk, FieldsTheConfigurationLostAreStoredAndSavedInTheirPlace) {
    nameZone("castle");
    addGuard();
    edit(kq, kMobile0, "[MOBILE]\nparam=3\nP1=Name,0\nP2=Pname,3\nP3=End,0\n");
    const EditorFields shown = guardInEditor();
    ASSERT_EQ(shown.match.kept.size(), 1u);
    EXPECT_EQ(shown.match.kept[0].head, "Strength,1");

    // OK in the editor: the rows of the configuration, the kept field with them.
    RecordCommit c;
    c.kind = rkMobile;
    c.key = "MOBILE_0";
    c.fields = {{"Name", 0, "guard"}, {"Pname", 3, "The old guard"}, {"End", 0, "guard"}};
    c.kept = shown.match.kept;
    ASSERT_TRUE(doc.commitRecord(c).ok());
    const std::string FS(1, FieldSep), VS(1, ValueSep);
    EXPECT_EQ(visible(guard().recordString),
              visible("guard" + FS + "Name,0" + VS + "guard" + FS + "Pname,3" + VS + "The old guard" + FS +
                      "Strength,1" + VS + "7" + FS + "End,0" + VS + "guard" + FS));
    // The writer takes the stat names from the record: nothing is lost, and
    // the field stays inside the record, before End.
    const std::string text = saved();
    EXPECT_NE(text.find("Name = guard" + CRLF + "Pname = \"The old guard\"" + CRLF + "Strength = 7" + CRLF +
                        "End = guard" + CRLF),
              std::string::npos)
        << visible(text);

    // Removed in the editor, it is gone from the record and the file.
    c.kept.clear();
    ASSERT_TRUE(doc.commitRecord(c).ok());
    EXPECT_EQ(saved().find("Strength"), std::string::npos);
}

TEST_F(ChangesOnDisk, RecordsNobodyOpenedAreSavedUnderTheirOwnHeads) {
    nameZone("castle");
    addGuard();
    const std::string before = saved();
    edit(kq, kMobile0, "[MOBILE]\nparam=5\nP1=Name,0\nP2=Title,3\nP3=Strength,1\nP4=Pname,3\nP5=End,0\n");
    EXPECT_TRUE(sameText(before, saved()));
}

TEST_F(ChangesOnDisk, ZoneValuesAreWrittenUnderTheirOwnFieldsAfterAChange) {
    nameZone("castle", "Al");
    // A field inserted before Author: by position the file would say
    // Level = Al and lose the author.
    edit(kq, kZone0, "[ZONE]\nparam=3\nP1=Name,0\nP2=Level,1\nP3=Author,3\n");
    clsFileOps ops;
    const EditorFields shown = doc.zoneFieldsForEditor(*ReadEditorFields(ops, kq, "ZONE"));
    EXPECT_EQ(shown.match.values, (std::vector<std::string>{"castle", "", "Al"}));
    EXPECT_EQ(shown.notice, FieldsChangedText(rkZone));
    EXPECT_TRUE(questions().empty());  // nothing the file cannot hold

    const std::string text = saved();
    EXPECT_NE(text.find(" Name = castle" + CRLF + " Level = " + CRLF + " Author = \"Al\"" + CRLF),
              std::string::npos)
        << visible(text);
    // Saved in the configuration's order, they line up again.
    EXPECT_EQ(doc.zone().ZoneHeads, (std::vector<std::string>{"Name,0", "Level,1", "Author,3"}));
    EXPECT_TRUE(doc.zoneFieldsForEditor(*ReadEditorFields(ops, kq, "ZONE")).match.linedUp);
}

TEST_F(ChangesOnDisk, ZoneFieldsTheFileCannotHoldAreAskedAbout) {
    nameZone("castle", "Al");
    edit(kq, kZone0, "[ZONE]\nparam=1\nP1=Name,0\n");
    const std::vector<std::string> asked = {
        "Save Zone: The zone information holds fields the configuration no longer has: Author." + CRLF +
        "The zone file cannot hold them, so they are not written. Save anyway?"};
    EXPECT_EQ(questions(), asked);

    // Kept by the zone editor's OK, still asked about; removed, not.
    clsFileOps ops;
    const EditorFields shown = doc.zoneFieldsForEditor(*ReadEditorFields(ops, kq, "ZONE"));
    ASSERT_EQ(shown.match.kept.size(), 1u);
    ASSERT_TRUE(doc.commitZoneInformation({{"Name", 0, "castle"}}, {}, shown.match.kept).ok());
    EXPECT_EQ(doc.zone().ZoneValues, (std::vector<std::string>{"castle", "Al", ""}));
    EXPECT_EQ(questions(), asked);
    const std::string text = saved();
    EXPECT_EQ(text.find("Author"), std::string::npos);
    EXPECT_EQ(doc.zone().ZoneValues[1], "Al");  // written or not, the zone still holds it

    ASSERT_TRUE(doc.commitZoneInformation({{"Name", 0, "castle"}}).ok());
    EXPECT_TRUE(questions().empty());

    // Undo brings back the values with the fields they belonged to.
    doc.undo();
    EXPECT_EQ(doc.zone().ZoneHeads, (std::vector<std::string>{"Name,0", "Author,3"}));
    EXPECT_EQ(questions(), asked);
}

TEST(ChangesOnDiskOpened, AnOpenedZoneKnowsItsZoneFields) {
    // Dialect 1 reads the zone fields back; insert one after opening.
    TempDir dir;
    const std::string kq = dir.file("one.kq");
    writeFile(
        kq,
        "[GENERAL]\nCodeBase=1\n[INCLUDES]\nPARAM=0\n[ZONE]\nparam=3\nP1=ZONE,0\nP2=Author,3\nP3=ENDZONE,0\n"
        "[MOBILE]\nparam=2\nP1=MOBILE,0\nP2=ENDMOBILE,0\n[OBJECT]\nparam=2\nP1=OBJECT,0\nP2=ENDOBJECT,0\n"
        "[LOCATION]\nparam=2\nP1=LOCATION,0\nP2=ENDLOCATION,0\n");
    writeFile(dir.file("castle.area"), "ZONE = castle\nAuthor = \"Al\"\nENDZONE = castle\n\n");
    ZoneDocument doc;
    doc.setConfiguration(kq);
    doc.state().SaveDir = dir.path();
    ASSERT_TRUE(doc.open(dir.file("castle.area")).ok());
    edit(kq, "[ZONE]\nparam=3\nP1=ZONE,0\nP2=Author,3\nP3=ENDZONE,0\n",
         "[ZONE]\nparam=4\nP1=ZONE,0\nP2=Level,1\nP3=Author,3\nP4=ENDZONE,0\n");
    auto saved = doc.save(false);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    const std::string text = readFile(saved->writtenPath);
    EXPECT_NE(
        text.find("ZONE = castle" + CRLF + "Level = " + CRLF + "Author = \"Al\"" + CRLF + "ENDZONE = castle"),
        std::string::npos)
        << visible(text);
}

// ---- the zone file changed by someone else -----------------------------

std::string changedText(const std::string& path, const char* since) {
    return "Save Zone: The file \"" + path + "\" has changed on disk since this zone was " + since + "." +
           CRLF + "Saving will replace it. Save anyway?";
}

TEST_F(ChangesOnDisk, SaveAsksWhenTheFileItReplacesChangedSinceTheLastSave) {
    nameZone("castle");
    const std::string target = dir.file("castle.zonebk");
    // Never seen by this zone: replaced without a question, as always.
    writeFile(target, "someone else's castle\r\n");
    EXPECT_EQ(doc.saveTarget(), target);
    EXPECT_TRUE(questions().empty());
    const std::string mine = saved();
    EXPECT_TRUE(questions().empty());

    // Rewritten with the same bytes (only its time changes): no question.
    writeFile(target, mine);
    EXPECT_TRUE(questions().empty());

    // The same size, other bytes: the content tells.
    std::string other = mine;
    other[other.size() - 3] = other[other.size() - 3] == 'x' ? 'y' : 'x';
    writeFile(target, other);
    EXPECT_EQ(questions(), std::vector<std::string>{changedText(target, "last saved")});
    writeFile(target, mine + "; a line more\r\n");
    EXPECT_EQ(questions(), std::vector<std::string>{changedText(target, "last saved")});

    // Saved over, it is known again.
    saved();
    EXPECT_TRUE(questions().empty());

    // Gone: nothing to write over.
    std::remove(target.c_str());
    EXPECT_TRUE(questions().empty());

    // Another name is another file, one this zone never saw.
    saved();
    writeFile(dir.file("keep.zonebk"), "another zone\r\n");
    nameZone("keep");
    EXPECT_TRUE(questions().empty());
    saved();
    writeFile(target, "changed while we were keep\r\n");
    nameZone("castle");
    EXPECT_EQ(questions(), std::vector<std::string>{changedText(target, "last saved")});

    // A new zone knows no files.
    doc.newZone();
    nameZone("castle");
    EXPECT_TRUE(questions().empty());
}

TEST_F(ChangesOnDisk, SaveAsksWhenTheFileItReplacesChangedSinceTheZoneWasOpened) {
    nameZone("castle");
    addGuard();
    const std::string target = dir.file("castle.zonebk");
    const std::string text = saved();
    std::rename(target.c_str(), dir.file("castle.zone").c_str());

    // Nothing there when it was opened: a file that appears since is asked about.
    ASSERT_TRUE(doc.open(dir.file("castle.zone")).ok());
    EXPECT_TRUE(questions().empty());
    writeFile(target, "made meanwhile\r\n");
    EXPECT_EQ(questions(), std::vector<std::string>{changedText(target, "opened")});

    // There when it was opened and unchanged: replaced as always.
    ASSERT_TRUE(doc.open(dir.file("castle.zone")).ok());
    EXPECT_TRUE(questions().empty());
    writeFile(target, "changed meanwhile\r\n");
    EXPECT_EQ(questions(), std::vector<std::string>{changedText(target, "opened")});
}

}  // namespace
