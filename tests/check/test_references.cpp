// The reference index: what the names of a zone's records resolve to, what
// a check reports, who refers to whom, and what a rename changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "TestSupport.h"
#include "check/References.h"
#include "config/Config.h"
#include "document/RenameReferences.h"
#include "document/ZoneDocument.h"
#include "format/Loader.h"

namespace {

const std::string kConfig = dataPath("flags/Duskmarrow.kq");

// A small zone with one of each problem, in the shipped configuration.
// Line numbers matter: the problems carry the line their record begins at.
const char* const kZoneText =
    "%mobiles\n"                            // 1
    "Name = guard\n"                        // 2
    "Location = YARD\n"                     // 3  letter case does not matter
    "End = guard\n"                         // 4
    "Name = ghost\n"                        // 5
    "Location = attic\n"                    // 6  no such location
    "End = ghost\n"                         // 7
    "Name = drifter\n"                      // 8  placed nowhere
    "End = drifter\n"                       // 9
    "%objects\n"                            // 10
    "Name = sword\n"                        // 11
    "Location = CARRIED_BY:guard\n"         // 12
    "End = sword\n"                         // 13
    "Name = coin\n"                         // 14
    "Location = IN_CONTAINER:chest\n"       // 15
    "End = coin\n"                          // 16
    "Name = chest\n"                        // 17
    "Location = IN_ROOM:hall\n"             // 18
    "End = chest\n"                         // 19
    "Name = ring\n"                         // 20
    "Location = ON_TOP:hall\n"              // 21 a placement kind CFLAGS lacks
    "End = ring\n"                          // 22
    "Name = door_in\n"                      // 23
    "Location = IN_ROOM:yard\n"             // 24
    "Linked = door_out\n"                   // 25
    "End = door_in\n"                       // 26
    "Name = door_out\n"                     // 27
    "Location = IN_ROOM:hall\n"             // 28
    "Linked = door_in\n"                    // 29
    "End = door_out\n"                      // 30
    "Name = lamp\n"                         // 31
    "Location = IN_ROOM:gate@castle\n"      // 32 another zone
    "Linked = wick\n"                       // 33 no such object
    "End = lamp\n"                          // 34
    "Name = stone\n"                        // 35 placed nowhere
    "End = stone\n"                         // 36
    "Name = bag\n"                          // 37
    "Location = IN_CONTAINER:guard\n"       // 38 a mobile is no container
    "End = bag\n"                           // 39
    "Name = cup\n"                          // 40
    "Location = in_room:hall\n"             // 41 the server's kinds are macros: case counts
    "End = cup\n"                           // 42
    "%locations\n"                          // 43
    "yard n:hall e:^door_in s:^nodoor ;\n"  // 44
    "lflags {}\n"
    "Yard^\n"
    "A yard.\n"
    "^\n"
    "hall s:yard w:^door_out d:cellar ;\n"  // 49
    "lflags {}\n"
    "Hall^\n"
    "A hall.\n"
    "^\n"
    "cellar u:^door_in ;\n"  // 54 the door lies in the yard
    "lflags {}\n"
    "Cellar^\n"
    "A cellar.\n"
    "^\n"
    "loft ;\n"  // 59 no exit leads here
    "lflags {}\n"
    "Loft^\n"
    "A loft.\n"
    "^\n";

struct Loaded {
    ZoneDocument doc;
    ReferenceConfig config;
};

// Loads text as the zone file name.zone with the configuration.
std::unique_ptr<Loaded> load(const std::string& text, const std::string& name = "keep",
                             const std::string& config = kConfig) {
    static TempDir dir;
    const std::string path = dir.file(name + ".zone");
    writeFile(path, text);
    auto l = std::make_unique<Loaded>();
    l->doc.setConfiguration(config);
    auto r = l->doc.open(path);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    l->config = ReadReferenceConfig(l->doc.fileOps(), config);
    return l;
}

std::string keyOf(const Zone& zone, RecordKind kind, const std::string& name) {
    const RecordEntry* e = zone.lists[static_cast<size_t>(kind)].findByText(name);
    return e ? e->key : std::string();
}

// kind text, record name, stat, line
using Row = std::tuple<std::string, std::string, std::string, long>;

std::vector<Row> rows(const ReferenceIndex& index) {
    std::vector<Row> out;
    for (const ZoneProblem& p : index.problems())
        out.emplace_back(ZoneProblemKindText(p.kind), p.recordName, p.stat, p.line);
    return out;
}

TEST(ReferenceValues, TakenApartAndRenamed) {
    struct Case {
        ReferenceUse use;
        const char* value;
        const char* direction;
        const char* placement;
        bool door;
        const char* name;
        const char* zone;
        const char* renamed;  // with the name "court"
    };
    const Case cases[] = {
        {ReferenceUse::Exit, "yard", "", "", false, "yard", "", "court"},
        {ReferenceUse::Exit, "n:yard", "n", "", false, "yard", "", "n:court"},
        {ReferenceUse::Exit, "^door", "", "", true, "door", "", "^court"},
        {ReferenceUse::Exit, "e:^door@castle", "e", "", true, "door", "castle", "e:^court@castle"},
        {ReferenceUse::Exit, "Gate@Castle", "", "", false, "Gate", "Castle", "court@Castle"},
        {ReferenceUse::Placement, "IN_ROOM:yard", "", "IN_ROOM", false, "yard", "", "IN_ROOM:court"},
        {ReferenceUse::Placement, "CARRIED_BY: guard@castle", "", "CARRIED_BY", false, "guard", "castle",
         "CARRIED_BY: court@castle"},
        {ReferenceUse::Placement, "IN_ROOM:No:Locations", "", "IN_ROOM", false, "Locations", "",
         "IN_ROOM:No:court"},  // the target after the last colon, as the chooser reads it
        {ReferenceUse::Named, "door_out", "", "", false, "door_out", "", "court"},
        {ReferenceUse::Named, "gates@valley", "", "", false, "gates", "valley", "court@valley"},
    };
    for (const Case& c : cases) {
        const ReferenceValue v = ParseReferenceValue(c.use, c.value);
        EXPECT_EQ(v.direction, c.direction) << c.value;
        EXPECT_EQ(v.placement, c.placement) << c.value;
        EXPECT_EQ(v.door, c.door) << c.value;
        EXPECT_EQ(v.name, c.name) << c.value;
        EXPECT_EQ(v.zone, c.zone) << c.value;
        EXPECT_EQ(WithTargetName(c.use, c.value, "court"), c.renamed) << c.value;
    }
}

TEST(ReferenceConfiguration, PlacementKindsAndReferencesKey) {
    clsFileOps ops;
    const ReferenceConfig c = ReadReferenceConfig(ops, kConfig);
    std::vector<std::pair<std::string, int>> kinds;
    for (const PlacementKind& k : c.placementKinds) kinds.emplace_back(k.name, k.targetKind);
    EXPECT_EQ(kinds, (std::vector<std::pair<std::string, int>>{{"IN_ROOM", rkLocation},
                                                               {"IN_CONTAINER", rkObject},
                                                               {"CARRIED_BY", rkMobile},
                                                               {"WORN_BY", rkMobile},
                                                               {"WIELDED_BY", rkMobile},
                                                               {"BOTH_BY", rkMobile}}));
    ASSERT_EQ(c.named[rkObject].size(), 2u);
    EXPECT_EQ(c.named[rkObject][0].stat, "Linked");
    EXPECT_EQ(c.named[rkObject][0].targetKind, rkObject);
    EXPECT_EQ(c.named[rkObject][1].stat, "Key");
    EXPECT_TRUE(c.named[rkMobile].empty());

    // Entries that are not Stat:KIND are passed over.
    TempDir dir;
    const std::string kq = dir.file("r.kq");
    writeFile(kq, "[OBJECT]\nREFERENCES=,Linked:OBJECT,Bad,Owner:PERSON, Home : location ,\n");
    const ReferenceConfig r = ReadReferenceConfig(ops, kq);
    ASSERT_EQ(r.named[rkObject].size(), 2u);
    EXPECT_EQ(r.named[rkObject][1].stat, "Home");
    EXPECT_EQ(r.named[rkObject][1].targetKind, rkLocation);
    EXPECT_TRUE(r.placementKinds.empty());
}

TEST(ReferenceCheck, EveryProblemOfTheSmallZone) {
    auto l = load(kZoneText);
    const ReferenceIndex index = ReferenceIndex::Build(l->doc.zone(), l->config);
    const std::vector<Row> expected = {
        {"dangling reference", "ghost", "Location", 5},
        {"placement", "ring", "Location", 20},
        {"dangling reference", "lamp", "Linked", 31},
        {"dangling reference", "bag", "Location", 37},
        {"placement", "cup", "Location", 40},
        {"door", "yard", "s", 44},
        {"door", "cellar", "u", 54},
        {"note: placed nowhere", "drifter", "", 8},
        {"note: placed nowhere", "stone", "", 35},
        {"note: one-way exit", "hall", "d", 49},
        {"note: unreached location", "loft", "", 59},
    };
    EXPECT_EQ(rows(index), expected);
    EXPECT_EQ(index.errorCount(), 7u);
    EXPECT_EQ(index.noteCount(), 4u);
    const ZoneProblem& ghost = index.problems()[0];
    EXPECT_EQ(ghost.text(), "mobile 'ghost', field Location 'attic': no location 'attic' in this zone");
    EXPECT_EQ(ghost.value, "attic");
    EXPECT_EQ(ghost.field, 2u);  // Location is P3 of MOBILE
    EXPECT_EQ(index.problems()[1].text(),
              "object 'ring', field Location 'ON_TOP:hall': the placement kind 'ON_TOP' is not one of the "
              "configuration's CFLAGS");
    EXPECT_EQ(index.problems()[4].text(),
              "object 'cup', field Location 'in_room:hall': the placement kind 'in_room' is not one of the "
              "configuration's CFLAGS (it lists 'IN_ROOM': letter case counts)");
    EXPECT_EQ(index.problems()[5].text(),
              "location 'yard', field s '^nodoor': the door leads through no object 'nodoor' in this zone");
    EXPECT_EQ(index.problems()[6].text(),
              "location 'cellar', field u '^door_in': the door object 'door_in' does not lie IN_ROOM in this "
              "location");
    EXPECT_EQ(index.problems()[9].text(),
              "location 'hall' leads d to 'cellar', and no exit of 'cellar' leads back");
}

// The server keeps a door exit only when the door object lies in the
// location, is linked to another object that is linked back, and that one
// lies in a location too: then the door leads there (and no note is made).
TEST(ReferenceCheck, DoorsTheServerKeeps) {
    struct Case {
        const char* name;
        const char* objects;  // the two sides of the door from yard to hall
        const char* problem;  // "" when the door is kept
    };
    const Case cases[] = {
        {"kept",
         "Name = a\nLocation = IN_ROOM:yard\nLinked = b\nEnd = a\nName = b\nLocation = IN_ROOM:hall\nLinked "
         "= a\nEnd = b\n",
         ""},
        {"not linked",
         "Name = a\nLocation = IN_ROOM:yard\nEnd = a\nName = b\nLocation = IN_ROOM:hall\nLinked = a\nEnd = "
         "b\n",
         "the door object 'a' is linked to no other object"},
        {"not linked back",
         "Name = a\nLocation = IN_ROOM:yard\nLinked = b\nEnd = a\nName = b\nLocation = IN_ROOM:hall\nEnd = "
         "b\n",
         "the door object 'a' is linked to 'b', which is not linked back to it"},
        {"other side carried",
         "Name = a\nLocation = IN_ROOM:yard\nLinked = b\nEnd = a\nName = b\nLocation = "
         "CARRIED_BY:guard\nLinked = a\nEnd = b\n",
         "the other side of the door, 'b', lies IN_ROOM in no location"},
        {"in another room",
         "Name = a\nLocation = IN_ROOM:hall\nLinked = b\nEnd = a\nName = b\nLocation = IN_ROOM:hall\nLinked "
         "= a\nEnd = b\n",
         "the door object 'a' does not lie IN_ROOM in this location"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l =
            load(std::string("%mobiles\nName = guard\nLocation = hall\nEnd = guard\n%objects\n") + c.objects +
                 "%locations\nyard e:^a ;\nlflags {}\nYard^\nA yard.\n^\n"
                 "hall w:yard ;\nlflags {}\nHall^\nA hall.\n^\n");
        const ReferenceIndex index = ReferenceIndex::Build(l->doc.zone(), l->config);
        std::vector<std::string> texts;
        for (const ZoneProblem& p : index.problems()) texts.push_back(p.text());
        const std::string exitRef = "location 'yard', field e '^a': ";
        if (*c.problem) {
            EXPECT_EQ(texts, (std::vector<std::string>{
                                 exitRef + c.problem,
                                 "location 'hall' leads w to 'yard', and no exit of 'yard' leads back",
                                 "location 'hall': no exit of this zone leads here"}));
            EXPECT_EQ(index.referencesOf(rkLocation, keyOf(l->doc.zone(), rkLocation, "yard"))[0].status,
                      ReferenceStatus::BadDoor);
        } else {
            EXPECT_TRUE(texts.empty()) << texts[0];
        }
    }
}

TEST(ReferenceCheck, WhatEachRecordHoldsAndWhoRefersToIt) {
    auto l = load(kZoneText);
    const Zone& zone = l->doc.zone();
    const ReferenceIndex index = ReferenceIndex::Build(zone, l->config);

    const auto guardRefs = index.referencesOf(rkMobile, keyOf(zone, rkMobile, "guard"));
    ASSERT_EQ(guardRefs.size(), 1u);
    EXPECT_EQ(guardRefs[0].status, ReferenceStatus::Resolved);
    EXPECT_EQ(guardRefs[0].targetKey, keyOf(zone, rkLocation, "yard"));

    const auto lampRefs = index.referencesOf(rkObject, keyOf(zone, rkObject, "lamp"));
    ASSERT_EQ(lampRefs.size(), 2u);
    EXPECT_EQ(lampRefs[0].status, ReferenceStatus::NotChecked);  // gate@castle: no world
    EXPECT_EQ(lampRefs[0].parsed.zone, "castle");
    EXPECT_EQ(lampRefs[1].status, ReferenceStatus::Dangling);

    const auto yardExits = index.referencesOf(rkLocation, keyOf(zone, rkLocation, "yard"));
    ASSERT_EQ(yardExits.size(), 3u);
    EXPECT_EQ(yardExits[1].targetKind, rkObject);
    EXPECT_EQ(yardExits[1].targetKey, keyOf(zone, rkObject, "door_in"));
    EXPECT_EQ(yardExits[2].status, ReferenceStatus::BadDoor);

    std::set<std::pair<std::string, std::string>> toYard;
    for (const Referrer& r : index.referrersOf(rkLocation, keyOf(zone, rkLocation, "yard"))) {
        toYard.emplace(r.name, r.stat);
        EXPECT_GT(r.line, 0);
    }
    EXPECT_EQ(toYard, (std::set<std::pair<std::string, std::string>>{
                          {"guard", "Location"}, {"door_in", "Location"}, {"hall", "s"}}));
    std::set<std::string> toDoorIn;
    for (const Referrer& r : index.referrersOf(rkObject, keyOf(zone, rkObject, "door_in")))
        toDoorIn.insert(r.name);
    EXPECT_EQ(toDoorIn, (std::set<std::string>{"yard", "cellar", "door_out"}));
    EXPECT_TRUE(index.referrersOf(rkLocation, keyOf(zone, rkLocation, "loft")).empty());
}

TEST(ReferenceCheck, OtherZonesResolveAgainstTheWorld) {
    auto l = load(kZoneText);
    auto castle = load(
        "%mobiles\n%objects\nName = key\nLocation = IN_ROOM:gate\nLinked = lamp@keep\nEnd = key\n"
        "%locations\ngate n:yard@KEEP ;\nlflags {}\nGate^\nA gate.\n^\n",
        "castle");
    ReferenceWorld world;
    world.addZone("castle", "castle.zone", castle->doc.zone(), castle->config);
    const Zone& zone = l->doc.zone();
    ReferenceIndex index = ReferenceIndex::Build(zone, l->config, &world);
    const auto lampRefs = index.referencesOf(rkObject, keyOf(zone, rkObject, "lamp"));
    EXPECT_EQ(lampRefs[0].status, ReferenceStatus::Resolved);
    EXPECT_EQ(lampRefs[0].targetFile, "castle.zone");
    // The yard is reached from the castle's gate; the loft still is not.
    const std::vector<OutsideReferrer> outside =
        index.outsideReferrersOf(rkLocation, keyOf(zone, rkLocation, "yard"));
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].file, "castle.zone");
    EXPECT_EQ(outside[0].name, "gate");
    EXPECT_EQ(outside[0].value, "yard@KEEP");
    EXPECT_EQ(index.outsideReferrersOf(rkObject, keyOf(zone, rkObject, "lamp")).size(), 1u);

