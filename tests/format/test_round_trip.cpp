// Load, save, load, save: what the writer produces the loader reads back,
// and a second cycle changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "LoaderTestUtil.h"
#include "format/Writer.h"

namespace {

const char* const kZone0 = R"(%mobiles

Name = golem
Pname = "The Golem"
Location = hall
Mflags { Aggressive NoSteal }
Strength = 90
Aggression = 30
Description = "A huge golem."
Examine = "It has
two lines."
Notes = free text
Level = 7
End = golem

Name = mouse
Location = store
Strength = 0
Aggression = 0
Description = "A mouse."
End = mouse

%objects

Name = torch
Location = IN_ROOM:hall
Oflags { NoGet }
Desc[0] = "A torch."
Weight = 2
Examine = "
Old and
battered.
"
End = torch

%locations

hall n:store s:^door e:yard@other;
lflags { Dark }
The Hall^
A big hall.

With an empty line.
^
store s:hall;
lflags {}
Store^
Dusty.
^
)";

const char* const kZone1 = R"(ZONE = sample
Author = "Al"
Description = "Two
lines"
ENDZONE = sample

MOBILE = golem
Pname = "The Golem"
Location = hall
Mflags = Aggressive,NoSteal
Strength = 90
Aggression = 30
Examine = "It has
two lines."
Notes = free text
Level = 7
ENDMOBILE = golem

OBJECT = torch
Location = IN_ROOM:hall
Oflags = NoGet
Desc = "A torch."
Weight = 2
ENDOBJECT = torch

LOCATION = hall
Title = "The Hall"
Trap = "A pit."
EndTrap
North = store
Lflags = Dark,Cold
ENDLOCATION = hall

LOCATION = store
Title = "Store"
ENDLOCATION = store
)";

std::vector<std::string> recordStrings(const Zone& zone) {
    std::vector<std::string> all;
    for (const RecordList& list : zone.lists)
        for (size_t p = 1; p <= list.count(); ++p) all.push_back(visible(list.at(p).recordString));
    std::sort(all.begin(), all.end());
    return all;
}

struct Cycle {
    Zone zone;
    std::string written;  // text of the saved file
    std::string path;
};

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, SecondCycleIsByteIdentical) {
    const int codeBase = GetParam();
    TempDir dir;
    const std::string cfg = dir.file("rt.kq");
    writeFile(cfg, readFile(fixturePath(codeBase == 0 ? "loader/alltypes0.kq" : "loader/alltypes1.kq")));
    const std::string source = dir.file(codeBase == 0 ? "sample.zone" : "sample.area");
    writeFile(source, codeBase == 0 ? kZone0 : kZone1);
    clsFileOps ops;

    auto loadFrom = [&](const std::string& path, Zone& zone, const Lines& expected = {}) {
        auto r = LoadZone(ops, cfg, codeBase, path, zone);
        ASSERT_TRUE(r.ok()) << r.error().message;
        std::string all;
        for (const LoadFinding& f : r->findings) all += std::to_string(f.line) + ": " + f.finding + "\n";
        EXPECT_EQ(findingLines(*r), expected) << path << ":\n" << all;
    };
    auto saveInto = [&](Zone& zone, const std::string& folder, Cycle& c) {
        WriterOptions wo;
        wo.codeBase = codeBase;
        auto saved = SaveZone(ops, cfg, wo, folder, zone);
        ASSERT_TRUE(saved.ok()) << saved.error().message;
        c.path = saved->writtenPath;
        c.written = readFile(c.path);
    };

    Zone original;
    // Dialect 0 has no line for a field of type 6: the load report says a
    // save leaves it out.
    loadFrom(source, original, codeBase == 0 ? Lines{{14, lfNoOutputForm}} : Lines{});
    ASSERT_EQ(original.lists[0].count(), codeBase == 0 ? 2u : 1u);

    Cycle first, second, third;
    saveInto(original, dir.file(""), first);
    loadFrom(first.path, second.zone);
    // Every value comes back as it was loaded (the writer's record order
    // aside), except what the format cannot carry: dialect 0 has no line for
    // a field of type 6.
    std::vector<std::string> expected = recordStrings(original);
    if (codeBase == 0)
        for (std::string& rs : expected) {
            const size_t at = rs.find("Notes,6<VS>free text");
            if (at != std::string::npos) rs.erase(at + 11, 9);
        }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(recordStrings(second.zone), expected);
    if (codeBase == 1)
        EXPECT_EQ(second.zone.ZoneValues, original.ZoneValues);
    else
        EXPECT_EQ(second.zone.ZoneValues[0], "sample");

    std::filesystem::create_directories(dir.file("2"));
    saveInto(second.zone, dir.file("2"), second);
    loadFrom(second.path, third.zone);
    EXPECT_EQ(recordStrings(third.zone), expected);
    std::filesystem::create_directories(dir.file("3"));
    saveInto(third.zone, dir.file("3"), third);
    // Saving starts at the bottom of each list, where the first record read
    // stands, so a cycle keeps the file's record order: every later file is
    // the same as the first.
    EXPECT_TRUE(sameText(first.written, second.written));
    EXPECT_TRUE(sameText(second.written, third.written));
}

INSTANTIATE_TEST_SUITE_P(Dialects, RoundTrip, ::testing::Values(0, 1),
                         [](const auto& info) { return "Dialect" + std::to_string(info.param); });

}  // namespace
