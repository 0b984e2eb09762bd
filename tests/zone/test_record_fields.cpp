// The fields of a RecordString taken apart in place: the block-wise walk
// against the plain rule, on shapes a loaded or edited record can take and on
// every record of the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "TestSupport.h"
#include "format/Loader.h"
#include "zone/RecordFields.h"
#include "zone/Zone.h"

using namespace kestrane;

namespace {

using Fields = std::vector<std::tuple<std::string, int, std::string>>;

Fields fieldsOf(const std::vector<RawField>& raw) {
    Fields out;
    for (const RawField& f : raw) out.emplace_back(std::string(f.stat), f.type, std::string(f.value));
    return out;
}

Fields fast(const std::string& rs) {
    std::vector<RawField> raw{{"stale", 9, "left from before"}};
    SplitFields(rs, raw);
    return fieldsOf(raw);
}

Fields plainRule(const std::string& rs) {
    std::vector<RawField> raw;
    plain::SplitFields(rs, raw);
    return fieldsOf(raw);
}

// '|' stands for ValueSep, '#' for FieldSep.
std::string rs(std::string s) {
    for (char& c : s) {
        if (c == '|') c = ValueSep;
        if (c == '#') c = FieldSep;
    }
    return s;
}

TEST(RecordFields, ShapesAsThePlainRuleReadsThem) {
    const std::string longValue(40, 'x');
    const std::string controls("a\x01\x06\x07\0b\r\n", 8);
    struct Case {
        const char* what;
        std::string recordString;
        Fields expected;
    };
    const Case cases[] = {
        {"a record",
         rs("yard#Label,0|yard#n,7|n:hall#lflags,2|Dark#"),
         {{"Label", 0, "yard"}, {"n", 7, "n:hall"}, {"lflags", 2, "Dark"}}},
        {"no field at all", rs("yard"), {}},
        {"the name alone", rs("yard#"), {}},
        {"a name holding a ValueSep", rs("ya|rd#n,7|hall#"), {{"n", 7, "hall"}}},
        {"a head without a value", rs("yard#n,7#s,7|cellar#"), {{"n", 7, ""}, {"s", 7, "cellar"}}},
        {"a value holding a ValueSep", rs("yard#n,7|a|b#"), {{"n", 7, rs("a|b")}}},
        {"a head without a comma", rs("yard#Title|A room#"), {{"Title", -1, "A room"}}},
        {"a head with two commas", rs("yard#n,7,2|x#"), {{"n", -1, "x"}}},
        {"a type code with blanks and a sign", rs("yard#n, +7 |x#s,-5|y#"), {{"n", 7, "x"}, {"s", -5, "y"}}},
        {"a type code that is no number", rs("yard#n,seven|x#u,|y#"), {{"n", -1, "x"}, {"u", -1, "y"}}},
        {"a type code past every number", rs("yard#n,99999999999999999999|x#"), {{"n", -1, "x"}}},
        {"a type code of two digits", rs("yard#n,12|x#"), {{"n", 12, "x"}}},
        {"no FieldSep at the end", rs("yard#n,7|hall"), {{"n", 7, "hall"}}},
        {"empty elements", rs("yard###n,7|#"), {{"", -1, ""}, {"", -1, ""}, {"n", 7, ""}}},
        {"a long value across blocks",
         rs("yard#Description,4|" + longValue + "#n,7|hall#"),
         {{"Description", 4, longValue}, {"n", 7, "hall"}}},
        {"a long value with ValueSeps across blocks",
         rs("y#d,4|" + longValue + "|" + longValue + "|#"),
         {{"d", 4, longValue + rs("|") + longValue + rs("|")}}},
        {"long stat names",
         rs("y#Fifteen_letter,7|a#Sixteen_letters_,5|b#Seventeen_letters,1|c#NoCommaInTheFirstSixteen|d#"),
         {{"Fifteen_letter", 7, "a"},
          {"Sixteen_letters_", 5, "b"},
          {"Seventeen_letters", 1, "c"},
          {"NoCommaInTheFirstSixteen", -1, "d"}}},
        {"other control characters", rs("y#d,4|") + controls + rs("#"), {{"d", 4, controls}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plainRule(c.recordString), c.expected) << c.what;
        EXPECT_EQ(fast(c.recordString), c.expected) << c.what;
    }
}

// Every length around the block sizes, with separators at every place.
TEST(RecordFields, EveryPlaceOfASeparatorNearTheBlockEdges) {
    for (size_t length = 0; length <= 40; ++length)
        for (size_t at = 0; at < length; ++at)
            for (char sep : {FieldSep, ValueSep}) {
                std::string s = rs("a#b,7|") + std::string(length, 'v');
                s[6 + at] = sep;
                s += rs("#c,5|end");
                EXPECT_EQ(fast(s), plainRule(s)) << visible(s);
            }
}

TEST(RecordFields, EveryRecordOfTheCorpus) {
    const std::string corpus = corpusPath();
    if (corpus.empty()) GTEST_SKIP() << whyNoCorpus();
    clsFileOps ops;
    size_t records = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".zone") continue;
        Zone zone;
        if (!LoadZone(ops, dataPath("flags/Duskmarrow.kq"), 0, entry.path().string(), zone)) continue;
        for (const RecordList& list : zone.lists)
            for (size_t p = 1; p <= list.count(); ++p) {
                const std::string& s = list.at(p).recordString;
                ASSERT_EQ(fast(s), plainRule(s)) << entry.path() << " " << list.at(p).text;
                ++records;
            }
    }
    EXPECT_GT(records, 0u);
}

}  // namespace