    // A zone the world does not have, and a record another zone lacks.
    auto far = load(
        "%mobiles\nName = m\nLocation = hall@nowhere\nEnd = m\nName = n\nLocation = tower@castle\nEnd = n\n"
        "%objects\n%locations\nhall ;\nlflags {}\nHall^\nA hall.\n^\n",
        "far");
    index = ReferenceIndex::Build(far->doc.zone(), far->config, &world);
    std::vector<std::string> texts;
    for (const ZoneProblem& p : index.problems())
        if (!IsNote(p.kind)) texts.push_back(p.text());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "mobile 'm', field Location 'hall@nowhere': no zone 'nowhere' in the world folder",
                         "mobile 'n', field Location 'tower@castle': no location 'tower' in zone 'castle'"}));
    // name@zone naming the zone itself is resolved in it.
    auto self = load(
        "%mobiles\nName = m\nLocation = hall@self\nEnd = m\n%objects\n%locations\nhall ;\nlflags {}\n"
        "Hall^\nA hall.\n^\n",
        "self");
    index = ReferenceIndex::Build(self->doc.zone(), self->config);
    EXPECT_EQ(index.errorCount(), 0u);
    EXPECT_EQ(index.referrersOf(rkLocation, keyOf(self->doc.zone(), rkLocation, "hall")).size(), 1u);
}

