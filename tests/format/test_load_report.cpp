// The load report: what a file holds that the zone does not take in as
// written, each finding at its line; files this program wrote show none;
// and for real zone files every change a re-save makes is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "LoaderTestUtil.h"
#include "format/Writer.h"

namespace fs = std::filesystem;

namespace {

struct FindingCase {
    const char* name;
    const char* file;  // in tests/fixtures/report
    Lines expected;    // (line, kind), in report order
    // One finding (the first of kind `kind`) must say this and concern this record.
    LoadFindingKind kind{};
    std::string says;
    RecordKind recordKind = rkNone;
    std::string recordName;
};

class Findings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(Findings, EachAtItsLine) {
    const FindingCase& c = GetParam();
    const std::string file = fixturePath(std::string("report/") + c.file);
    const bool area = file.size() > 5 && file.compare(file.size() - 5, 5, ".area") == 0;
    clsFileOps ops;
    Zone zone;
    auto r =
        LoadZone(ops, fixturePath(area ? "loader/area.kq" : "loader/castle.kq"), area ? 1 : 0, file, zone);
    ASSERT_TRUE(r.ok()) << r.error().message;
    std::string all;
    for (const LoadFinding& f : r->findings)
        all += std::to_string(f.line) + ": " + f.finding + ": " + f.text + "\n";
    EXPECT_EQ(findingLines(*r), c.expected) << all;
    if (c.kind == 0) return;
    const auto it = std::find_if(r->findings.begin(), r->findings.end(),
                                 [&](const LoadFinding& f) { return f.kindCode == c.kind; });
    ASSERT_NE(it, r->findings.end());
    EXPECT_NE(it->finding.find(c.says), std::string::npos) << it->finding;
    EXPECT_EQ(it->finding.rfind(LoadFindingKindText(c.kind), 0), 0u) << it->finding;
    EXPECT_EQ(it->recordKind, c.recordKind);
    EXPECT_EQ(it->recordName, c.recordName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Findings,
    ::testing::Values(
        // 1: records that never reached their end; 13: mobiles and objects
        // without their closing line, which end where the server ends them.
        FindingCase{
            "NoEndLineAtMarker",
            "d0_lost_at_marker.zone",
            {{4, lfNoEndLine}},
            lfNoEndLine,
            "mobile \"a\", begun at line 2, has no closing End line: it ends at the \"%objects\" line",
            rkMobile,
            "a"},
        FindingCase{"NoEndLineAtEndOfFile",
                    "d0_lost_at_end.zone",
                    {{6, lfNoEndLine}},
                    lfNoEndLine,
                    "object \"o\", begun at line 5, has no closing End line: it ends at the end of the file",
                    rkObject,
                    "o"},
        FindingCase{
            "NoEndLineBeforeName",
            "d0_merged.zone",
            {{5, lfNoEndLine}},
            lfNoEndLine,
            "mobile \"a\", begun at line 2, has no closing End line: it ends where the next Name line begins",
            rkMobile,
            "a"},
        FindingCase{"LocationDescriptionNeverClosed",
                    "d0_location_open.zone",
                    {{3, lfUnfinishedRecord}},
                    lfUnfinishedRecord,
                    "location \"gate\", begun at line 3, is not loaded",
                    rkLocation,
                    "gate"},
        FindingCase{"Dialect1LostMergedAndOpen",
                    "d1_unclosed.area",
                    {{5, lfUnfinishedRecord}, {8, lfUnfinishedRecord}, {10, lfUnfinishedRecord}},
                    lfUnfinishedRecord,
                    "mobile \"a\", begun at line 3, is not loaded (an OBJECT line came before ENDMOBILE)",
                    rkMobile,
                    "a"},
        // 2: location lines that change nothing.
        // (Line 6 after the flag line is the title's first line, as the
        // server reads it.)
        FindingCase{"LocationLinesUnread",
                    "d0_location_lines.zone",
                    {{4, lfLocationLineIgnored}},
                    lfLocationLineIgnored,
                    "not a header, flag or title line",
                    rkLocation,
                    "gate"},
        // 3: continuation text in fields that are not text.
        FindingCase{"ContinuationIntoFlags",
                    "d0_continuation.zone",
                    {{4, lfContinuationNotText}, {5, lfCommentNotKept}, {6, lfContinuationNotText}},
                    lfContinuationNotText,
                    "appended to Flags",
                    rkMobile,
                    "a"},
        // 15: comments in a section.
        FindingCase{"CommentsBetweenRecords",
                    "d0_between_records.zone",
                    {{2, lfCommentNotKept}, {5, lfCommentNotKept}},
                    lfCommentNotKept,
                    "the server does not read it, and a save leaves it out",
                    rkMobile,
                    ""},
        FindingCase{"Dialect1ContinuationIntoExit",
                    "d1_continuation.area",
                    {{5, lfContinuationNotText}},
                    lfContinuationNotText,
                    "appended to Location",
                    rkMobile,
                    "a"},
        // 4: texts without a delimiter (any punctuation delimits, "`" too).
        FindingCase{
            "UndelimitedValues",
            "d0_undelimited.zone",
            {{3, lfUndelimitedValue}},
            lfUndelimitedValue,
            "PName starts with \"T\", which is no delimiter: the server reads its first word only, \"The\"",
            rkMobile,
            "a"},
        FindingCase{
            "Dialect1UndelimitedZoneAndMobile",
            "d1_undelimited.area",
            {{2, lfUndelimitedValue}, {5, lfUndelimitedValue}},
            lfUndelimitedValue,
            "Author starts with \"A\", which is no delimiter: the server reads its first word only, \"Al\"",
            rkZone,
            "c"},
        // 5: header tokens.
        FindingCase{"HeaderTokens",
                    "d0_header_tokens.zone",
                    {{3, lfHeaderToken}, {3, lfHeaderToken}},
                    lfHeaderToken,
                    "\"ne:hall\" names no field",
                    rkLocation,
                    "gate"},
        // 6: lines outside every section.
        // (and 20: the configuration of this test writes no include lines)
        FindingCase{"OutsideSections",
                    "d0_outside.zone",
                    {{3, lfIncludeNotKept}, {5, lfOutsideSections}, {6, lfOutsideSections}},
                    lfOutsideSections,
                    "not read",
                    rkNone,
                    ""},
        FindingCase{"Dialect1OutsideBlocks",
                    "d1_outside.area",
                    {{3, lfOutsideSections}, {7, lfOutsideSections}},
                    lfOutsideSections,
                    "not read",
                    rkNone,
                    ""},
        // 7: no zone information (a dialect 0 zone is named after its file:
        // nothing to tell).
        FindingCase{"Dialect0NamedAfterItsFile", "d0_no_zone.zone", {}, LoadFindingKind{}, "", rkNone, ""},
        FindingCase{"NoZoneBlock",
                    "d1_no_zone.area",
                    {{0, lfNoZoneInformation}},
                    lfNoZoneInformation,
                    "no completed ZONE block, so the zone is named after the file: \"d1_no_zone\"",
                    rkNone,
                    ""},
        // Further kinds.
        FindingCase{"CloseWithoutOpen",
                    "d1_close_without_open.area",
                    {{3, lfCloseWithoutOpen}},
                    lfCloseWithoutOpen,
                    "an object is completed from whatever values were left",
                    rkObject,
                    ""},
        FindingCase{"DuplicateName",
                    "d0_duplicate.zone",
                    {{4, lfDuplicateName}},
                    lfDuplicateName,
                    "mobile \"a\" (first at line 2)",
                    rkMobile,
                    "a"},
        FindingCase{"DelimiterInside",
                    "d0_delimiter_inside.zone",
                    {{3, lfDelimiterInValue}},
                    lfDelimiterInValue,
                    "PName ends at its delimiter \"\"\"; \"hi\"\"\" after it is not read",
                    rkMobile,
                    "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadReport, FindingsChangeNothingLoaded) {
    // The same records as the rules alone give them: a mobile without its
    // closing line ends where the next Name line begins.
    clsFileOps ops;
    Zone zone;
    auto r = LoadZone(ops, fixturePath("loader/castle.kq"), 0, fixturePath("report/d0_merged.zone"), zone);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(zone.lists[0].count(), 2u);
    EXPECT_EQ(visible(zone.lists[0].at(2).recordString),
              visible(R("a|Name,0~a|PName,3~x|Flags,2~|End,99~a|")));
    EXPECT_EQ(visible(zone.lists[0].at(1).recordString),
              visible(R("b|Name,0~b|PName,3~|Flags,2~|End,99~b|")));
    EXPECT_EQ(r->findings[0].recordLine, 2);
    EXPECT_EQ(r->findings[0].text, "Name = b");
}

TEST(LoadReport, NoZoneInformationNeverKeepsThePreviousZone) {
    clsFileOps ops;
    Zone zone;
    zone.ZoneValues = {"previous", "someone", "previous"};
    auto r = LoadZone(ops, fixturePath("loader/castle.kq"), 0, fixturePath("report/d0_no_zone.zone"), zone);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(zone.ZoneValues, (std::vector<std::string>{"d0_no_zone", "", ""}));
    EXPECT_FALSE(r->zoneNamedAfterFile);  // as every dialect 0 zone is
    EXPECT_EQ(zone.lists[2].count(), 1u);

    Zone area;
    area.ZoneValues = {"previous"};
    auto r1 = LoadZone(ops, fixturePath("loader/area.kq"), 1, fixturePath("report/d1_no_zone.area"), area);
    ASSERT_TRUE(r1.ok());
    EXPECT_EQ(area.ZoneValues, (std::vector<std::string>{"d1_no_zone", "", "d1_no_zone", ""}));
    // A file with its zone information is not named after the file.
    Zone castle;
    auto r2 = LoadZone(ops, fixturePath("loader/area.kq"), 1, fixturePath("loader/castle.area"), castle);
    ASSERT_TRUE(r2.ok());
    EXPECT_FALSE(r2->zoneNamedAfterFile);
    EXPECT_EQ(LoadCountsText(*r2), "1 mobiles, 1 objects, 1 locations");
}

// A zone using every field type, written by this program in both dialects,
// loads without a single finding.

void add(Zone& zone, RecordKind kind, const std::string& name, const std::vector<FieldValue>& fields) {
    RecordList& list = zone.lists[static_cast<size_t>(kind)];
    const std::string key = list.nextAutoKey();
    list.insertTop(key, name);
    list.setRecordString(key, BuildRecordString(name, fields));
}

class WrittenByThisProgram : public ::testing::TestWithParam<int> {};

TEST_P(WrittenByThisProgram, ShowsNoFinding) {
    const int codeBase = GetParam();
    TempDir dir;
    const std::string cfg = dir.file("all.kq");
    // The configuration with every field type, shared with the round trip.
    writeFile(cfg, readFile(fixturePath(codeBase == 0 ? "loader/alltypes0.kq" : "loader/alltypes1.kq")));
    Zone zone;
    const std::string examine = "It has \"quotes\" and it's\r\nover two lines.";
    if (codeBase == 0) {
        zone.ZoneValues = {"every", "Al \"the\" builder", "every"};
        add(zone, rkMobile, "golem",
            {{"Name,0", "golem"},
             {"Pname,3", "The \"Golem\""},
             {"Location,7", "hall"},
             {"Mflags,2", "Aggressive NoSteal"},
             {"Strength,1", "90"},
             {"Aggression,8", "30"},
             {"Description,3", "It's huge."},
             {"Examine,4", examine},
             // (dialect 0 writes no field of type 6: a value there is refused)
             {"Notes,6", ""},
             {"Level,99", "7"},
             {"End,0", "golem"}});
        add(zone, rkMobile, "mouse",
            {{"Name,0", "mouse"},
             {"Pname,3", ""},
             {"Location,7", "store@other"},
             {"Mflags,2", ""},
             {"Strength,1", "0"},
             {"Aggression,8", "0"},
             {"Description,3", "A mouse."},
             {"Examine,4", ""},
             {"Notes,6", ""},
             {"Level,99", ""},
             {"End,0", "mouse"}});
        add(zone, rkObject, "torch",
            {{"Name,0", "torch"},
             {"Location,5", "IN_ROOM:hall"},
             {"Oflags,2", "NoGet Lightable"},
             {"Desc[0],4", "A torch^lit."},
             {"Weight,1", "2"},
             {"Examine,4", "\r\nOld and\r\nbattered.\r\n"},
             {"End,0", "torch"}});
        add(zone, rkLocation, "hall",
            {{"Label,0", "hall"},
             {"n,7", "store"},
             {"s,7", "^door"},
             {"e,7", "yard@other"},
             {"lflags,2", "Dark Peaceful"},
             {"Title,3", "The Hall"},
             {"Description,4", "A big hall.\r\n\r\n-=-=-=-\r\n%\r\nWith = signs and a {brace}."}});
        add(zone, rkLocation, "store",
            {{"Label,0", "store"},
             {"n,7", ""},
             {"s,7", "hall"},
             {"e,7", ""},
             {"lflags,2", ""},
             {"Title,3", "Store"},
             {"Description,4", "Dusty."}});
    } else {
        zone.ZoneValues = {"every", "Al", "Two\r\nlines", "every", ""};
        add(zone, rkMobile, "golem",
            {{"MOBILE,0", "golem"},
             {"Pname,3", "The \"Golem\""},
             {"Location,7", "hall"},
             {"Mflags,2", "Aggressive,NoSteal"},
             {"Strength,1", "90"},
             {"Aggression,8", "30"},
             {"Examine,4", examine},
             {"Notes,6", "free text"},
             {"Level,99", "7"},
             {"ENDMOBILE,0", "golem"}});
        add(zone, rkObject, "torch",
            {{"OBJECT,0", "torch"},
             {"Location,5", "IN_ROOM:hall"},
             {"Oflags,2", "NoGet"},
             {"Desc,4", "A torch."},
             {"Weight,1", "2"},
             {"ENDOBJECT,0", "torch"}});
        add(zone, rkLocation, "hall",
            {{"LOCATION,0", "hall"},
             {"Title,3", "The Hall"},
             {"Trap,3", "A pit."},
             {"EndTrap,0", "*"},
             {"North,7", "store"},
             {"Lflags,2", "Dark,Cold"},
             {"ENDLOCATION,0", "hall"}});
        add(zone, rkLocation, "store",
            {{"LOCATION,0", "store"},
             {"Title,3", "Store"},
             {"Trap,3", ""},
             {"EndTrap,0", ""},
             {"North,7", ""},
             {"Lflags,2", ""},
             {"ENDLOCATION,0", "store"}});
    }
    clsFileOps ops;
    for (bool unixBreaks : {false, true}) {
        WriterOptions wo;
        wo.codeBase = codeBase;
        wo.unixLineBreaks = unixBreaks;
        const std::string folder = dir.file(unixBreaks ? "unix" : "dos");
        fs::create_directories(folder);
        auto saved = SaveZone(ops, cfg, wo, folder, zone);
        ASSERT_TRUE(saved.ok()) << saved.error().message;
        Zone back;
        auto r = LoadZone(ops, cfg, codeBase, saved->writtenPath, back);
        ASSERT_TRUE(r.ok()) << r.error().message;
        for (const LoadFinding& f : r->findings)
            ADD_FAILURE() << f.line << ": " << f.finding << ": " << f.text;
        EXPECT_EQ(back.lists[0].count(), zone.lists[0].count());
        EXPECT_EQ(back.lists[1].count(), zone.lists[1].count());
        EXPECT_EQ(back.lists[2].count(), zone.lists[2].count());
        EXPECT_EQ(back.ZoneValues[0], "every");
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, WrittenByThisProgram, ::testing::Values(0, 1),
                         [](const auto& info) { return "Dialect" + std::to_string(info.param); });

// ---------------------------------------------------------------------------
// Real zone files. Each file and its re-saved form are read into records by
// a reader of their own, as the server's zone compiler sees them (not by the
// loader under test), and compared after this normalisation:
// - what comes before the first section marker is left out (the comment
//   header, the #include lines and "%zone" lines, which the writer makes
//   afresh);
// - records are compared as sets: record order, field order within a
//   record and exit order on a location header do not count;
// - keys are compared in lower case with the blanks around "=" and in front
//   of "{" left out, so that aligned columns do not count; flag lists are
//   compared word by word;
// - a quoted value is compared without its delimiters, so that the writer's
//   choice of delimiter does not count, and without one line break at each
//   end (where the writer puts the closing delimiter does not count: the
//   loader drops one break at each end of every value);
// - a field holding nothing, 0 or no flags counts as absent, as the writer
//   leaves such optional fields out and the server reads a missing number as 0;
// - the line breaks CR LF and LF are the same.
// A mobile or object runs from its Name line to its End line or to the next
// Name line or section marker; a location from its header line to the "^"
// that ends its description.
// Every record whose normalised form is not found in the re-saved file must
// be the record of a finding (a finding at one of its lines, or about a
// record that began in it); and a file whose records differ in any way must
// have findings.

struct NormRecord {
    int kind = 0;
    long first = 0, last = 0;
    std::string key;  // kind, name and sorted fields
};

std::string trimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string words(const std::string& s) {
    std::string out, w;
    for (char c : s + " ") {
        if (c == ' ' || c == '\t') {
            if (!w.empty()) out += (out.empty() ? "" : " ") + w;
            w.clear();
        } else {
            w += c;
        }
    }
    return out;
}

// One line break at each end of a quoted value does not count.
std::string unbroken(std::string v) {
    if (!v.empty() && v.front() == '\n') v.erase(0, 1);
    if (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
}

// The server reads a key shortened to its first letters as the first of its
// own keys that it begins ("oflag" for "oflags").
std::string serverKey(const std::string& key, int section) {
    static const std::vector<std::string> mobile = {
        "name",   "pname",   "location",   "description", "end",    "strength",
        "damage", "armor",   "aggression", "sflags",      "pflags", "mflags",
        "speed",  "examine", "visibility", "wimpy",       "nflags", "eflags"};
    static const std::vector<std::string> object = {
        "name",     "pname", "location", "description", "end",    "altname", "oflags", "armor",     "damage",
        "maxstate", "state", "bvalue",   "size",        "weight", "examine", "linked", "visibility"};
    if (key.empty() || key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return key;
    for (const std::string& k : section == 0 ? mobile : object)
        if (k.compare(0, key.size(), key) == 0) return k;
    return key;
}

std::vector<NormRecord> readRecords(const std::string& text) {
    std::vector<std::string> lines;
    {
        std::string cur;
        for (char c : text) {
            if (c == '\n') {
                if (!cur.empty() && cur.back() == '\r') cur.pop_back();
                lines.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) lines.push_back(cur);
    }
    std::vector<NormRecord> out;
    int section = -1;  // 0 mobiles, 1 objects, 2 locations
    bool open = false;
    NormRecord rec;
    std::string name;
    std::vector<std::string> fields;
    auto close = [&](long last) {
        if (!open) return;
        std::sort(fields.begin(), fields.end());
        rec.last = last;
        rec.key = std::to_string(rec.kind) + "|" + name;
        for (const std::string& f : fields) rec.key += "|" + f;
        out.push_back(rec);
        open = false;
        fields.clear();
        name.clear();
    };
    auto start = [&](int kind, long line) {
        open = true;
        rec = NormRecord{};
        rec.kind = kind;
        rec.first = line;
    };
    auto field = [&](const std::string& key, const std::string& value) {
        if (value.empty() || value == "0") return;
        fields.push_back(key + "=" + value);
    };
    // Multi-line quoted value in progress.
    char quote = 0;
    std::string qKey, qValue;
    bool inDescription = false;
    std::vector<std::string> description;
    for (size_t i = 0; i < lines.size(); ++i) {
        const long no = static_cast<long>(i) + 1;
        const std::string& line = lines[i];
        if (quote) {
            const size_t end = line.find(quote);
            if (end == std::string::npos) {
                qValue += "\n" + line;
                continue;
            }
            qValue += "\n" + line.substr(0, end);
            field(qKey, unbroken(qValue));
            quote = 0;
            continue;
        }
        if (inDescription) {
            if (trimBlanks(line) == "^") {
                std::string joined;
                for (size_t k = 0; k < description.size(); ++k) joined += (k ? "\n" : "") + description[k];
                if (!joined.empty()) fields.push_back("description=" + joined);
                inDescription = false;
                close(no);
            } else {
                description.push_back(line);
            }
            continue;
        }
        const std::string t = lower(trimBlanks(line));
        if (t == "%mobiles" || t == "%objects" || t == "%locations") {
            close(no - 1);
            section = t == "%mobiles" ? 0 : t == "%objects" ? 1 : 2;
            continue;
        }
        if (section < 0 || t.empty()) continue;
        const std::string trimmed = trimBlanks(line);
        if (section == 2) {
            if (trimmed.back() == ';') {
                close(no - 1);
                start(2, no);
                std::vector<std::string> exits;
                std::string tokens = trimmed;
                tokens.erase(std::remove(tokens.begin(), tokens.end(), ';'), tokens.end());
                const std::string w = words(tokens);
                size_t p = w.find(' ');
                name = w.substr(0, p);
                while (p != std::string::npos) {
                    const size_t q = w.find(' ', p + 1);
                    const std::string token =
                        w.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
                    const size_t colon = token.find(':');
                    if (colon == std::string::npos) {
                        exits.push_back(token);
                    } else if (colon + 1 < token.size()) {  // an exit to nowhere is no exit
                        exits.push_back(lower(token.substr(0, colon)) + token.substr(colon));
                    }
                    p = q;
                }
                for (const std::string& e : exits) fields.push_back("exit " + e);
            } else if (trimmed.size() > 1 && trimmed.back() == '^') {
                if (!open) start(2, no);
                field("title", trimmed.substr(0, trimmed.size() - 1));
                inDescription = true;
                description.clear();
            } else if (trimmed.find('{') != std::string::npos) {
                if (!open) start(2, no);
                const size_t b = trimmed.find('{');
                std::string flags = trimmed.substr(b + 1);
                flags.erase(std::remove(flags.begin(), flags.end(), '}'), flags.end());
                field(lower(trimBlanks(trimmed.substr(0, b))) + "{}", words(flags));
            } else {
                if (!open) start(2, no);
                fields.push_back("other " + trimmed);
            }
            continue;
        }
        // Mobiles and objects: key = value, key { flags }, or a stray line.
        const size_t eq = trimmed.find('='), brace = trimmed.find('{');
        std::string key, value;
        bool flagLine = false;
        if (brace != std::string::npos && (eq == std::string::npos || brace < eq)) {
            key = lower(trimBlanks(trimmed.substr(0, brace)));
            value = trimmed.substr(brace + 1);
            value.erase(std::remove(value.begin(), value.end(), '}'), value.end());
            value = words(value);
            flagLine = true;
        } else if (eq != std::string::npos) {
            key = lower(trimBlanks(trimmed.substr(0, eq)));
            value = trimBlanks(trimmed.substr(eq + 1));
        } else {
            if (!open) start(section, no);
            fields.push_back("other " + trimmed);
            continue;
        }
        key = serverKey(key, section);
        if (key == "name") {
            close(no - 1);
            start(section, no);
            name = value;
            continue;
        }
        if (!open) start(section, no);
        if (key == "end") {
            close(no);
            continue;
        }
        if (flagLine) {
            field(key + "{}", value);
            continue;
        }
        if (!value.empty() && (value[0] == '"' || value[0] == '\'' || value[0] == '^' || value[0] == '`')) {
            const size_t end = value.find(value[0], 1);
            if (end == std::string::npos) {
                quote = value[0];
                qKey = key;
                qValue = value.substr(1);
                continue;
            }
            value = value.substr(1, end - 1);
        }
        field(key, value);
    }
    close(static_cast<long>(lines.size()));
    return out;
}

struct ReSaveCheck {
    size_t records = 0;               // records of the file, as the server sees them
    size_t loaded = 0;                // records the loader loaded
    size_t differing = 0;             // records not found alike in the re-saved file
    std::vector<std::string> untold;  // differing records that no finding concerns
    std::vector<LoadFinding> findings;
};

// Loads the text as the file `name`, re-saves it and compares the two.
ReSaveCheck reSave(const std::string& config, const std::string& text, const std::string& name) {
    ReSaveCheck c;
    clsFileOps ops;
    Zone zone;
    auto r = LoadZoneBytes(ops, config, 0, text, name, zone);
    EXPECT_TRUE(r.ok()) << r.error().message;
    if (!r.ok()) return c;
    TempDir dir;
    WriterOptions wo;
    auto saved = SaveZone(ops, config, wo, dir.path(), zone);
    EXPECT_TRUE(saved.ok()) << saved.error().message;
    if (!saved.ok()) return c;
    c.findings = r->findings;
    c.loaded = r->counts[0] + r->counts[1] + r->counts[2];
    const std::vector<NormRecord> before = readRecords(text);
    const std::vector<NormRecord> after = readRecords(readFile(saved->writtenPath));
    c.records = before.size();
    std::multimap<std::string, size_t> afterKeys;
    for (size_t i = 0; i < after.size(); ++i) afterKeys.emplace(after[i].key, i);
    for (const NormRecord& rec : before) {
        auto it = afterKeys.find(rec.key);
        if (it != afterKeys.end()) {
            afterKeys.erase(it);
            continue;
        }
        ++c.differing;
        const bool told = std::any_of(c.findings.begin(), c.findings.end(), [&](const LoadFinding& f) {
            return (f.line >= rec.first && f.line <= rec.last) ||
                   (f.recordLine >= rec.first && f.recordLine <= rec.last);
        });
        if (!told)
            c.untold.push_back("lines " + std::to_string(rec.first) + "-" + std::to_string(rec.last) + ": " +
                               visible(rec.key));
    }
    c.differing += afterKeys.size();  // records only the re-saved file has
    return c;
}

std::string corpusConfig() { return dataPath("flags/Duskmarrow.kq"); }

TEST(LoadReportCorpus, FindingsExplainEveryChangeOfAReSave) {
    const std::string corpus = corpusPath();
    if (corpus.empty()) GTEST_SKIP() << whyNoCorpus();
    if (!fileExists(corpusConfig())) GTEST_SKIP() << "no " << corpusConfig();
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(corpus))
        if (e.path().extension() == ".zone") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const ReSaveCheck c = reSave(corpusConfig(), readFile(file), file);
        for (const std::string& u : c.untold) ADD_FAILURE() << "changed on re-saving, no finding: " << u;
        if (c.differing > 0) {
            EXPECT_FALSE(c.findings.empty()) << c.differing << " records differ";
        } else {
            EXPECT_EQ(c.records, c.loaded);
        }
    }
}

// The comparison itself sees what counts: a real zone with one hand-made
// liberty at a time changes on re-saving, and its findings tell where.
struct Liberty {
    const char* name;
    std::string from, to;  // first occurrence replaced
    LoadFindingKind kind;  // the finding that must tell it
    bool changes = true;   // false: the server reads it as before, and a re-save keeps that
};
class CorpusLiberties : public ::testing::TestWithParam<Liberty> {};

TEST_P(CorpusLiberties, ChangeIsSeenAndTold) {
    const std::string corpus = corpusPath();
    if (corpus.empty()) GTEST_SKIP() << whyNoCorpus();
    const std::string file = corpus + "/castle.zone";
    if (!fileExists(file) || !fileExists(corpusConfig())) GTEST_SKIP() << "no castle.zone";
    std::string text = readFile(file);
    const ReSaveCheck clean = reSave(corpusConfig(), text, file);
    ASSERT_EQ(clean.differing, 0u);
    const size_t at = text.find(GetParam().from);
    ASSERT_NE(at, std::string::npos) << GetParam().from;
    text.replace(at, GetParam().from.size(), GetParam().to);
    const ReSaveCheck c = reSave(corpusConfig(), text, file);
    if (GetParam().changes)
        EXPECT_GT(c.differing, 0u);
    else
        EXPECT_EQ(c.differing, 0u);
    for (const std::string& u : c.untold) ADD_FAILURE() << "no finding: " << u;
    if (GetParam().kind != 0)
        EXPECT_TRUE(std::any_of(c.findings.begin(), c.findings.end(),
                                [&](const LoadFinding& f) { return f.kindCode == GetParam().kind; }));
    else
        EXPECT_TRUE(c.findings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CorpusLiberties,
    // A mobile without its End line and blanks after a title's "^" are read
    // as the server reads them, so a re-save keeps them.
    ::testing::Values(Liberty{"MobileWithoutEnd", "End             = golem\n", "", lfNoEndLine, false},
                      Liberty{"UnquotedText", "Pname           = \"The Golem\"", "Pname = The Golem",
                              lfUndelimitedValue},
                      Liberty{"UnknownKey", "Name      = torch\n", "Name      = torch\nMax State = 1\n",
                              lfContinuationNotText},
                      Liberty{"KeyInLocation", "lflags", "Altitude = 950\nlflags", lfLocationLineIgnored},
                      Liberty{"UnknownExit", "w:Watch ;", "w:Watch ne:Court;", lfHeaderToken},
                      Liberty{"TextAfterTitle", "Guard Room^", "Guard Room^ (inside)", lfTextNotRead},
                      Liberty{"BlankAfterTitle", "Guard Room^", "Guard Room^ ", LoadFindingKind{}, false},
                      Liberty{"CommentInRecord", "Name      = torch\n", "Name      = torch\n/* lit */\n",
                              lfCommentNotKept}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A finding names a field as the builder knows it, by its stat name, never by
// its definition with the type code ("PName,3"). Every report fixture and a
// file of each dialect that provokes every finding that names a field.
TEST(LoadReport, FindingsNameFieldsByStatName) {
    const std::string config0 =
        "[GENERAL]\nCodeBase=0\n[INCLUDES]\nPARAM=0\n[ZONE]\nparam=2\nP1=Name,0\nP2=Author,3\n"
        "[MOBILE]\nparam=6\nP1=Name,0\nP2=PName,3\nP3=Flags,2\nP4=Fleet,1\nP5=Strength,1\nP6=End,99\n"
        "[OBJECT]\nparam=3\nP1=Name,0\nP2=Desc,3\nP3=End,0\n"
        "[LOCATION]\nparam=7\nP1=Id,0\nP2=north,7\nP3=south,7\nP4=east,7\nP5=Flags,2\nP6=Title,3\nP7=Desc,4\n"
        "OPTIONAL=,north,south,\n";
    const std::string zone0 =
        "#include \"undef.h\"\nstray words\n%zone:one\n%mobiles\nName = k\nPName = \"k\x05\"\nEnd = k\n"
        "Name = a\nPName = The a\nFl = 3\nStrength = 3\nmore strength\nEnd = a\n"
        "Name = a\nPName = \"x\" junk\n/* c */\nEnd = b\n"
        "Name = c\nName = d\nPName = \"ctrl\x04\"\nStrength 4\nPName =\nEnd = d\n"
        "Name = e\nPName = \"runs\non\nEnd = e\n"
        "%objects\nName = o\nDesc = \"d\"\nafter the text\nEnd = o\n"
        "%locations\ngate north:yard east:hall q:x;\nFlags { A\nFlags { B } more\nFlags { C }\nTitle^ "
        "extra\nDesc.\n^\n"
        "hall;\nFlags { A }\nHall^\nA hall.\n^\n"
        "%mobiles\n%zone:two\n%objects\nName = p\nDesc = \"open\n";
    const std::string config1 = readFile(fixturePath("loader/area.kq"));
    const std::string zone1 =
        "ZONE = z\nAuthor = Al\nENDZONE\n"
        "MOBILE = m\nPname = \"x\"\nnot read\nLocation = here\nmore place\nENDMOBILE\n"
        "ENDOBJECT\nOBJECT = o\nDesc = \"open\n";
    struct Source {
        std::string config;
        int codeBase;
        std::string text, name;
    };
    std::vector<Source> sources = {{config0, 0, zone0, "every.zone"}, {config1, 1, zone1, "every.area"}};
    for (const auto& e : fs::directory_iterator(fixturePath("report"))) {
        const bool area = e.path().extension() == ".area";
        sources.push_back({readFile(fixturePath(area ? "loader/area.kq" : "loader/castle.kq")), area ? 1 : 0,
                           readFile(e.path().string()), e.path().filename().string()});
    }
    std::vector<bool> seen(kLoadFindingKindCount + 1, false);
    const std::regex definition("[A-Za-z_],[0-9]");
    for (const Source& s : sources) {
        Loaded l = loadText(s.config, s.codeBase, s.text, s.name);
        ASSERT_TRUE(l.result.ok()) << s.name;
        for (const LoadFinding& f : l.result->findings) {
            if (f.kindCode >= 1 && f.kindCode <= kLoadFindingKindCount)
                seen[static_cast<size_t>(f.kindCode)] = true;
            EXPECT_FALSE(std::regex_search(f.finding, definition))
                << s.name << ":" << f.line << ": " << f.finding;
        }
    }
    for (int k = 1; k <= kLoadFindingKindCount; ++k)
        EXPECT_TRUE(seen[static_cast<size_t>(k)])
            << LoadFindingKindText(LoadFindingKindFromNumber(k).value());
}
