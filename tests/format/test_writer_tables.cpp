// What each type code gives, per dialect and record kind, in the zone fields
// and in records; and the optional-list skip rule.
#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "config/Config.h"

using namespace wt;

namespace {

const char* kKindName[3] = {"Mobile", "Object", "Location"};

std::string rowName(int codeBase, RecordKind kind, int type, const std::string& value) {
    std::string n = "D" + std::to_string(codeBase) +
                    (kind >= 0 ? std::string(kKindName[kind]) : std::string("Zone")) + "Type" +
                    (type < 0 ? "Minus" + std::to_string(-type) : std::to_string(type));
    if (value == "*") n += "Star";
    return n;
}

// ---- zone table -------------------------------------------------------------

struct ZoneRow {
    int codeBase;
    int type;
    std::string expectedLine;  // without line break; "" = nothing
    bool refused = false;      // a value the zone editor edits, which no line would give back
};

std::vector<ZoneRow> zoneRows() {
    std::vector<ZoneRow> rows;
    for (int type : {0, 1, 5}) {
        rows.push_back({1, type, "F = v"});
        rows.push_back({0, type, " F = v"});
    }
    for (int type : {3, 4}) {
        rows.push_back({1, type, "F = \"v\""});
        rows.push_back({0, type, " F = \"v\""});
    }
    rows.push_back({1, 9, "F"});
    rows.push_back({0, 9, " F"});
    rows.push_back({1, 99, "F = v"});
    rows.push_back({0, 99, ""});
    for (int type : {2, 6, 7, 8})
        for (int cb : {0, 1}) rows.push_back({cb, type, "", true});
    for (int type : {10, 98, 100, -1})
        for (int cb : {0, 1}) rows.push_back({cb, type, ""});
    return rows;
}

void PrintTo(const ZoneRow& r, std::ostream* os) { *os << rowName(r.codeBase, rkNone, r.type, ""); }

class ZoneTable : public ::testing::TestWithParam<ZoneRow> {};

TEST_P(ZoneTable, ZoneFieldOfTypeGivesLine) {
    const ZoneRow& row = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, "[GENERAL]\r\n[INCLUDES]\r\nPARAM=0\r\n[ZONE]\r\nPARAM=2\r\nP1=" +
                      std::string(row.codeBase == 1 ? "ZONE" : "Name") + ",0\r\nP2=F," +
                      std::to_string(row.type) + "\r\n");
    Zone zone;
    std::vector<std::string> values{"castle", "v"};
    auto b = build(kq, row.codeBase, zone, values);
    if (row.refused) {
        // Never dropped without a word: the save names the field and why.
        ASSERT_FALSE(b.ok);
        EXPECT_NE(b.error.find("its field F holds a value, but a zone field of type " +
                               std::to_string(row.type) + " is never written"),
                  std::string::npos)
            << b.error;
        values[1].clear();
        b = build(kq, row.codeBase, zone, values);
    }
    ASSERT_TRUE(b.ok) << b.error;
    const std::string line = row.expectedLine.empty() ? "" : row.expectedLine + CRLF;
    EXPECT_TRUE(
        sameText(expectedText(row.codeBase, {}, minimalZonePart(row.codeBase) + line, "", {}), b.text));
}

INSTANTIATE_TEST_SUITE_P(Writer, ZoneTable, ::testing::ValuesIn(zoneRows()), [](const auto& info) {
    return rowName(info.param.codeBase, rkNone, info.param.type, "");
});

// ---- record table -----------------------------------------------------------

struct RecordRow {
    int codeBase;
    RecordKind kind;
    int type;
    std::string value;
    std::string expectedLine;  // "" = nothing
};

std::vector<RecordRow> recordRows() {
    std::vector<RecordRow> rows;
    const auto add = [&](int cb, RecordKind kind, int type, const std::string& value,
                         const std::string& line) {
        rows.push_back({cb, kind, type, value, line});
    };
    // Dialect 1, every kind; dialect 0 mobiles and objects (locations are blocks).
    for (int cb : {1, 0}) {
        for (RecordKind kind : {rkMobile, rkObject, rkLocation}) {
            if (cb == 0 && kind == rkLocation) continue;
            for (int type : {0, 1, 5, 7}) add(cb, kind, type, "v w", "F = v w");
            add(cb, kind, 2, "A,B C", cb == 1 ? "F = A,B C" : "F { A,B C }");
            for (int type : {3, 4}) add(cb, kind, type, "v w", "F = \"v w\"");
            add(cb, kind, 6, "v w", cb == 1 ? "F = v w" : "");
            add(cb, kind, 8, "50", kind == rkMobile ? "F = 50" : "");
            add(cb, kind, 99, "v w", "F = v w");
            add(cb, kind, 99, "*", cb == 1 ? "F" : "F = *");
            for (int type : {9, 10, 98, 100, 1000, -1}) add(cb, kind, type, "v w", "");
        }
    }
    return rows;
}