// The wording of every kind of problem, with the parts each text is made of
// (record, field, value, the name looked for, the zone looked in).
TEST(ReferenceCheck, EachProblemInItsOwnWords) {
    auto castle = load("%mobiles\n%objects\n%locations\ngate ;\nlflags {}\nGate^\nA gate.\n^\n", "castle");
    ReferenceWorld world;
    world.addZone("castle", "castle.zone", castle->doc.zone(), castle->config);
    auto l = load(
        "%mobiles\nName = guard\nLocation = yard\nEnd = guard\n"
        "%objects\n"
        "Name = coin\nLocation = yard\nEnd = coin\n"
        "Name = cup\nLocation = IN_ROOM:\nEnd = cup\n"
        "Name = mug\nLocation = in_room:yard\nEnd = mug\n"
        "%locations\nyard n:^ s:@castle e:^gate@castle w:gate@castle ;\nlflags {}\nYard^\nA yard.\n^\n",
        "keep");
    const ReferenceIndex index = ReferenceIndex::Build(l->doc.zone(), l->config, &world);
    std::vector<std::string> texts;
    for (const ZoneProblem& p : index.problems())
        texts.push_back(ZoneProblemKindText(p.kind) + ": " + p.text());
    EXPECT_EQ(
        texts,
        (std::vector<std::string>{
            "placement: object 'coin', field Location 'yard': no placement kind (such as IN_ROOM:) "
            "before the name",
            "placement: object 'cup', field Location 'IN_ROOM:': the placement names no record",
            "placement: object 'mug', field Location 'in_room:yard': the placement kind 'in_room' is not "
            "one of the configuration's CFLAGS (it lists 'IN_ROOM': letter case counts)",
            "door: location 'yard', field n '^': no name after the door mark",
            "door: location 'yard', field e '^gate@castle': the door leads through no object 'gate' in "
            "zone 'castle'",
            "dangling reference: location 'yard', field s '@castle': no name after the direction",
            "note: unreached location: location 'yard': no exit of the world leads here",
        }));
}

