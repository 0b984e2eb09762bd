// What the record commands of the main window do by kind: opening from a
// list, removal and the editor it closes, automatic keys, and the captions of
// new records' editors.
#include <gtest/gtest.h>

#include "config/Settings.h"
#include "document/RecordRules.h"
#include "zone/Zone.h"

namespace {

struct OpeningCase {
    RecordKind kind;
    size_t count;
    ListOpening doubleClick, enter, editMenu;
};

TEST(RecordCommands, OpeningFromAListByKindAndCount) {
    using O = ListOpening;
    const OpeningCase cases[] = {
        {rkMobile, 0, O::NewRecord, O::Nothing, O::Nothing},
        {rkObject, 0, O::NewRecord, O::Nothing, O::NewRecord},
        {rkLocation, 0, O::NewRecord, O::Nothing, O::NewRecord},
        {rkMobile, 1, O::Selected, O::Selected, O::Selected},
        {rkObject, 3, O::Selected, O::Selected, O::Selected},
        {rkLocation, 100000, O::Selected, O::Selected, O::Selected},
    };
    for (const OpeningCase& c : cases) {
        EXPECT_EQ(DoubleClickOpening(c.count), c.doubleClick) << c.kind << " with " << c.count;
        EXPECT_EQ(EnterOpening(c.count), c.enter) << c.kind << " with " << c.count;
        EXPECT_EQ(EditMenuOpening(c.kind, c.count), c.editMenu) << c.kind << " with " << c.count;
    }
}

TEST(RecordCommands, RemovalClosesOnlyAMobilesEditor) {
    EXPECT_TRUE(RemovalClosesEditor(rkMobile));
    EXPECT_FALSE(RemovalClosesEditor(rkObject));
    EXPECT_FALSE(RemovalClosesEditor(rkLocation));
}

TEST(RecordCommands, EachKindHasItsAutomaticKeyOption) {
    EXPECT_EQ(AutoKeyOption(rkMobile), optAutoMobile);
    EXPECT_EQ(AutoKeyOption(rkObject), optAutoObject);
    EXPECT_EQ(AutoKeyOption(rkLocation), optAutoRoomID);
}

struct CaptionCase {
    const char* name;
    RecordKind kind;
    std::vector<std::string> open;
    const char* caption;
};

TEST(RecordCommands, NewEditorsTakeTheLowestFreeNumber) {
    const CaptionCase cases[] = {
        {"none open", rkMobile, {}, "New Mobile"},
        {"the first is open", rkMobile, {"New Mobile"}, "New Mobile 2"},
        {"a gap is filled", rkObject, {"New Object", "New Object 3"}, "New Object 2"},
        {"the first freed", rkLocation, {"New Location 2", "New Location 3"}, "New Location"},
        {"named editors do not count", rkMobile, {"[Mobile] guard", "New Mobiles"}, "New Mobile"},
        {"a number that does not read counts as none",
         rkMobile,
         {"New Mobile", "New Mobile x"},
         "New Mobile 2"},
        {"after several", rkMobile, {"New Mobile", "New Mobile 2", "New Mobile 3"}, "New Mobile 4"},
    };
    for (const CaptionCase& c : cases) EXPECT_EQ(NewEditorCaption(c.kind, c.open), c.caption) << c.name;
}

}  // namespace
