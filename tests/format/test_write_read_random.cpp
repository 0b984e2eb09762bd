// The writer writes only what the loader reads back: zones with values of
// every awkward shape, saved and loaded again, in both dialects and both
// line-break modes, give the same values (up to "0" and empty, which the
// writer treats alike in optional fields), or the save is refused naming
// the record, the field and why. A second save writes the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "TestSupport.h"
#include "format/Loader.h"
#include "format/Writer.h"

namespace {

const char* const kConfig0 = R"([GENERAL]
CodeBase=0
[INCLUDES]
PARAM=1
P1=undef.h
[ZONE]
param=3
P1=Name,0
P2=Author,3
P3=Notes,4
[MOBILE]
param=9
P1=Name,0
P2=Pname,3
P3=Location,7
P4=Mflags,2
P5=Strength,1
P6=Aggression,8
P7=Description,3
P8=Examine,4
P9=End,0
OPTIONAL=,Pname,Mflags,Examine,
[OBJECT]
param=6
P1=Name,0
P2=Location,5
P3=Oflags,2
P4=Desc,4
P5=Weight,1
P6=End,0
OPTIONAL=,Oflags,Weight,
[LOCATION]
param=6
P1=Label,0
P2=n,7
P3=s,7
P4=lflags,2
P5=Title,3
P6=Description,4
OPTIONAL=,n,s,
)";

const char* const kConfig1 = R"([GENERAL]
CodeBase=1
[INCLUDES]
PARAM=1
P1=undef.h
[ZONE]
param=4
P1=ZONE,0
P2=Author,3
P3=Description,4
P4=ENDZONE,0
[MOBILE]
param=8
P1=MOBILE,0
P2=Pname,3
P3=Location,7
P4=Mflags,2
P5=Strength,1
P6=Notes,6
P7=Examine,4
P8=ENDMOBILE,0
OPTIONAL=,Pname,Mflags,Examine,Notes,
[OBJECT]
param=5
P1=OBJECT,0
P2=Location,5
P3=Oflags,2
P4=Desc,4
P5=ENDOBJECT,0
OPTIONAL=,Oflags,
[LOCATION]
param=8
P1=LOCATION,0
P2=Title,3
P3=Lflags,2
P4=North,7
P5=Description,4
P6=Trap,4
P7=EndTrap,99
P8=ENDLOCATION,0
OPTIONAL=,Lflags,North,Trap,EndTrap,
)";

using Defs = std::vector<std::pair<std::string, int>>;  // stat, type

const Defs kDefs0[4] = {{{"Name", 0},
                         {"Pname", 3},
                         {"Location", 7},
                         {"Mflags", 2},
                         {"Strength", 1},
                         {"Aggression", 8},
                         {"Description", 3},
                         {"Examine", 4},
                         {"End", 0}},
                        {{"Name", 0}, {"Location", 5}, {"Oflags", 2}, {"Desc", 4}, {"Weight", 1}, {"End", 0}},
                        {{"Label", 0}, {"n", 7}, {"s", 7}, {"lflags", 2}, {"Title", 3}, {"Description", 4}},
                        {{"Name", 0}, {"Author", 3}, {"Notes", 4}}};
const Defs kDefs1[4] = {{{"MOBILE", 0},
                         {"Pname", 3},
                         {"Location", 7},
                         {"Mflags", 2},
                         {"Strength", 1},
                         {"Notes", 6},
                         {"Examine", 4},
                         {"ENDMOBILE", 0}},
                        {{"OBJECT", 0}, {"Location", 5}, {"Oflags", 2}, {"Desc", 4}, {"ENDOBJECT", 0}},
                        {{"LOCATION", 0},
                         {"Title", 3},
                         {"Lflags", 2},
                         {"North", 7},
                         {"Description", 4},
                         {"Trap", 4},
                         {"EndTrap", 99},
                         {"ENDLOCATION", 0}},
                        {{"ZONE", 0}, {"Author", 3}, {"Description", 4}, {"ENDZONE", 0}}};