TEST(ReferenceCheck, AConfigurationWithoutReferencesChecksExitsAndPlacementsOnly) {
    TempDir dir;
    const std::string kq = dir.file("plain.kq");
    std::string text = readFile(kConfig);
    const size_t at = text.find("REFERENCES=");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find('\n', at) + 1 - at);
    writeFile(kq, text);
    auto l = load(kZoneText, "keep", kq);
    const ReferenceIndex index = ReferenceIndex::Build(l->doc.zone(), l->config);
    for (const ZoneProblem& p : index.problems()) EXPECT_NE(p.stat, "Linked") << p.text();
    EXPECT_EQ(index.errorCount(), 6u);
}

// Commits the record with another name, every other field as it is.
bool rename(ZoneDocument& doc, RecordKind kind, const std::string& key, const std::string& name) {
    const RecordEntry* e = doc.zone().lists[static_cast<size_t>(kind)].findByKey(key);
    if (!e) return false;
    RecordCommit c;
    c.kind = kind;
    c.key = key;
    for (const std::string& el : RecordElements(e->recordString)) {
        const size_t vs = el.find(ValueSep);
        if (vs == std::string::npos) continue;
        const std::string head = el.substr(0, vs);
        FieldRow row;
        row.stat = head.substr(0, head.find(','));
        long long t = 0;
        ParseWholeNumber(head.substr(head.find(',') + 1), t);
        row.type = static_cast<int>(t);
        row.value = el.substr(vs + 1);
        c.fields.push_back(row);
    }
    if (c.fields.empty()) return false;
    c.fields[0].value = name;
    c.edited.assign(c.fields.size(), false);
    c.edited[0] = true;
    return doc.commitRecord(c).ok();
}

