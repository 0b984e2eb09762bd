// The stored formats of placement, exit, flag-list and long-text values, and
// the targets a record list offers for them.
#include <gtest/gtest.h>

#include "document/FieldValues.h"
#include "zone/Zone.h"

namespace {

struct CandidateCase {
    const char* kind;
    RecordKind listKind;
    const char* emptyText;
};

TEST(FieldValues, EachPlacementKindOffersItsRecordsAndHint) {
    const CandidateCase cases[] = {
        {"IN_ROOM", rkLocation, "No Locations"},
        {"IN_CONTAINER", rkObject, "No Objects"},
        {"CARRIED_BY", rkMobile, "No Mobiles"},
        {"WORN_BY", rkMobile, "No Mobiles"},
        {"WIELDED_BY", rkMobile, "No Mobiles"},
        {"BOTH_BY", rkMobile, "No Mobiles"},
        // Names are exact: another spelling is a kind outside the table.
        {"in_room", rkMobile, ""},
        {"IN_ROOM ", rkMobile, ""},
        {"", rkMobile, ""},
        {"HELD_IN_TIME", rkMobile, ""},
    };
    for (const CandidateCase& c : cases) {
        const PlacementCandidates got = CandidatesForKind(c.kind);
        EXPECT_EQ(got.listKind, c.listKind) << '"' << c.kind << '"';
        EXPECT_EQ(got.emptyText, c.emptyText) << '"' << c.kind << '"';
    }
}

struct SplitCase {
    const char* value;
    bool split;
    const char* kind;
    const char* target;
};

TEST(FieldValues, PlacementSplitsAtTheFirstAndLastColon) {
    const SplitCase cases[] = {
        {"IN_ROOM:limbo@limbo", true, "IN_ROOM", "limbo@limbo"},
        {"IN_ROOM:a:b", true, "IN_ROOM", "b"},  // what lies between the colons is dropped
        {"IN_ROOM:", true, "IN_ROOM", ""},
        {":guard", true, "", "guard"},
        {":", true, "", ""},
        {"limbo", false, "", ""},
        {"", false, "", ""},
    };
    for (const SplitCase& c : cases) {
        const auto got = SplitPlacement(c.value);
        ASSERT_EQ(got.has_value(), c.split) << '"' << c.value << '"';
        if (!got) continue;
        EXPECT_EQ(got->kind, c.kind) << '"' << c.value << '"';
        EXPECT_EQ(got->target, c.target) << '"' << c.value << '"';
    }
    EXPECT_EQ(JoinPlacement("CARRIED_BY", "guard"), "CARRIED_BY:guard");
    EXPECT_EQ(JoinPlacement("", ""), ":");
}

TEST(FieldValues, AnEmptyPlacementStartsWithTheSecondKind) {
    EXPECT_EQ(DefaultPlacementKind(0), std::nullopt);
    EXPECT_EQ(DefaultPlacementKind(1), size_t{0});  // no second kind: the only one
    EXPECT_EQ(DefaultPlacementKind(2), size_t{1});
    EXPECT_EQ(DefaultPlacementKind(7), size_t{1});
}

TEST(FieldValues, DoorExitsCarryOneCaret) {
    EXPECT_TRUE(IsDoorExit("^door"));
    EXPECT_TRUE(IsDoorExit("^"));
    EXPECT_FALSE(IsDoorExit("hall"));
    EXPECT_FALSE(IsDoorExit(""));
    EXPECT_FALSE(IsDoorExit("a^door"));
    EXPECT_EQ(DoorOfExit("^door"), "door");
    EXPECT_EQ(DoorOfExit("^^door"), "^door");
    EXPECT_EQ(DoorOfExit("hall"), "hall");
    EXPECT_EQ(JoinExit(true, "door"), "^door");
    EXPECT_EQ(JoinExit(true, ""), "^");
    EXPECT_EQ(JoinExit(false, "hall"), "hall");
    EXPECT_EQ(DefaultExitTarget(), "Temple@Start");
}

struct FlagCase {
    const char* name;
    int codeBase;
    const char* stored;
    std::vector<std::string> pieces;
};

TEST(FieldValues, StoredFlagsSplitByTheDialectsSeparator) {
    const FlagCase cases[] = {
        {"dialect 0 splits at blanks", 0, "Sword  Shield ", {"Sword", "Shield"}},
        {"dialect 0 keeps commas", 0, "a,b c", {"a,b", "c"}},
        {"dialect 1 splits at commas, trims blanks", 1, " a , b ,,c", {"a", "b", "c"}},
        {"dialect 1 keeps inner blanks", 1, "big sword,x", {"big sword", "x"}},
        {"a tab is no padding", 1, "\ta,b", {"\ta", "b"}},
        {"empty", 0, "", {}},
        {"separators only", 1, ",,", {}},
    };
    for (const FlagCase& c : cases) EXPECT_EQ(SplitStoredFlags(c.stored, c.codeBase), c.pieces) << c.name;
}

TEST(FieldValues, FlagsDifferByMoreThanLetterCase) {
    // The first spelling of a flag is the one offered.
    EXPECT_EQ(DistinctFlags({"Glow", "Light", "GLOW", "glow", "caf\xe9", "CAF\xc9"}),
              (std::vector<std::string>{"Glow", "Light", "caf\xe9"}));
    const std::vector<std::string> offered{"Glow", "Light", "caf\xe9", "Dark"};
    EXPECT_EQ(CheckedFlags(offered, "light GLOW CAF\xc9", 0), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(CheckedFlags(offered, "Glow Light", 1), (std::vector<bool>{false, false, false, false}))
        << "in dialect 1 the blank is part of the flag";
    EXPECT_EQ(CheckedFlags(offered, "Unknown, Dark", 1), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(CheckedFlags({}, "Glow", 0), std::vector<bool>{});
}

TEST(FieldValues, CheckedFlagsAreWrittenInReverseOrder) {
    EXPECT_EQ(JoinCheckedFlags({"Glow", "Light", "Dark"}, 0), "Dark Light Glow");
    EXPECT_EQ(JoinCheckedFlags({"Glow", "Light", "Dark"}, 1), "Dark,Light,Glow");
    EXPECT_EQ(JoinCheckedFlags({"Glow"}, 1), "Glow");
    EXPECT_EQ(JoinCheckedFlags({}, 0), "");
    // What was read back checks the same flags.
    const std::vector<std::string> offered{"Glow", "Light", "Dark"};
    EXPECT_EQ(CheckedFlags(offered, JoinCheckedFlags({"Glow", "Dark"}, 1), 1),
              (std::vector<bool>{true, false, true}));
}

TEST(FieldValues, OfferedTextsSortWithoutRegardToCaseAndLeaveOutTheEditedRecord) {
    std::vector<std::string> texts{"b", "A", "a", "B", "\xe9t\xe9", "z", "\xc9T\xc9"};
    SortForList(texts);
    // Equal but for case: the order they came in.
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "a", "b", "B", "z", "\xe9t\xe9", "\xc9T\xc9"}));