void PrintTo(const RecordRow& r, std::ostream* os) { *os << rowName(r.codeBase, r.kind, r.type, r.value); }

class RecordTable : public ::testing::TestWithParam<RecordRow> {};

TEST_P(RecordTable, RecordFieldOfTypeGivesLine) {
    const RecordRow& row = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(row.codeBase));
    Zone zone;
    addRecords(zone, row.kind, {{{"Name,0", "rec"}, {"F," + std::to_string(row.type), row.value}}});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, row.codeBase, zone, values);
    if (row.expectedLine.empty()) {
        // A type with no line in this dialect and kind: a value there would be
        // lost, so the save names the record, the field and why; without a
        // value the field simply gives nothing.
        ASSERT_FALSE(b.ok);
        EXPECT_NE(b.error.find(
                      "\"rec\" cannot be saved: its field F (field 2) holds a value, but a field of type " +
                      std::to_string(row.type) + " is never written"),
                  std::string::npos)
            << b.error;
        Zone empty;
        addRecords(empty, row.kind, {{{"Name,0", "rec"}, {"F," + std::to_string(row.type), ""}}});
        b = build(kq, row.codeBase, empty, values);
    }
    ASSERT_TRUE(b.ok) << b.error;
    std::array<std::vector<std::string>, 3> records;
    records[row.kind].push_back("Name = rec" + CRLF +
                                (row.expectedLine.empty() ? "" : row.expectedLine + CRLF));
    EXPECT_TRUE(sameText(expectedText(row.codeBase, {}, minimalZonePart(row.codeBase), "", records), b.text));
}

INSTANTIATE_TEST_SUITE_P(Writer, RecordTable, ::testing::ValuesIn(recordRows()), [](const auto& info) {
    return rowName(info.param.codeBase, info.param.kind, info.param.type, info.param.value);
});

// ---- skip rule --------------------------------------------------------------

struct SkipRow {
    const char* name;
    std::string optionalList;
    int type;
    std::string value;
    bool written;
};

const SkipRow kSkipRows[] = {
    {"ListedZeroSkipped", ",A,F,B,", 1, "0", false},
    {"ListedEmptySkipped", ",F,", 1, "", false},
    {"ListedDoubleZeroWritten", ",F,", 1, "00", true},
    // Not skipped: " 0" is not "0". But it would read back as "0", so the save
    // is refused (see the test body).
    {"ListedBlankZeroRefused", ",F,", 1, " 0", true},
    {"ListedOneWritten", ",F,", 1, "1", true},
    {"UnlistedZeroWritten", ",G,", 1, "0", true},
    {"UnlistedEmptyWritten", "", 1, "", true},
    {"ListWithoutOuterCommasWritten", "F", 1, "0", true},
    {"ListWithoutTrailingCommaWritten", ",G,F", 1, "0", true},
    {"ListWithoutLeadingCommaWritten", "F,G,", 1, "0", true},
    {"ListTestIsCaseSensitive", ",f,", 1, "0", true},
    {"ListNamesLongerStatOnly", ",FF,", 1, "0", true},
    {"AnyTypeCodeIsSkipped", ",F,", 3, "", false},
    {"ReadOnlyZeroSkipped", ",F,", 99, "0", false},
};

struct SkipCase {
    SkipRow row;
    int codeBase;
    RecordKind kind;
};

std::vector<SkipCase> skipCases() {
    std::vector<SkipCase> cases;
    for (const SkipRow& r : kSkipRows) {
        for (RecordKind kind : {rkMobile, rkObject, rkLocation}) cases.push_back({r, 1, kind});
        for (RecordKind kind : {rkMobile, rkObject}) cases.push_back({r, 0, kind});
    }
    return cases;
}

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.row.name << " in dialect " << c.codeBase << ", " << kKindName[c.kind];
}