const Defs& defsOf(int codeBase, RecordKind kind) { return codeBase == 0 ? kDefs0[kind] : kDefs1[kind]; }

// The lines a writer has been found unable to give back, and others of the
// same kind: each may stand as a line of a text.
const std::vector<std::string> kTrickyLines = {"\"Halt!\" shouts the guard.",
                                               "End = guard",
                                               "%mobiles",
                                               "%objects",
                                               "Object = to be kept out",
                                               "ENDMOBILE = guard",
                                               "^",
                                               "^ ",
                                               "Name = ghost",
                                               "lflags { Dark }",
                                               "/* not a comment */",
                                               "gate n:yard;",
                                               "Title^",
                                               "",
                                               " ",
                                               "\t",
                                               "-=-=-=-",
                                               "%",
                                               "EndTrap",
                                               "MOBILE = b",
                                               "it's",
                                               "a ^ b",
                                               "`x`",
                                               "{brace}"};

std::string pick(std::mt19937& g, const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(g)];
}
bool chance(std::mt19937& g, int percent) { return std::uniform_int_distribution<int>(0, 99)(g) < percent; }

std::string word(std::mt19937& g, const char* alphabet = "abcdefghijklmnopqrstuvwxyz_0123456789") {
    const size_t n = std::strlen(alphabet);
    std::string w;
    const int len = std::uniform_int_distribution<int>(1, 8)(g);
    for (int i = 0; i < len; ++i) w += alphabet[std::uniform_int_distribution<size_t>(0, n - 1)(g)];
    return w;
}

// A text of one or more lines, CR LF between them, from a rich alphabet.
std::string text(std::mt19937& g, bool multiLine) {
    static const char* const chars =
        "abcdefghij KLMNOP \"'^`~|@!$&+-:;,.<>()[]_=%{}/*#\t\xe9\xff"
        "0123456789";
    std::string t;
    const int lines = multiLine ? std::uniform_int_distribution<int>(1, 4)(g) : 1;
    for (int l = 0; l < lines; ++l) {
        if (l) t += "\r\n";
        if (chance(g, 30)) {
            t += pick(g, kTrickyLines);
        } else {
            const int len = std::uniform_int_distribution<int>(0, 14)(g);
            for (int i = 0; i < len; ++i)
                t += chars[std::uniform_int_distribution<size_t>(0, std::strlen(chars) - 1)(g)];
        }
        if (chance(g, 10)) t += "  ";  // blanks at the end of a line
    }
    if (chance(g, 8)) t = "\r\n" + t;
    if (chance(g, 8)) t += "\r\n";
    if (chance(g, 3)) t += "\rlone";  // a CR alone: refused
    if (chance(g, 3)) t += "\nlone";  // an LF alone: refused
    return t;
}

std::string plain(std::mt19937& g, int type) {
    std::string v = type == 1 ? std::to_string(std::uniform_int_distribution<int>(0, 300)(g)) : word(g);
    if (type == 1 && chance(g, 15)) v = chance(g, 50) ? "0" : "";
    if (type == 5) v = (chance(g, 50) ? "IN_ROOM:" : "CARRIED_BY:") + v;
    if (chance(g, 4)) v = " " + v;                          // refused: a blank before the value
    if (chance(g, 4)) v = "\t" + v;                         // a tab right after "="
    if (chance(g, 3)) v += "{x";                            // refused: a brace in a key line
    if (chance(g, 4)) v += "\r\n" + pick(g, kTrickyLines);  // a second line, read back only as a continuation
    return v;
}