TEST(ReferenceRename, ChangesKeepTheirFormAndAreOneUndoStep) {
    // A location that ten fields name, in every form a name can take.
    std::string text = "%mobiles\n";
    for (int i = 0; i < 3; ++i)
        text += "Name = m" + std::to_string(i) + "\nLocation = " + (i ? "Yard" : "yard@keep") + "\nEnd = m" +
                std::to_string(i) + "\n";
    text += "%objects\n";
    for (int i = 0; i < 3; ++i)
        text +=
            "Name = o" + std::to_string(i) + "\nLocation = IN_ROOM:yard\nEnd = o" + std::to_string(i) + "\n";
    text +=
        "%locations\nyard n:hall ;\nlflags {}\nYard^\nA yard.\n^\n"
        "hall n:yard e:yard s:YARD w:yard ;\nlflags {}\nHall^\nA hall.\n^\n";
    auto l = load(text);
    ZoneDocument& doc = l->doc;
    const std::string yard = keyOf(doc.zone(), rkLocation, "yard");
    const ReferenceIndex index = ReferenceIndex::Build(doc.zone(), l->config);
    const RenamePlan plan = index.renamePlan(rkLocation, "yard", "court");
    ASSERT_EQ(plan.changes.size(), 10u);
    std::multiset<std::string> values;
    for (const ReferenceChange& c : plan.changes) values.insert(c.oldValue + " -> " + c.newValue);
    EXPECT_EQ(values,
              (std::multiset<std::string>{"yard@keep -> court@keep", "Yard -> court", "Yard -> court",
                                          "IN_ROOM:yard -> IN_ROOM:court", "IN_ROOM:yard -> IN_ROOM:court",
                                          "IN_ROOM:yard -> IN_ROOM:court", "yard -> court", "yard -> court",
                                          "YARD -> court", "yard -> court"}));
    EXPECT_TRUE(index.renamePlan(rkLocation, "yard", "YARD").changes.empty());
    EXPECT_TRUE(index.renamePlan(rkObject, "yard", "court").changes.empty());

    // The rename and its references as one step.
    const std::string before = doc.zone().lists[rkLocation].findByKey(yard)->recordString;
    doc.beginSteps("Rename Location yard");
    ASSERT_TRUE(rename(doc, rkLocation, yard, "court"));
    ASSERT_TRUE(ApplyReferenceChanges(doc, plan.changes).ok());
    doc.endSteps();
    const ReferenceIndex after = ReferenceIndex::Build(doc.zone(), l->config);
    EXPECT_EQ(after.errorCount(), 0u);
    EXPECT_EQ(after.referrersOf(rkLocation, yard).size(), 10u);
    for (const ReferenceChange& c : plan.changes)
        for (const Reference& r : after.referencesOf(c.kind, c.key))
            if (r.field == c.field) {
                EXPECT_EQ(r.value, c.newValue);
            }
    ASSERT_TRUE(doc.canUndo());
    doc.undo();
    EXPECT_FALSE(doc.canUndo());
    EXPECT_EQ(doc.zone().lists[rkLocation].findByKey(yard)->recordString, before);
    const ReferenceIndex undone = ReferenceIndex::Build(doc.zone(), l->config);
    EXPECT_EQ(undone.referrersOf(rkLocation, yard).size(), 10u);
    EXPECT_EQ(undone.errorCount(), 0u);
}