class SkipRule : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkipRule, ListedFieldWithZeroOrEmptyValueIsLeftOut) {
    const SkipCase& c = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    // The list is written into every kind's section, so only the record's own kind can matter.
    std::string extra;
    for (const char* s : {"MOBILE", "OBJECT", "LOCATION"})
        extra += "[" + std::string(s) +
                 "]\r\nOPTIONAL=" + (s == KindSections[c.kind] ? c.row.optionalList : "") + "\r\n";
    writeFile(kq, minimalKq(c.codeBase, extra));
    Zone zone;
    addRecords(zone, c.kind,
               {{{"Name,0", "rec"}, {"F," + std::to_string(c.row.type), c.row.value}, {"Last,0", "rec"}}});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, c.codeBase, zone, values);
    if (c.row.value == " 0") {
        ASSERT_FALSE(b.ok);
        EXPECT_NE(b.error.find("its field F (field 2) begins with a blank"), std::string::npos) << b.error;
        return;
    }
    ASSERT_TRUE(b.ok) << b.error;
    std::string line;
    if (c.row.written)
        line = c.row.type == 3 ? "F = \"" + c.row.value + "\"" + CRLF : "F = " + c.row.value + CRLF;
    std::array<std::vector<std::string>, 3> records;
    records[c.kind].push_back("Name = rec" + CRLF + line + "Last = rec" + CRLF);
    EXPECT_TRUE(sameText(expectedText(c.codeBase, {}, minimalZonePart(c.codeBase), "", records), b.text));
}

INSTANTIATE_TEST_SUITE_P(Writer, SkipRule, ::testing::ValuesIn(skipCases()), [](const auto& info) {
    return std::string(info.param.row.name) + "D" + std::to_string(info.param.codeBase) +
           kKindName[info.param.kind];
});

TEST(SkipRule, OptionalListOfAnotherKindDoesNotApply) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(1, "[OBJECT]\r\nOPTIONAL=,F,\r\n"));
    Zone zone;
    addRecords(zone, rkMobile, {{{"Name,0", "m"}, {"F,1", "0"}}});
    addRecords(zone, rkObject, {{{"Name,0", "o"}, {"F,1", "0"}}});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 1, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(sameText(expectedText(1, {}, minimalZonePart(1), "",
                                      {{{"Name = m" + CRLF + "F = 0" + CRLF}, {"Name = o" + CRLF}, {}}}),
                         b.text));
}

// ---- frame -------------------------------------------------------------------

TEST(Frame, IncludeLinesAndRecordsInListOrderWithoutSectionMarkersInDialect1) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq,
              "[GENERAL]\r\n[INCLUDES]\r\nPARAM=3\r\nP1=a.h\r\nP3=c.h\r\n[ZONE]\r\nPARAM=1\r\nP1=ZONE,0\r\n");
    Zone zone;
    addRecords(zone, rkMobile, {{{"MOBILE,0", "m1"}}, {{"MOBILE,0", "m2"}}});
    addRecords(zone, rkObject, {{{"OBJECT,0", "o1"}}});
    addRecords(zone, rkLocation, {{{"LOCATION,0", "l1"}}, {{"LOCATION,0", "l2"}}});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 1, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(sameText(expectedText(1, {"a.h", "", "c.h"}, "ZONE = castle" + CRLF, "",
                                      {{{"MOBILE = m1" + CRLF, "MOBILE = m2" + CRLF},
                                        {"OBJECT = o1" + CRLF},
                                        {"LOCATION = l1" + CRLF, "LOCATION = l2" + CRLF}}}),
                         b.text));
}

TEST(Frame, EmptyZoneStillWritesTheThreeSectionLinesInDialect0) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(0));
    Zone zone;
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 0, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    const std::string expected = topRule() + CRLF + " This Zone Created with Kestrane" + CRLF +
                                 std::string(79, '=') + CRLF + " Name = castle" + CRLF + bottomRule() + CRLF +
                                 CRLF + CRLF + "%mobiles" + CRLF + CRLF + "%objects" + CRLF + CRLF +
                                 "%locations";
    EXPECT_TRUE(sameText(expected, b.text));
}

TEST(Frame, EmptyZoneInDialect1EndsAfterTheZoneFields) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(1));
    Zone zone;
    std::vector<std::string> values{"castle", "spare"};
    auto b = build(kq, 1, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(sameText(topRule() + CRLF + " This Zone Created with Kestrane" + CRLF + bottomRule() + CRLF +
                             CRLF + CRLF + "ZONE = castle",
                         b.text));
}