std::string flags(std::mt19937& g) {
    if (chance(g, 20)) return "";
    std::string v = word(g, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    for (int i = std::uniform_int_distribution<int>(0, 3)(g); i > 0; --i)
        v += std::string(chance(g, 10) ? "\t" : " ") + word(g, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
    if (chance(g, 3)) v += "}";
    return v;
}

std::string valueFor(std::mt19937& g, int codeBase, RecordKind kind, int type) {
    if (codeBase == 0 && kind == rkLocation) {
        switch (type) {
            case 7:
                return chance(g, 40) ? std::string()
                                     : word(g) + (chance(g, 20) ? "@other" : "") + (chance(g, 4) ? " x" : "");
            case 2:
                return flags(g);
            case 3:
                return chance(g, 15) ? std::string() : text(g, chance(g, 10));
            case 4:
                return chance(g, 10) ? std::string() : text(g, true);
            default:
                return plain(g, type);
        }
    }
    switch (type) {
        case 2:
            return flags(g);
        case 3:
            return chance(g, 10) ? std::string() : text(g, false);
        case 4:
            return chance(g, 10) ? std::string() : text(g, true);
        case 6:
            return chance(g, 30) ? std::string() : text(g, true);
        case 99:
            return chance(g, 50) ? std::string("*") : std::string();
        default:
            return plain(g, type);
    }
}

struct Generated {
    Zone zone;
    std::string name;
};

Generated generate(std::mt19937& g, int codeBase) {
    Generated z;
    z.name = "zone" + word(g, "abcdefghij");
    const Defs& zd = defsOf(codeBase, rkZone);
    z.zone.ZoneValues.assign(zd.size() + 1, std::string());
    z.zone.ZoneValues[0] = z.name;
    for (size_t i = 1; i < zd.size(); ++i)
        z.zone.ZoneValues[i] = zd[i].second == 0 ? z.name : valueFor(g, codeBase, rkZone, zd[i].second);
    for (const RecordKind kind : ListKinds) {
        const Defs& d = defsOf(codeBase, kind);
        const int n = std::uniform_int_distribution<int>(0, 4)(g);
        for (int r = 0; r < n; ++r) {
            const std::string name = KindLower(kind) + std::to_string(r) + word(g, "abc");
            std::vector<FieldValue> fields;
            for (size_t i = 0; i < d.size(); ++i) {
                const bool tied = i + 1 == d.size() && (kind != rkLocation || codeBase == 1);
                std::string v = i == 0 || tied ? name : valueFor(g, codeBase, kind, d[i].second);
                if (codeBase == 1 && d[i].first == "EndTrap")
                    v = fields[5].value.empty() ? "" : "*";  // the trap rule
                fields.push_back({d[i].first + "," + std::to_string(d[i].second), v});
            }
            RecordList& list = z.zone.lists[static_cast<size_t>(kind)];
            const std::string key = list.nextAutoKey();
            list.insertTop(key, name);
            list.setRecordString(key, BuildRecordString(name, fields));
        }
    }
    return z;
}

// Replaces the value the refusal names with a plain one, so the next save
// gets further. False when the refusal does not name a field of the zone.
bool replaceRefused(Zone& zone, const Error& e, int codeBase) {
    if (e.section == "ZONE") {
        const Defs& zd = defsOf(codeBase, rkZone);
        for (size_t i = 0; i < zd.size(); ++i)
            if (zd[i].first == e.key) {
                zone.ZoneValues[i] = zd[i].second == 0 ? zone.ZoneValues[0] : "plain";
                return true;
            }
        return false;
    }
    RecordKind kind = rkNone;
    for (const RecordKind k : ListKinds)
        if (e.section == KindSections[static_cast<size_t>(k)]) kind = k;
    if (kind < 0 || e.key.rfind("field ", 0) != 0) return false;
    const size_t field = std::stoul(e.key.substr(6));
    RecordList& list = zone.lists[static_cast<size_t>(kind)];
    for (size_t p = 1; p <= list.count(); ++p) {
        const RecordEntry& entry = list.at(p);
        if (e.message.find("\"" + entry.text + "\" cannot be saved") == std::string::npos) continue;
        std::vector<std::string> parts = SplitRecordString(entry.recordString);
        if (field >= parts.size() - 1) return false;
        std::string& part = parts[field];
        part = part.substr(0, part.find(ValueSep) + 1) +
               (defsOf(codeBase, kind)[field - 1].second == 1 ? "1" : "plain");
        std::string rs;
        for (size_t i = 0; i < parts.size(); ++i)
            rs += parts[i] + (i + 1 < parts.size() ? std::string(1, FieldSep) : "");
        list.setRecordString(entry.key, rs);
        return true;
    }
    return false;
}

std::vector<std::string> valuesOf(const RecordEntry& e) {
    std::vector<std::string> out;
    for (const std::string& el : RecordElements(e.recordString)) {
        const size_t vs = el.find(ValueSep);
        if (vs != std::string::npos) out.push_back(el.substr(vs + 1));
    }
    return out;
}

bool sameValue(const std::string& a, const std::string& b) {
    return a == b || ((a.empty() || a == "0") && (b.empty() || b == "0"));
}

struct Mode {
    int codeBase;
    bool unixBreaks;
};

class WriteReadRandom : public ::testing::TestWithParam<Mode> {};

TEST_P(WriteReadRandom, SavedZonesReadBackAsTheyAre) {
    const Mode mode = GetParam();
    TempDir dir;
    const std::string kq = dir.file("random.kq");
    writeFile(kq, mode.codeBase == 0 ? kConfig0 : kConfig1);
    clsFileOps ops;
    WriterOptions options;
    options.codeBase = mode.codeBase;
    options.unixLineBreaks = mode.unixBreaks;
    std::mt19937 g(20240 + mode.codeBase * 2 + (mode.unixBreaks ? 1 : 0));
    int refusals = 0, saved = 0;
    for (int round = 0; round < 300; ++round) {
        Generated z = generate(g, mode.codeBase);
        Result<std::string> text = Error{};
        for (int attempt = 0; attempt < 200; ++attempt) {
            std::vector<std::string> values = z.zone.ZoneValues;
            text = BuildZoneText(ops, kq, options, z.zone, values);
            if (text.ok()) break;
            ++refusals;
            const Error& e = text.error();
            // Named: the record (or the zone information), the field, why.
            ASSERT_TRUE(e.message.find("cannot be saved: its field ") != std::string::npos) << e.message;
            ASSERT_TRUE(replaceRefused(z.zone, e, mode.codeBase)) << e.message;
        }
        ASSERT_TRUE(text.ok()) << text.error().message;
        ++saved;
        Zone back;
        auto r = LoadZoneBytes(ops, kq, mode.codeBase, *text + "\r\n", "/zones/" + z.name + ".zone", back);
        ASSERT_TRUE(r.ok()) << r.error().message;
        // What this program wrote reads back with nothing to tell a save would
        // change; a value that runs over lines in a field that is no text is
        // given back as it is and told each time (the server reads no such
        // lines).
        for (const LoadFinding& f : r->findings)
            EXPECT_TRUE(!LoadFindingChangesOnSave(f.kindCode) || f.kindCode == lfContinuationNotText)
                << "round " << round << ", line " << f.line << ": " << f.finding << "\n"
                << visible(*text);
        const Defs& zd = defsOf(mode.codeBase, rkZone);
        for (size_t i = 0; i < zd.size(); ++i)
            EXPECT_TRUE(sameValue(back.ZoneValues[i], z.zone.ZoneValues[i]))
                << "round " << round << ", zone field " << zd[i].first << ": " << visible(back.ZoneValues[i])
                << " for " << visible(z.zone.ZoneValues[i]) << "\n"
                << visible(*text);
        for (const RecordKind kind : ListKinds) {
            const RecordList& a = z.zone.lists[static_cast<size_t>(kind)];
            const RecordList& b = back.lists[static_cast<size_t>(kind)];
            ASSERT_EQ(b.count(), a.count()) << "round " << round << ", " << KindLower(kind) << "s\n"
                                            << visible(*text);
            for (size_t p = 1; p <= a.count(); ++p) {
                const std::vector<std::string> want = valuesOf(a.at(p)), got = valuesOf(b.at(p));
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < want.size(); ++i)
                    EXPECT_TRUE(sameValue(got[i], want[i]))
                        << "round " << round << ", " << KindLower(kind) << " " << a.at(p).text << ", field "
                        << defsOf(mode.codeBase, kind)[i].first << ": " << visible(got[i]) << " for "
                        << visible(want[i]) << "\n"
                        << visible(*text);
            }
        }
        // One save is a fixed point.
        std::vector<std::string> values = back.ZoneValues;
        auto again = BuildZoneText(ops, kq, options, back, values);
        ASSERT_TRUE(again.ok()) << again.error().message;
        EXPECT_EQ(visible(*again), visible(*text)) << "round " << round;
        if (HasFailure()) break;
    }
    // The values are awkward enough to be refused now and then, and tame
    // enough that most of them are written.
    EXPECT_GT(refusals, 20);
    EXPECT_EQ(saved, 300);
}

INSTANTIATE_TEST_SUITE_P(Modes, WriteReadRandom,
                         ::testing::Values(Mode{0, false}, Mode{0, true}, Mode{1, false}, Mode{1, true}),
                         [](const auto& info) {
                             return "Dialect" + std::to_string(info.param.codeBase) +
                                    (info.param.unixBreaks ? "Unix" : "Windows");
                         });

// Awkward values found by trying, each written and given back as it is (or, for
// a CR alone, refused): a text that begins with its delimiter, a tab after
// "=", lines that read like keys or markers inside texts, an empty title, a
// "^" line in a description after an empty line, blanks ending a text's
// first line.
struct Case {
    const char* name;
    int codeBase;
    RecordKind kind;
    std::string stat;  // the field given the value; the others are plain
    std::string value;
    std::string refused = {};  // part of the refusal, when the value cannot be written
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AwkwardValues : public ::testing::TestWithParam<Case> {};

TEST_P(AwkwardValues, WrittenAndGivenBackOrRefused) {
    const Case& c = GetParam();
    TempDir dir;
    const std::string kq = dir.file("c.kq");
    writeFile(kq, c.codeBase == 0 ? kConfig0 : kConfig1);
    Zone zone;
    const Defs& zd = defsOf(c.codeBase, rkZone);
    zone.ZoneValues.assign(zd.size() + 1, std::string());
    zone.ZoneValues[0] = "awkward";
    if (c.codeBase == 1) zone.ZoneValues[zd.size() - 1] = "awkward";
    const Defs& d = defsOf(c.codeBase, c.kind);
    std::vector<FieldValue> fields;
    for (size_t i = 0; i < d.size(); ++i) {
        const bool tied = i + 1 == d.size() && (c.kind != rkLocation || c.codeBase == 1);
        std::string v = i == 0 || tied ? "rec" : d[i].second == 1 ? "1" : d[i].second == 2 ? "F" : "x";
        if (d[i].first == "EndTrap") v = "*";
        if (d[i].first == c.stat) v = c.value;
        fields.push_back({d[i].first + "," + std::to_string(d[i].second), v});
    }
    RecordList& list = zone.lists[static_cast<size_t>(c.kind)];
    list.insertTop("K", "rec");
    list.setRecordString("K", BuildRecordString("rec", fields));
    clsFileOps ops;
    for (bool unixBreaks : {false, true}) {
        WriterOptions o;
        o.codeBase = c.codeBase;
        o.unixLineBreaks = unixBreaks;
        std::vector<std::string> values = zone.ZoneValues;
        auto text = BuildZoneText(ops, kq, o, zone, values);
        if (!c.refused.empty()) {
            ASSERT_FALSE(text.ok());
            EXPECT_NE(text.error().message.find("\"rec\" cannot be saved: its field " + c.stat),
                      std::string::npos)
                << text.error().message;
            EXPECT_NE(text.error().message.find(c.refused), std::string::npos) << text.error().message;
            continue;
        }
        ASSERT_TRUE(text.ok()) << text.error().message;
        Zone back;
        auto r = LoadZoneBytes(ops, kq, c.codeBase, *text, "/z/awkward.zone", back);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(back.lists[static_cast<size_t>(c.kind)].count(), 1u) << visible(*text);
        const std::vector<std::string> got = valuesOf(back.lists[static_cast<size_t>(c.kind)].at(1));
        for (size_t i = 0; i < d.size(); ++i)
            EXPECT_EQ(visible(got[i]), visible(fields[i].value)) << d[i].first << "\n" << visible(*text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AwkwardValues,
    ::testing::Values(
        Case{"TextStartingWithItsDelimiter", 0, rkMobile, "Description", "\"Halt!\" shouts the guard."},
        Case{"TextStartingWithItsDelimiterD1", 1, rkMobile, "Pname", "\"Halt!\" shouts the guard."},
        Case{"TabAfterEqualsInAText", 0, rkMobile, "Description", "\tindented"},
        Case{"TabAfterEqualsInAPlainValue", 1, rkMobile, "Location", "\thall"},
        Case{"EmptyTitle", 0, rkLocation, "Title", ""},
        Case{"CaretLineInDescriptionAfterEmptyLine", 0, rkLocation, "Description", "One.\r\n\r\n^\r\nTwo."},
        Case{"CaretLineInDescriptionRefused", 0, rkLocation, "Description", "One.\r\n^\r\nTwo.",
             "has a line \"^\""},
        Case{"EndLineInsideAMobileText", 0, rkMobile, "Examine", "Big.\r\nEnd = guard\r\nand tall."},
        Case{"SectionMarkerInsideAText", 0, rkMobile, "Examine", "Big.\r\n%mobiles\r\n%objects"},
        Case{"SectionMarkerInsideADescription", 0, rkLocation, "Description", "Big.\r\n%mobiles"},
        Case{"KeyShapedLineInsideADialect1Text", 1, rkLocation, "Description",
             "A gate.\r\nObject = to be kept out\r\nENDLOCATION = rec"},
        Case{"LoneCrRefused", 0, rkMobile, "Examine", "a\rb", "holds a CR that is not followed by an LF"},
        Case{"LoneCrRefusedD1", 1, rkObject, "Desc", "a\rb", "holds a CR that is not followed by an LF"},
        Case{"TrailingBlanksOnAFirstLine", 0, rkMobile, "Examine", "first  \r\nsecond"},
        Case{"TrailingBlanksOnAFirstLineD1", 1, rkMobile, "Examine", "first  \r\nsecond"},
        Case{"TextEndingInALineBreak", 0, rkObject, "Desc", "A rock.\r\n"},
        Case{"TextBeginningWithALineBreak", 1, rkObject, "Desc", "\r\nA rock."},
        Case{"BlankBeforeAPlainValueRefused", 0, rkMobile, "Location", " hall", "begins with a blank"},
        // What the server's preprocessor and its skipping of "=" would change.
        Case{"EqualSignBeforeAPlainValueRefused", 0, rkMobile, "Location", "=hall", "begins with \"=\""},
        Case{"TextStartingWithAnEqualSign", 0, rkMobile, "Description", "= sign"},
        Case{"CommentAfterAQuoteInAText", 0, rkMobile, "Examine", "It's /* kept */"},
        Case{"CommentOnALaterLineOfATextRefused", 0, rkMobile, "Examine", "Big.\r\nsee /* here */",
             "holds \"/*\""},
        Case{"PreprocessorLineInATextRefused", 0, rkMobile, "Examine", "Big.\r\n#1", "beginning with \"#\""},
        Case{"BackslashAtALineEndRefused", 0, rkLocation, "Description", "a \\\r\nb",
             "ending in a backslash"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
