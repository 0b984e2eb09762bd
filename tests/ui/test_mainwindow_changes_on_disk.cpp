// Files that change on disk while a zone is open, as the user meets it: a
// configuration whose fields change (the editors place values by stat name
// and say so once, kept fields are shown, saved and removable), and a zone
// file written by someone else since the last save (Save Zone asks first).
#include "MainWindowFixture.h"

namespace {

const QString CRLF = "\r\n";
const std::string kMobileFields = "[MOBILE]\nparam=4\nP1=Name,0\nP2=Pname,3\nP3=Strength,1\nP4=End,0\n";
const std::string kZoneFields = "[ZONE]\nparam=2\nP1=Name,0\nP2=Author,3\n";

class ChangesOnDiskTest : public MainWindowTest {
protected:
    std::string flags() const { return dir.file("flags/Duskmarrow.kq"); }
    std::string zoneFile() const { return dir.file("Zones/castle.zonebk"); }

    // Replaces the one occurrence of from in the active configuration.
    void editFlags(const std::string& from, const std::string& to) {
        std::string text = readFile(flags());
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        writeFile(flags(), text);
    }

    // Zone castle by Al with the mobile guard (The guard, strength 7),
    // made and saved through the window.
    void buildAndSave() {
        start();
        w->mnufile_Click(0);
        ASSERT_EQ(editors().size(), 1);
        Form1* z = editors()[0];
        editRow(*z, 1, "castle");
        editRow(*z, 2, "Al");
        click(z, "cmdOK");
        act("mnuMobiles0")->trigger();
        Form1* m = editors().last();
        editRow(*m, 1, "guard");
        editRow(*m, 2, "The guard");
        editRow(*m, 3, "7");
        click(m, "cmdOK");
        flush();
        ASSERT_TRUE(editors().isEmpty());
        save();
        p.records.clear();
    }
    void save() { act("mnufile2")->trigger(); }

    // A double click on the guard in the mobile list.
    Form1* openGuard() {
        QTreeView* v = w->comSelect(rkMobile);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                           v->visualRect(w->listModel(rkMobile)->index(0, 0)).center());
        Form1* e = w->findEditor(rkMobile, "MOBILE_0");
        EXPECT_NE(e, nullptr);
        return e;
    }
    static QStringList values(Form1& e) {
        QStringList out;
        for (int n = 1; n <= e.rowCount(); ++n) out << e.row(n)->text(0) + "=" + e.rowValue(n);
        return out;
    }
    static QStringList kept(Form1& e) {
        QStringList out;
        for (int n = 1; n <= e.keptRowCount(); ++n)
            out << e.keptRow(n)->text(0) + "=" + e.keptRow(n)->text(1);
        return out;
    }
    static void enterOn(Form1& e, QTreeWidgetItem* item) {
        e.list()->setCurrentItem(item);
        QTest::keyClick(e.list(), Qt::Key_Return);
    }
    bool saidSaveComplete() const {
        for (const PromptRecord& r : p.records)
            if (r.text == "Save Complete") return true;
        return false;
    }
};

const QString kRecordNotice =
    "The configuration has changed since this mobile was stored, so its values are placed by field name." +
    CRLF +
    "Fields the configuration no longer has are kept at the end of the list (double-click one to remove it) "
    "and "
    "saved with the mobile; new fields are empty.";

// ---- the configuration's fields change ---------------------------------

