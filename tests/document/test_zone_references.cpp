// What the zone document answers the editors about the configuration (the
// fields of a kind, a field's flag list, the placement kinds) and about
// references: the index kept current as the zone changes, the world folder
// read when first needed and again when one of its files changes, and who
// "Where Is This Used?" lists for a record or the name an editor shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "document/ZoneDocument.h"

namespace {

// ---- the configuration

const char* const kFieldsConfig =
    "[GENERAL]\nCodeBase=0\n"
    "[ZONE]\nparam=2\nP1=Name,0\nP2=Author,3\n"
    "[MOBILE]\nparam=3\nP1=Name,0\nP2=Level,1000\nP3=End,0\n"
    "[OBJECT]\nparam=2\nP1=Name,0\nP2=Weight,150\n"
    "[LOCATION]\nparam=2\nP1=Name,0\nP2=North,7\n"
    "[Oflags]\nFLAGS=2\nF1=Glowing\nF2=Heavy\n"
    "[CFLAGS]\nFLAGS=2\nF1=IN_ROOM\nF2=CARRIED_BY\n";

std::vector<std::string> statsAndTypes(const std::vector<EditorField>& fields) {
    std::vector<std::string> out;
    for (const EditorField& f : fields) out.push_back(f.stat + "," + std::to_string(f.type));
    return out;
}

struct KindFields {
    RecordKind kind;
    std::vector<std::string> fields;  // "stat,type" as the editor shows them
    size_t wee;                       // type codes of exactly 1000 told
};

class FieldsOfAKind : public ::testing::TestWithParam<KindFields> {};

TEST_P(FieldsOfAKind, AreTheSectionsFieldsAsTheEditorShowsThem) {
    TempDir dir;
    writeFile(dir.file("fields.kq"), kFieldsConfig);
    ZoneDocument doc;
    doc.setConfiguration(dir.file("fields.kq"));
    std::vector<std::string> told;
    auto fields = doc.editorFields(GetParam().kind, [&](const std::string& text) { told.push_back(text); });
    ASSERT_TRUE(fields.ok()) << fields.error().message;
    EXPECT_EQ(statsAndTypes(*fields), GetParam().fields);
    EXPECT_EQ(told.size(), GetParam().wee);
}

INSTANTIATE_TEST_SUITE_P(ZoneDocumentConfiguration, FieldsOfAKind,
                         ::testing::Values(KindFields{rkMobile, {"Name,0", "Level,99", "End,0"}, 1},
                                           KindFields{rkObject, {"Name,0", "Weight,99"}, 0},
                                           KindFields{rkLocation, {"Name,0", "North,7"}, 0},
                                           KindFields{rkZone, {"Name,0", "Author,3"}, 0}));

TEST(ZoneDocumentConfiguration, FieldsAreReadAsTheFileIsWhenAsked) {
    TempDir dir;
    const std::string kq = dir.file("fields.kq");
    writeFile(kq, kFieldsConfig);
    ZoneDocument doc;
    doc.setConfiguration(kq);
    ASSERT_TRUE(doc.editorFields(rkLocation).ok());

    // Changed on disk between two editors: the next one shows the change.
    std::string text = kFieldsConfig;
    text.replace(text.find("[LOCATION]\nparam=2\n"), 19, "[LOCATION]\nparam=3\nP3=South,7\n");
    writeFile(kq, text);
    auto fields = doc.editorFields(rkLocation);
    ASSERT_TRUE(fields.ok()) << fields.error().message;
    EXPECT_EQ(statsAndTypes(*fields), (std::vector<std::string>{"Name,0", "North,7", "South,7"}));

    // A section that cannot be used: the error names it, as the editor shows it.
    writeFile(kq, "[GENERAL]\nCodeBase=0\n[LOCATION]\nparam=none\n");
    auto broken = doc.editorFields(rkLocation);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().section, "LOCATION");

    auto none = doc.editorFields(rkNone);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message, "There is no record kind -1.");
}