TEST(Frame, PercentFieldsAndEverythingAfterThemAreColonPairsInDialect0) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(
        kq,
        "[INCLUDES]\r\nPARAM=1\r\nP1=x.h\r\n[ZONE]\r\nPARAM=6\r\nP1=Name,0\r\nP2=Lock,99\r\nP3=Mark,9\r\n"
        "P4=%zone,0\r\nP5=Author,3\r\nP6=%rooms,42\r\n");
    Zone zone;
    std::vector<std::string> values{"castle", "x", "y", "castle", "A\"l", ""};
    auto b = build(kq, 0, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(sameText(
        expectedText(0, {"x.h"}, " Name = castle" + CRLF + " Mark" + CRLF,
                     "%zone:castle" + CRLF + CRLF + "Author:A\"l" + CRLF + CRLF + "%rooms:" + CRLF + CRLF,
                     {}),
        b.text));
    EXPECT_EQ(values[4], "A\"l");
}

TEST(Frame, PercentHasNoMeaningInDialect1) {
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, "[INCLUDES]\r\nPARAM=0\r\n[ZONE]\r\nPARAM=2\r\nP1=ZONE,0\r\nP2=%zone,0\r\n");
    Zone zone;
    std::vector<std::string> values{"castle", "castle"};
    auto b = build(kq, 1, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(
        sameText(expectedText(1, {}, "ZONE = castle" + CRLF + "%zone = castle" + CRLF, "", {}), b.text));
}

TEST(Frame, RecordFieldsComeFromTheRecordNotTheConfiguration) {
    // Stat names and type codes are read from the RecordString; MOBILE's own
    // definitions (here deliberately different) are not consulted.
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(1, "[MOBILE]\r\nPARAM=1\r\nP1=Other,3\r\n"));
    Zone zone;
    RecordList& l = zone.lists[rkMobile];
    l.insertTop("k", "m");
    // Value after the last ValueSep; text after the final FieldSep is not a field.
    l.setRecordString("k", std::string("m") + FieldSep + "MOBILE,0" + ValueSep + "junk" + ValueSep + "m" +
                               FieldSep + "Ignored,0" + ValueSep + "x");
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 1, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_TRUE(
        sameText(expectedText(1, {}, "ZONE = castle" + CRLF, "", {{{"MOBILE = m" + CRLF}, {}, {}}}), b.text));
}

}  // namespace

namespace {

// The writer's own ",name," test must agree with IsOptional everywhere,
// including names at the ends of the list, prefixes and suffixes of listed
// names, and the empty stat name.
struct ListedRow {
    std::string list;
    std::string stat;
};

void PrintTo(const ListedRow& r, std::ostream* os) {
    *os << "list '" << r.list << "' stat '" << r.stat << "'";
}

const ListedRow kListedRows[] = {
    {",F,", "F"},
    {",F,", "FF"},
    {",FF,", "F"},
    {",AF,", "F"},
    {",FA,", "F"},
    {",A,F,", "F"},
    {",F,A,", "F"},
    {"F,", "F"},
    {",F", "F"},
    {"F", "F"},
    {",,", ""},
    {",A,", ""},
    {",A,,B,", ""},
    {"", "F"},
    {",F F,", "F F"},
    {",f,", "F"},
    {",F,F,", "F"},
    {",A,B,C,", "B"},
    {",Level,Lev,", "Lev"},
    {",Leve,Level", "Level"},
};

class ListedParity : public ::testing::TestWithParam<ListedRow> {};

TEST_P(ListedParity, SkipFollowsIsOptional) {
    const ListedRow& row = GetParam();
    TempDir dir;
    const std::string kq = dir.file("t.kq");
    writeFile(kq, minimalKq(1, "[MOBILE]\r\nOPTIONAL=" + row.list + "\r\n"));
    Zone zone;
    addRecords(zone, rkMobile, {{{"Name,0", "m"}, {row.stat + ",1", "0"}}});
    std::vector<std::string> values{"castle"};
    auto b = build(kq, 1, zone, values);
    ASSERT_TRUE(b.ok) << b.error;
    const bool written = b.text.find("\r\n" + row.stat + " = 0") != std::string::npos;
    EXPECT_EQ(written, !IsOptional(row.list, row.stat));
}

INSTANTIATE_TEST_SUITE_P(Writer, ListedParity, ::testing::ValuesIn(kListedRows));

}  // namespace