TEST_F(ChangesOnDiskTest, AFieldInsertedIntoTheConfigurationLeavesEveryValueInItsField) {
    buildAndSave();
    editFlags(kMobileFields,
              "[MOBILE]\nparam=5\nP1=Name,0\nP2=Level,1\nP3=Pname,3\nP4=Strength,1\nP5=End,0\n");
    Form1* e = openGuard();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(values(*e),
              (QStringList{"Name=guard", "Level=", "Pname=The guard", "Strength=7", "End=guard"}));
    EXPECT_TRUE(kept(*e).isEmpty());
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::Message);
    EXPECT_EQ(p.records[0].title, "Configuration Changed");
    EXPECT_EQ(p.records[0].text, kRecordNotice);
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Information);

    // Said once: opening the record again says nothing.
    click(e, "cmdCancel");
    flush();
    e = openGuard();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(p.records.size(), 1u);

    // OK stores what the editor shows, and Save writes it.
    click(e, "cmdOK");
    save();
    EXPECT_TRUE(saidSaveComplete());
    const std::string text = readFile(zoneFile());
    EXPECT_NE(
        text.find("Name = guard\r\nLevel = 0\r\nPname = \"The guard\"\r\nStrength = 7\r\nEnd = guard\r\n"),
        std::string::npos)
        << visible(text);
}

TEST_F(ChangesOnDiskTest, AFieldTheConfigurationLostIsKeptSavedAndRemovedOnlyOnAYes) {
    buildAndSave();
    editFlags(kMobileFields, "[MOBILE]\nparam=3\nP1=Name,0\nP2=Pname,3\nP3=End,0\n");
    Form1* e = openGuard();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(values(*e), (QStringList{"Name=guard", "Pname=The guard", "End=guard"}));
    EXPECT_EQ(kept(*e), QStringList{"Strength (not in configuration)=7"});
    EXPECT_EQ(e->keptRow(1)->foreground(0).color(), Form1::greyColour());
    EXPECT_EQ(e->keptRow(1)->foreground(1).color(), Form1::greyColour());
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, kRecordNotice);

    // Changed and committed, the record keeps the field, and the file has it
    // where it was, inside the record.
    editRow(*e, 2, "The old guard");
    click(e, "cmdOK");
    save();
    std::string text = readFile(zoneFile());
    EXPECT_NE(text.find("Name = guard\r\nPname = \"The old guard\"\r\nStrength = 7\r\nEnd = guard\r\n"),
              std::string::npos)
        << visible(text);

    // Removing it asks; No keeps it.
    e = openGuard();
    ASSERT_NE(e, nullptr);
    p.records.clear();
    enterOn(*e, e->keptRow(1));
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(p.records[0].title, "Remove Field");
    EXPECT_EQ(p.records[0].text,
              "The configuration has no field Strength." + CRLF + "Remove it from this mobile?");
    EXPECT_EQ(e->keptRowCount(), 1);
    EXPECT_FALSE(e->findChild<QPushButton*>("cmdApply")->isEnabled());
    p.yesNoAnswers.push_back(true);
    // A real double click: a click, then the press that arrives as a double click.
    const QPoint at = e->list()->visualItemRect(e->keptRow(1)).center();
    QTest::mouseClick(e->list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(e->list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(e->list()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(e->keptRowCount(), 0);
    EXPECT_TRUE(e->findChild<QPushButton*>("cmdApply")->isEnabled());
    EXPECT_TRUE(e->hasUncommittedEdits());
    click(e, "cmdOK");
    save();
    text = readFile(zoneFile());
    EXPECT_EQ(text.find("Strength"), std::string::npos) << visible(text);
    EXPECT_NE(text.find("Name = guard\r\nPname = \"The old guard\"\r\nEnd = guard\r\n"), std::string::npos);
}

TEST_F(ChangesOnDiskTest, TheZoneInformationFollowsItsFieldsByName) {
    buildAndSave();
    editFlags(kZoneFields, "[ZONE]\nparam=3\nP1=Name,0\nP2=Level,1\nP3=Author,3\n");
    act("mnuZones0")->trigger();
    Form1* z = w->zoneEditor();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(values(*z), (QStringList{"Name=castle", "Level=", "Author=Al"}));
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].title, "Configuration Changed");
    EXPECT_EQ(
        p.records[0].text,
        "The configuration has changed since the zone information was stored, so its values are placed by "
        "field name." +
            CRLF +
            "Fields the configuration no longer has are kept at the end of the list (double-click one to "
            "remove it), but the zone file cannot hold them; new fields are empty.");
    click(z, "cmdCancel");
    flush();

    // Saved without opening anything: each value under its own field.
    p.records.clear();
    save();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "Save Complete");
    std::string text = readFile(zoneFile());
    EXPECT_NE(text.find(" Name = castle\r\n Level = \r\n Author = \"Al\"\r\n"), std::string::npos)
        << visible(text);

    // A zone field the configuration dropped cannot be written: Save asks,
    // and No writes nothing.
    editFlags("[ZONE]\nparam=3\nP1=Name,0\nP2=Level,1\nP3=Author,3\n",
              "[ZONE]\nparam=2\nP1=Name,0\nP2=Level,1\n");
    p.records.clear();
    save();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(p.records[0].title, "Save Zone");
    EXPECT_EQ(p.records[0].text,
              "The zone information holds fields the configuration no longer has: Author." + CRLF +
                  "The zone file cannot hold them, so they are not written. Save anyway?");
    EXPECT_EQ(readFile(zoneFile()), text);
    // Yes writes the zone without it.
    p.yesNoAnswers.push_back(true);
    save();
    EXPECT_TRUE(saidSaveComplete());
    text = readFile(zoneFile());
    EXPECT_EQ(text.find("Author"), std::string::npos) << visible(text);
    EXPECT_NE(text.find(" Name = castle\r\n Level = \r\n"), std::string::npos);

    // The zone editor shows the field as kept.
    act("mnuZones0")->trigger();
    z = w->zoneEditor();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(kept(*z), QStringList{"Author (not in configuration)=Al"});
}