    RecordList list(rkMobile);
    for (const char* name : {"orc", "Guard", "guard", "ant"})
        ASSERT_TRUE(list.insertTop(std::string("K_") + name, name));
    // insertTop puts each at the top: list order is ant, guard, Guard, orc.
    EXPECT_EQ(OfferedTexts(list), (std::vector<std::string>{"ant", "guard", "Guard", "orc"}));
    EXPECT_EQ(OfferedTexts(list, std::string("guard")), (std::vector<std::string>{"ant", "Guard", "orc"}));
    EXPECT_EQ(OfferedTexts(list, std::string("")),
              (std::vector<std::string>{"ant", "guard", "Guard", "orc"}));
    EXPECT_TRUE(OfferedTexts(RecordList(rkObject)).empty());
}

TEST(FieldValues, LongTextsTakeCrLfInTheZoneAndLfInTheBox) {
    EXPECT_EQ(LongTextForBox("a\r\nb\r\n"), "a\nb\n");
    EXPECT_EQ(LongTextForBox("a\nb\rc"), "a\nb\rc");  // lone breaks stay as they are
    EXPECT_EQ(LongTextForBox("\r\r\n\n"), "\r\n\n");
    EXPECT_EQ(LongTextFromBox("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(LongTextFromBox("a\r\nb"), "a\r\r\nb");
    EXPECT_EQ(LongTextFromBox(""), "");
    EXPECT_EQ(LongTextFromBox(LongTextForBox("one\r\ntwo")), "one\r\ntwo");
}

}  // namespace

TEST(FieldValuesFlags, UnlistedFlagsAreThoseNoOfferedFlagIs) {
    const std::vector<std::string> offered = {"Aggressive", "NoSteal"};
    struct Case {
        const char* stored;
        int codeBase;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"aggressive NoSummon", 0, {"NoSummon"}},
        {"BarN NoSteal barn BARN", 0, {"BarN"}},  // once, letter case ignored
        {"Aggressive,NoSteal", 0, {"Aggressive,NoSteal"}},
        {"Aggressive,NoSteal", 1, {}},
        {" x , ,Y ", 1, {"x", "Y"}},
        {"", 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(UnlistedFlags(offered, c.stored, c.codeBase), c.want) << c.stored;
}