// Every corpus zone: take away one location that others name, and every
// reference to it is reported, at its record and field.
TEST(ReferenceCorpus, RemovingALocationReportsEveryReferenceToIt) {
    const std::string corpus = corpusPath();
    if (corpus.empty()) GTEST_SKIP() << whyNoCorpus();
    struct Case {
        const char* zone;
        const char* location;
    };
    const Case cases[] = {
        {"castle", "Court"},  {"cave", "gatehall"}, {"church", "C_Yard"},
        {"village", "Green"}, {"talon", "talon1"},  {"forest", "F2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ZoneDocument doc;
        doc.setConfiguration(kConfig);
        ASSERT_TRUE(doc.open(corpus + "/" + c.zone + ".zone").ok());
        const ReferenceConfig config = ReadReferenceConfig(doc.fileOps(), kConfig);
        const std::string key = keyOf(doc.zone(), rkLocation, c.location);
        ASSERT_FALSE(key.empty()) << c.location;
        // Who names it, found here by reading the fields themselves.
        std::set<std::tuple<RecordKind, std::string, std::string>> naming;
        for (RecordKind k : ListKinds) {
            const RecordList& list = doc.zone().lists[static_cast<size_t>(k)];
            for (size_t p = 1; p <= list.count(); ++p) {
                const RecordEntry& e = list.at(p);
                for (const std::string& el : RecordElements(e.recordString)) {
                    const size_t vs = el.find(ValueSep);
                    if (vs == std::string::npos) continue;
                    const std::string head = el.substr(0, vs);
                    std::string value = el.substr(vs + 1);
                    const bool exit = head.size() > 2 && head.compare(head.size() - 2, 2, ",7") == 0;
                    const bool placement = head.size() > 2 && head.compare(head.size() - 2, 2, ",5") == 0;
                    if (placement && value.rfind("IN_ROOM:", 0) == 0)
                        value = value.substr(8);
                    else if (!exit)
                        continue;
                    std::string a = value, b = c.location;
                    std::transform(a.begin(), a.end(), a.begin(), ::tolower);
                    std::transform(b.begin(), b.end(), b.begin(), ::tolower);
                    if (a == b) naming.emplace(k, e.text, head.substr(0, head.find(',')));
                }
            }
        }
        ASSERT_FALSE(naming.empty());
        ASSERT_TRUE(doc.removeRecord(rkLocation, key).ok());
        const ReferenceIndex index = ReferenceIndex::Build(doc.zone(), config);
        std::set<std::tuple<RecordKind, std::string, std::string>> reported;
        for (const ZoneProblem& p : index.problems())
            if (p.kind == ZoneProblemKind::DanglingReference &&
                p.text().find("no location '" + std::string(c.location) + "' in this zone") !=
                    std::string::npos) {
                reported.emplace(p.recordKind, p.recordName, p.stat);
                EXPECT_GT(p.line, 0);
            }
        EXPECT_EQ(reported, naming);
    }
}

}  // namespace