TEST(ZoneDocumentConfiguration, FlagListsAndPlacementKindsComeFromTheConfiguration) {
    TempDir dir;
    const std::string kq = dir.file("fields.kq");
    writeFile(kq, kFieldsConfig);
    auto flags = ZoneDocument::FlagList(kq, "Oflags");
    ASSERT_TRUE(flags.ok()) << flags.error().message;
    EXPECT_EQ(*flags, (std::vector<std::string>{"Glowing", "Heavy"}));
    auto kinds = ZoneDocument::PlacementKinds(kq);
    ASSERT_TRUE(kinds.ok()) << kinds.error().message;
    EXPECT_EQ(*kinds, (std::vector<std::string>{"IN_ROOM", "CARRIED_BY"}));

    EXPECT_FALSE(ZoneDocument::FlagList(kq, "Pflags").ok());  // no such section
    writeFile(kq, "[GENERAL]\nCodeBase=0\n[Oflags]\nFLAGS=1\nF1=Damp\n");
    flags = ZoneDocument::FlagList(kq, "Oflags");
    ASSERT_TRUE(flags.ok());
    EXPECT_EQ(*flags, std::vector<std::string>{"Damp"});
    EXPECT_FALSE(ZoneDocument::PlacementKinds(kq).ok());
}

// ---- references

const std::string kConfig = dataPath("flags/Duskmarrow.kq");

std::string location(const std::string& name, const std::string& exits = {}) {
    return name + (exits.empty() ? "" : " " + exits) + ";\nlflags {}\nThe " + name + "^\nA place.\n^\n";
}
std::string zoneFile(const std::string& name, const std::string& locations) {
    return "#include \"undef.h\"\n\n%zone:" + name + "\n\n%locations\n\n" + locations;
}

// A zone "keep" in a folder with another zone file, "town".
class DocumentReferences : public ::testing::Test {
protected:
    DocumentReferences() {
        writeFile(dir.file("keep.zone"),
                  zoneFile("keep", location("yard", "n:square@town e:hall") + location("hall")));
        writeFile(dir.file("town.zone"), zoneFile("town", location("plaza")));
        doc.setConfiguration(kConfig);
        open("keep.zone");
    }
    void open(const std::string& file) {
        auto r = doc.open(dir.file(file));
        ASSERT_TRUE(r.ok()) << r.error().message;
    }
    std::string key(const std::string& name) const {
        const RecordEntry* e = doc.zone().lists[rkLocation].findByText(name);
        return e ? e->key : std::string();
    }
    // The status of the yard's exit to the town.
    ReferenceStatus toTown(const ReferenceIndex& index) const {
        for (const Reference& r : index.referencesOf(rkLocation, key("yard")))
            if (r.parsed.zone == "town") return r.status;
        ADD_FAILURE() << "no exit to the town";
        return ReferenceStatus::NotChecked;
    }

    TempDir dir;
    ZoneDocument doc;
};

TEST_F(DocumentReferences, TheIndexFollowsEveryChangeAndIsBuiltOnlyAfterOne) {
    EXPECT_EQ(doc.references().errorCount(), 0u);
    const auto builds = doc.referenceBuilds();
    doc.references();
    doc.referenceConfig();
    EXPECT_EQ(doc.referenceBuilds(), builds);  // nothing changed: the same index

    ASSERT_TRUE(doc.removeRecord(rkLocation, key("hall")).ok());
    const ReferenceIndex& after = doc.references();
    EXPECT_EQ(doc.referenceBuilds(), builds + 1);
    ASSERT_EQ(after.errorCount(), 1u);
    EXPECT_EQ(after.problems()[0].kind, ZoneProblemKind::DanglingReference);
    EXPECT_EQ(after.problems()[0].value, "hall");

    doc.undo();
    EXPECT_EQ(doc.references().errorCount(), 0u);
    doc.redo();
    EXPECT_EQ(doc.references().errorCount(), 1u);
}

TEST_F(DocumentReferences, TheWorldIsReadWhenAskedForAndAgainWhenOneOfItsFilesChanges) {
    EXPECT_EQ(doc.worldFolder(), dir.path());
    // Until the world is asked for, the exit to another zone is not checked.
    EXPECT_EQ(toTown(doc.references()), ReferenceStatus::NotChecked);
    EXPECT_EQ(toTown(doc.referencesWithWorld()), ReferenceStatus::Dangling);  // the town has no square

    // Asked again with the files as they were: nothing is built again.
    const auto builds = doc.referenceBuilds();
    doc.referencesWithWorld();
    EXPECT_EQ(doc.referenceBuilds(), builds);

    writeFile(dir.file("town.zone"), zoneFile("town", location("plaza") + location("square")));
    // The index of every change keeps the world as it was read...
    EXPECT_EQ(toTown(doc.references()), ReferenceStatus::Dangling);
    // ...the one with the world reads the changed file.
    EXPECT_EQ(toTown(doc.referencesWithWorld()), ReferenceStatus::Resolved);
    EXPECT_EQ(toTown(doc.references()), ReferenceStatus::Resolved);

    ASSERT_EQ(std::remove(dir.file("town.zone").c_str()), 0);
    const ReferenceIndex& gone = doc.referencesWithWorld();
    EXPECT_EQ(toTown(gone), ReferenceStatus::Dangling);
    ASSERT_EQ(gone.errorCount(), 1u);
    EXPECT_EQ(gone.problems()[0].reason, ZoneProblemReason::NoSuchZone);
}