// ---- the zone file changes on disk -------------------------------------

QString changedText(const std::string& path, const char* since) {
    return "The file \"" + QString::fromStdString(path) + "\" has changed on disk since this zone was " +
           since + "." + CRLF + "Saving will replace it. Save anyway?";
}

TEST_F(ChangesOnDiskTest, SaveZoneAsksBeforeWritingOverAFileChangedSinceTheLastSave) {
    buildAndSave();
    const std::string mine = readFile(zoneFile());
    writeFile(zoneFile(), "the server's own copy\r\n");

    save();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].kind, PromptRecord::Kind::YesNo);
    EXPECT_EQ(p.records[0].title, "Save Zone");
    EXPECT_EQ(p.records[0].text, changedText(zoneFile(), "last saved"));
    EXPECT_EQ(p.records[0].icon, Prompter::Icon::Question);
    // No: the other copy stays, nothing is said to be saved.
    EXPECT_EQ(readFile(zoneFile()), "the server's own copy\r\n");

    p.records.clear();
    p.yesNoAnswers.push_back(true);
    save();
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[1].text, "Save Complete");
    EXPECT_EQ(readFile(zoneFile()), mine);

    // Saved over, it is ours again: the next save asks nothing.
    p.records.clear();
    save();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "Save Complete");
}

TEST_F(ChangesOnDiskTest, SaveZoneAsksBeforeWritingOverAFileChangedSinceTheZoneWasOpened) {
    buildAndSave();
    QDir().rename(QString::fromStdString(zoneFile()), QString::fromStdString(dir.file("Zones/castle.zone")));
    writeFile(zoneFile(), "an older save\r\n");
    ASSERT_TRUE(w->openZoneFile(dir.file("Zones/castle.zone")));
    flush();
    writeFile(zoneFile(), "a newer save by someone else\r\n");
    p.records.clear();
    save();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, changedText(zoneFile(), "opened"));
    EXPECT_EQ(readFile(zoneFile()), "a newer save by someone else\r\n");
}

TEST_F(ChangesOnDiskTest, SaveZoneReplacesAFileUnchangedSinceTheZoneWasOpenedWithoutAsking) {
    buildAndSave();
    QDir().rename(QString::fromStdString(zoneFile()), QString::fromStdString(dir.file("Zones/castle.zone")));
    writeFile(zoneFile(), "an older save\r\n");
    ASSERT_TRUE(w->openZoneFile(dir.file("Zones/castle.zone")));
    flush();
    p.records.clear();
    save();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "Save Complete");
}

}  // namespace