TEST_F(DocumentReferences, AnotherZoneStartsWithoutTheWorldAndANewZoneHasNoFolder) {
    writeFile(dir.file("town.zone"), zoneFile("town", location("square")));
    EXPECT_EQ(toTown(doc.referencesWithWorld()), ReferenceStatus::Resolved);

    writeFile(dir.file("keep2.zone"), zoneFile("keep2", location("yard", "n:square@town")));
    open("keep2.zone");
    EXPECT_EQ(toTown(doc.references()), ReferenceStatus::NotChecked);
    EXPECT_EQ(toTown(doc.referencesWithWorld()), ReferenceStatus::Resolved);

    doc.newZone();
    EXPECT_EQ(doc.worldFolder(), "");
    auto world = doc.readWorld();
    ASSERT_TRUE(world.ok());
    EXPECT_EQ(*world, nullptr);
}

TEST_F(DocumentReferences, AFolderThatCannotBeReadIsSaidAndChecksNothingElsewhere) {
    doc.setWorldFolder(dir.file("missing"));
    auto missing = doc.readWorld();
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().file, dir.file("missing"));
    EXPECT_EQ(toTown(doc.referencesWithWorld()), ReferenceStatus::NotChecked);

    doc.setWorldFolder(dir.path());
    auto world = doc.readWorld();
    ASSERT_TRUE(world.ok()) << world.error().message;
    ASSERT_NE(*world, nullptr);
    EXPECT_TRUE((*world)->hasZone("town"));
    EXPECT_EQ(toTown(doc.referencesWithWorld()), ReferenceStatus::Dangling);
}

// ---- Where Is This Used?

struct WhereUsedCase {
    const char* what;
    bool stored;                         // the editor's record is in the zone under its key
    const char* shownName;               // the name the editor shows (maybe not committed)
    const char* name;                    // the name the list is headed with
    std::vector<std::string> referrers;  // "record.stat = value"
};

class WhereUsedChoice : public DocumentReferences, public ::testing::WithParamInterface<WhereUsedCase> {};

TEST_P(WhereUsedChoice, TheRecordByItsKeyElseTheNameShown) {
    const WhereUsedCase& c = GetParam();
    const std::string hallKey = key("hall");
    if (!c.stored) {
        ASSERT_TRUE(doc.removeRecord(rkLocation, hallKey).ok());
    }
    const WhereUsed used = FindWhereUsed(doc.zone(), doc.references(), rkLocation, hallKey, c.shownName);
    EXPECT_EQ(used.name, c.name);
    std::vector<std::string> referrers;
    for (const Referrer& r : used.inZone) referrers.push_back(r.name + "." + r.stat + " = " + r.value);
    EXPECT_EQ(referrers, c.referrers);
    EXPECT_TRUE(used.outside.empty());
    EXPECT_EQ(used.empty(), c.referrers.empty());
}

INSTANTIATE_TEST_SUITE_P(ZoneDocument, WhereUsedChoice,
                         ::testing::Values(
                             // Renamed in the editor, not committed: the record as the zone holds it.
                             WhereUsedCase{"stored", true, "court", "hall", {"yard.e = hall"}},
                             // Removed meanwhile: by the name the editor shows.
                             WhereUsedCase{"removedByName", false, "hall", "hall", {"yard.e = hall"}},
                             WhereUsedCase{"removedNameNobodyUses", false, "court", "court", {}}),
                         [](const ::testing::TestParamInfo<WhereUsedCase>& info) {
                             return std::string(info.param.what);
                         });

TEST(ZoneDocumentWhereUsed, TheZoneInformationHasNoReferrers) {
    ZoneDocument doc;
    const WhereUsed used = FindWhereUsed(doc.zone(), doc.references(), rkZone, "", "castle");
    EXPECT_EQ(used.name, "castle");
    EXPECT_TRUE(used.empty());
}

}  // namespace
