// INI reading and writing, whole text files and path helpers of clsFileOps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "AsUser.h"
#include "TestSupport.h"
#include "config/FileOps.h"

namespace fs = std::filesystem;

// ---- uGetKeyValue

struct GetCase {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file at all
    // def is the fallback handed to the call, while expected is what must come back; rows about
    // missing or empty values use the same text for both.
    std::string section, key, def, expected;
};

class GetKeyValue : public ::testing::TestWithParam<GetCase> {};

// Every row gets its own folder and its own clsFileOps, so nothing read for one row can reach
// another. Both sides go through visible(), which spells out line ends, so a stray CR in a value
// shows up in the failure text.
TEST_P(GetKeyValue, ReadsAsTheRulesSay) {
    const GetCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("cfg.kq");
    if (c.content) writeFile(path, *c.content);
    clsFileOps ops;
    EXPECT_EQ(visible(ops.uGetKeyValue(path, c.section, c.key, c.def)), visible(c.expected));
}

// Three different letters make the place of the cut visible: the first 254 characters are 100 a,
// 100 b and 54 c.
const std::string kLong300 = std::string(100, 'a') + std::string(100, 'b') + std::string(100, 'c');

INSTANTIATE_TEST_SUITE_P(
    Cases, GetKeyValue,
    ::testing::Values(
        GetCase{"MissingFileEmptyDefault", std::nullopt, "MOBILE", "param", "", ""},
        GetCase{"MissingFileWithDefault", std::nullopt, "GENERAL", "CodeBase", "0", "0"},
        GetCase{"MissingSection", "[ZONE]\r\nparam=2\r\n", "MOBILE", "param", "dflt", "dflt"},
        GetCase{"MissingKey", "[MOBILE]\r\nparam=2\r\n", "MOBILE", "P1", "dflt", "dflt"},
        GetCase{"EmptyValueGivesDefault", "[MOBILE]\r\nP1=\r\n", "MOBILE", "P1", "dflt", "dflt"},
        GetCase{"BlankValueGivesDefault", "[MOBILE]\r\nP1=   \r\n", "MOBILE", "P1", "dflt", "dflt"},
        GetCase{"QuotedEmptyGivesDefault", "[MOBILE]\r\nP1=\"\"\r\n", "MOBILE", "P1", "dflt", "dflt"},
        GetCase{"SectionAndKeyIgnoreCase", "[ZONE]\r\nparam=2\r\n", "zone", "Param", "", "2"},
        GetCase{"UpperKeyFindsLowerKey", "[Mobile]\r\nparam=4\r\n", "MOBILE", "PARAM", "", "4"},
        GetCase{"BlanksAroundNamesAndValues", "  [ MOBILE ]  \r\n  P1  =   Name,0   \r\n", "MOBILE", "P1", "",
                "Name,0"},
        GetCase{"TabsAroundValue", "[MOBILE]\r\nP1=\tName,0\t\r\n", "MOBILE", "P1", "", "Name,0"},
        GetCase{"BlanksInRequestedNames", "[MOBILE]\r\nP1=x\r\n", " MOBILE ", " P1 ", "", "x"},
        GetCase{"DoubleQuotesRemoved", "[INCLUDES]\r\nP1=\"undef.h\"\r\n", "INCLUDES", "P1", "", "undef.h"},
        GetCase{"QuotesKeepInnerBlanks", "[A]\r\nK=\"  two words  \"\r\n", "A", "K", "", "  two words  "},
        GetCase{"SingleQuotesRemoved", "[A]\r\nK='x y'\r\n", "A", "K", "", "x y"},
        GetCase{"UnmatchedQuotesKept", "[A]\r\nK=\"x y'\r\n", "A", "K", "", "\"x y'"},
        GetCase{"InnerQuotesKept", "[A]\r\nK=say \"hi\"\r\n", "A", "K", "", "say \"hi\""},
        GetCase{"EqualsInsideValue", "[A]\r\nK=a=b\r\n", "A", "K", "", "a=b"},
        GetCase{"ValueOf300CutTo254", "[A]\r\nK=" + kLong300 + "\r\n", "A", "K", "", kLong300.substr(0, 254)},
        GetCase{"ValueOf254Kept", "[A]\r\nK=" + kLong300.substr(0, 254) + "\r\n", "A", "K", "",
                kLong300.substr(0, 254)},
        GetCase{"CommentLineIsNoKey", "[A]\r\n;K=commented\r\n", "A", "K", "dflt", "dflt"},
        GetCase{"CommentLinesBetweenKeys", "; head\r\n[A]\r\n; note\r\nK=1\r\n;K=2\r\n", "A", "K", "", "1"},
        GetCase{"LfOnlyFile", "[A]\nK=lf\nL=2\n", "A", "K", "", "lf"},
        GetCase{"CrLfFileNoCrInValue", "[A]\r\nK=crlf\r\n", "A", "K", "", "crlf"},
        GetCase{"LastLineWithoutLineEnd", "[A]\r\nK=end", "A", "K", "", "end"},
        GetCase{"FirstOccurrenceWins", "[A]\r\nK=first\r\nK=second\r\n", "A", "K", "", "first"},
        GetCase{"FirstSectionWinsForRepeatedSection", "[A]\r\nK=first\r\n[A]\r\nK=second\r\nL=only\r\n", "A",
                "K", "", "first"},
        GetCase{"RepeatedSectionStillGivesItsOwnKeys", "[A]\r\nK=first\r\n[a]\r\nL=only\r\n", "A", "L", "",
                "only"},
        GetCase{"KeyOfOtherSectionNotSeen", "[A]\r\nK=a\r\n[B]\r\nM=b\r\n", "A", "M", "dflt", "dflt"},
        GetCase{"KeyBeforeAnySectionIgnored", "K=loose\r\n[A]\r\n", "A", "K", "dflt", "dflt"},
        GetCase{"LineWithoutEqualsIgnored", "[A]\r\nK\r\nK=1\r\n", "A", "K", "", "1"},
        GetCase{"EmptyFile", "", "A", "K", "dflt", "dflt"}),
    [](const ::testing::TestParamInfo<GetCase>& i) { return std::string(i.param.name); });

// A path that exists but can't be read as a file behaves like a missing one: the default comes
// back and nothing is thrown.
TEST(GetKeyValueFile, FolderInsteadOfFileGivesDefault) {
    TempDir dir;
    clsFileOps ops;
    EXPECT_EQ(ops.uGetKeyValue(dir.path(), "A", "K", "dflt"), "dflt");
}

// One clsFileOps serves all the reads, so anything it keeps from an earlier read must not hide a
// later state of the disk: rewritten, replaced, removed or back again.
TEST(GetKeyValueFile, ChangeOnDiskBetweenReadsIsSeen) {
    TempDir dir;
    const std::string path = dir.file("cfg.kq");
    clsFileOps ops;
    // Same size, same inode, written at once: the stamp alone may not change.
    writeFile(path, "[A]\r\nK=1\r\n");
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "1");
    writeFile(path, "[A]\r\nK=2\r\n");
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "2");
    // Replaced by another file (new inode).
    writeFile(dir.file("other.kq"), "[A]\r\nK=3\r\n");
    fs::rename(dir.file("other.kq"), path);
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "3");
    // Removed.
    fs::remove(path);
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", "gone"), "gone");
    // Back again.
    writeFile(path, "[A]\r\nK=4\r\n");
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "4");
}

// Both contents have the same length and both writes get the same access and modification time, so
// neither size nor modification time tells them apart. The second read must still give 9, which
// rules out a cache that trusts those two alone.
TEST(GetKeyValueFile, SameStampButOtherBytesIsSeen) {
    TempDir dir;
    const std::string path = dir.file("cfg.kq");
    clsFileOps ops;
    // Pretend the clock did not move between the two writes.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    writeFile(path, "[A]\r\nK=1\r\n");
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "1");
    writeFile(path, "[A]\r\nK=9\r\n");
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "9");
}

TEST(GetKeyValueFile, ReadBatchChecksTheDiskOnceThenTheNextOperationAgain) {
    TempDir dir;
    const std::string path = dir.file("cfg.kq");
    writeFile(path, "[A]\r\nK=1\r\n");
    clsFileOps ops;
    {
        // The batch lasts as long as this object, so the inner braces decide when it ends; the
        // read after them must go to the disk again.
        clsFileOps::ReadBatch batch(ops);
        EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "1");
        writeFile(path, "[A]\r\nK=2\r\n");
        EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "1");  // one operation, one snapshot
    }
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "2");
    writeFile(path, "[A]\r\nK=3\r\n");
    // The last read kept K=2 while the disk now holds K=3. A new batch must therefore look at the
    // disk on its first read and not start from what was kept before.
    clsFileOps::ReadBatch batch(ops);
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "3");
    // Another file inside the same batch is read from the disk too.
    writeFile(dir.file("b.kq"), "[A]\r\nK=b\r\n");
    EXPECT_EQ(ops.uGetKeyValue(dir.file("b.kq"), "A", "K", ""), "b");
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "K", ""), "3");
}

// Reading the files alternately for three rounds would expose kept content being answered for the
// wrong path, since section and key are the same in both and only the value differs.
TEST(GetKeyValueFile, TwoFilesReadInTurn) {
    TempDir dir;
    writeFile(dir.file("a.kq"), "[S]\r\nK=a\r\n");
    writeFile(dir.file("b.kq"), "[S]\r\nK=b\r\n");
    clsFileOps ops;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ops.uGetKeyValue(dir.file("a.kq"), "S", "K", ""), "a");
        EXPECT_EQ(ops.uGetKeyValue(dir.file("b.kq"), "S", "K", ""), "b");
    }
}

// ---- uAddKey and the deletes

class IniEdit : public ::testing::Test {
protected:
    TempDir dir;
    // This initialiser calls dir.file(), so dir must stay declared above it: members are
    // initialised in declaration order. GoogleTest builds a new fixture for each test, so no test
    // sees the edits of another.
    std::string path = dir.file("edit.ini");
    clsFileOps ops;
};

// A file made from nothing gets CRLF line ends and no blank line before its first section.
TEST_F(IniEdit, AddKeyCreatesFileAndSection) {
    ASSERT_TRUE(ops.uAddKey(path, "GENERAL", "CodeBase", "1").ok());
    EXPECT_TRUE(sameText("[GENERAL]\r\nCodeBase=1\r\n", readFile(path)));
    EXPECT_EQ(ops.uGetKeyValue(path, "GENERAL", "CodeBase", ""), "1");
}

// A section added to a file that already has text is set off by one blank line, and comments above
// it stay untouched.
TEST_F(IniEdit, AddKeyAppendsNewSectionKeepingTheRest) {
    writeFile(path, "; mine\r\n[A]\r\nx=1\r\n");
    ASSERT_TRUE(ops.uAddKey(path, "B", "y", "2").ok());
    EXPECT_TRUE(sameText("; mine\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", readFile(path)));
}

// Section and key are matched without regard to case, but the line is written anew in the caller's
// spelling: "Y = old" becomes "y=new", without the blanks. The header [A] keeps its own spelling,
// and the y of [B] must not be touched.
TEST_F(IniEdit, AddKeyReplacesExistingValueOnly) {
    writeFile(path, "[A]\r\nx=1\r\nY = old\r\nz=3\r\n[B]\r\ny=keep\r\n");
    ASSERT_TRUE(ops.uAddKey(path, "a", "y", "new").ok());
    EXPECT_TRUE(sameText("[A]\r\nx=1\r\ny=new\r\nz=3\r\n[B]\r\ny=keep\r\n", readFile(path)));
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "Y", ""), "new");
    EXPECT_EQ(ops.uGetKeyValue(path, "B", "y", ""), "keep");
}

// The key goes right after the last key of [A], before the blank line, so the gap in front of [B]
// is kept.
TEST_F(IniEdit, AddKeyGoesInsideItsSection) {
    writeFile(path, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(ops.uAddKey(path, "A", "z", "3").ok());
    EXPECT_TRUE(sameText("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n", readFile(path)));
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "z", ""), "3");
}

TEST_F(IniEdit, AddKeyToEmptySectionAtEnd) {
    writeFile(path, "[A]\r\n");
    ASSERT_TRUE(ops.uAddKey(path, "A", "k", "v").ok());
    EXPECT_TRUE(sameText("[A]\r\nk=v\r\n", readFile(path)));
}

// The added line takes over the line end the file already uses; the CRLF of a newly created file
// is not forced on it.
TEST_F(IniEdit, LfFileStaysLf) {
    writeFile(path, "[A]\nx=1\n");
    ASSERT_TRUE(ops.uAddKey(path, "A", "y", "2").ok());
    EXPECT_TRUE(sameText("[A]\nx=1\ny=2\n", readFile(path)));
}

// Each of these would read back as something else. The line break would make z=lines a key of its
// own, "a=b" would split into key a with value b=v, and ";k" would become a comment. Empty names
// are refused too. The final comparison of the bytes shows that a refusal leaves the file as it
// was.
TEST_F(IniEdit, AddKeyRefusesWhatWouldNotReadBack) {
    writeFile(path, "[A]\r\nx=1\r\n");
    const std::string before = readFile(path);
    EXPECT_FALSE(ops.uAddKey(path, "A", "y", "two\r\nz=lines").ok());
    EXPECT_FALSE(ops.uAddKey(path, "A", "a=b", "v").ok());
    EXPECT_FALSE(ops.uAddKey(path, "A", "", "v").ok());
    EXPECT_FALSE(ops.uAddKey(path, "", "k", "v").ok());
    EXPECT_FALSE(ops.uAddKey(path, "A]", "k", "v").ok());
    const Status st = ops.uAddKey(path, "A", ";k", "v");
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().message.find(path), std::string::npos);
    EXPECT_EQ(readFile(path), before);
}

// uAddKey creates a missing file, but not when the folder for it is missing; the caller learns of
// that from the Status and its message.
TEST_F(IniEdit, AddKeyIntoMissingFolderIsAnError) {
    const Status st = ops.uAddKey(dir.file("no/such/folder.ini"), "A", "k", "v");
    EXPECT_FALSE(st.ok());
    EXPECT_FALSE(st.error().message.empty());
}

// A section runs from its header to the next one, so both keys go with [B] and [C] stays whole.
TEST_F(IniEdit, DeleteSectionRemovesItAndItsKeys) {
    writeFile(path, "[A]\r\nx=1\r\n[B]\r\ny=2\r\nz=3\r\n[C]\r\nw=4\r\n");
    ASSERT_TRUE(ops.uDeleteSection(path, "b").ok());
    EXPECT_TRUE(sameText("[A]\r\nx=1\r\n[C]\r\nw=4\r\n", readFile(path)));
    EXPECT_EQ(ops.uGetKeyValue(path, "B", "y", "none"), "none");
}

// Removing just the first copy would not be enough: reads search repeated sections as well, so y=2
// of the second [B] would suddenly become the value found.
TEST_F(IniEdit, DeleteSectionRemovesEveryCopyOfIt) {
    writeFile(path, "[B]\r\ny=1\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(ops.uDeleteSection(path, "B").ok());
    EXPECT_TRUE(sameText("[A]\r\nx=1\r\n", readFile(path)));
}

// The key matches without regard to case, and only in the named section; the x of [B] stays.
TEST_F(IniEdit, DeleteKeyRemovesTheLine) {
    writeFile(path, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nx=3\r\n");
    ASSERT_TRUE(ops.uDeleteKey(path, "A", "X").ok());
    EXPECT_TRUE(sameText("[A]\r\ny=2\r\n[B]\r\nx=3\r\n", readFile(path)));
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "x", "none"), "none");
}

// Unlike uDeleteKey this leaves "x=" in place. A read can't tell the two apart, because an empty
// value gives the default just as a missing key does.
TEST_F(IniEdit, DeleteKeyValueKeepsTheLineEmpty) {
    writeFile(path, "[A]\r\nx=1\r\ny=2\r\n");
    ASSERT_TRUE(ops.uDeleteKeyValue(path, "A", "x").ok());
    EXPECT_TRUE(sameText("[A]\r\nx=\r\ny=2\r\n", readFile(path)));
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "x", "dflt"), "dflt");
}

// Having nothing to delete is a success, not an error, so callers need not check first. The bytes
// are compared to show that the file is not reformatted on the way.
TEST_F(IniEdit, DeletesOfWhatIsNotThereChangeNothing) {
    writeFile(path, "[A]\r\nx=1\r\n");
    EXPECT_TRUE(ops.uDeleteSection(path, "Z").ok());
    EXPECT_TRUE(ops.uDeleteKey(path, "A", "nope").ok());
    EXPECT_TRUE(ops.uDeleteKeyValue(path, "A", "nope").ok());
    EXPECT_TRUE(ops.uDeleteKey(path, "Z", "x").ok());
    EXPECT_EQ(readFile(path), "[A]\r\nx=1\r\n");
}

// A missing file also counts as success, and no empty file may be left behind.
TEST_F(IniEdit, DeletesWithoutFileCreateNothing) {
    EXPECT_TRUE(ops.uDeleteSection(path, "A").ok());
    EXPECT_TRUE(ops.uDeleteKey(path, "A", "x").ok());
    EXPECT_TRUE(ops.uDeleteKeyValue(path, "A", "x").ok());
    EXPECT_FALSE(fileExists(path));
}

// The read before each edit gives ops something to keep, so a stale answer after uAddKey or
// uDeleteKey would show here.
TEST_F(IniEdit, EditsAreSeenByTheNextRead) {
    writeFile(path, "[A]\r\nx=1\r\n");
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "x", ""), "1");
    ASSERT_TRUE(ops.uAddKey(path, "A", "x", "2").ok());
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "x", ""), "2");
    ASSERT_TRUE(ops.uDeleteKey(path, "A", "x").ok());
    EXPECT_EQ(ops.uGetKeyValue(path, "A", "x", "gone"), "gone");
}

// ---- GetFile

TEST(GetFile, RemovesOneTrailingCrLfAndJoinsThePath) {
    TempDir dir;
    writeFile(dir.file("one.txt"), "abc\r\n");
    writeFile(dir.file("two.txt"), "abc\r\n\r\n");
    writeFile(dir.file("lf.txt"), "abc\n");
    writeFile(dir.file("empty.txt"), "");
    clsFileOps ops;

    // The first argument works both ways: it goes in as the folder and comes back as the full path
    // of the file. That is why it is set again before each call.
    std::string in = dir.path();
    EXPECT_EQ(ops.GetFile(in, "one.txt", "DEFAULT"), "abc");
    EXPECT_EQ(in, dir.file("one.txt"));

    in = dir.path() + "/";
    // Just one CRLF is taken off the end: "abc" followed by two of them keeps the first.
    EXPECT_EQ(visible(ops.GetFile(in, "two.txt", "DEFAULT")), "abc\\r\\n");
    EXPECT_EQ(in, dir.file("two.txt"));

    in = dir.path();
    // A lone LF is no CRLF and stays in the text.
    EXPECT_EQ(visible(ops.GetFile(in, "lf.txt", "DEFAULT")), "abc\\n");
    in = dir.path();
    // The default stands for a file that isn't there; an empty file gives its own empty text.
    EXPECT_EQ(ops.GetFile(in, "empty.txt", "DEFAULT"), "");
}

// The path is joined even when nothing is found, so the caller can still tell which file was
// looked for.
TEST(GetFile, MissingFileGivesDefaultMessage) {
    TempDir dir;
    clsFileOps ops;
    std::string in = dir.path();
    EXPECT_EQ(ops.GetFile(in, "none.txt", "No file."), "No file.");
    EXPECT_EQ(in, dir.file("none.txt"));
    // A folder is no file either.
    fs::create_directory(dir.file("sub"));
    in = dir.path();
    EXPECT_EQ(ops.GetFile(in, "sub", "No file."), "No file.");
}

// ---- PutFile

class PutFile : public ::testing::Test {
protected:
    TempDir dir;
    clsFileOps ops;
};

// The result has three outcomes to tell apart: ok with an empty text means written, ok with the
// default text means refused, and an error means the write failed. Checking ok() alone would take
// a refusal for success.
TEST_F(PutFile, EmptyDataOrNameIsRefused) {
    auto r = ops.PutFile("", dir.path(), "zone1", "REFUSED", ".txt", true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "REFUSED");
    r = ops.PutFile("data", dir.path(), "", "REFUSED", ".txt", true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "REFUSED");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The last argument decides whether a new file may be created. It does not protect an existing
// one, which is replaced even when it is false.
TEST_F(PutFile, NoOverwriteAndNoFileWritesNothing) {
    auto r = ops.PutFile("data", dir.path(), "zone1", "REFUSED", ".txt", false);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "REFUSED");
    EXPECT_FALSE(fileExists(dir.file("zone1.txt")));
}

// One CRLF is added at the end, and the LF inside the data is left alone. GetFile takes off one
// such CRLF, so text written here reads back unchanged.
TEST_F(PutFile, WritesNameWithExtensionAndCrLf) {
    auto r = ops.PutFile("line1\nline2", dir.path(), "zone1", "REFUSED", ".txt", true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "");
    EXPECT_TRUE(sameText("line1\nline2\r\n", readFile(dir.file("zone1.txt"))));
}

// The extension is appended exactly as given, so "zone1" and "txt" make zone1txt; a caller who
// wants a dot must pass it.
TEST_F(PutFile, ExtensionAppendedWithoutDot) {
    ASSERT_TRUE(ops.PutFile("x", dir.path(), "zone1", "REFUSED", "txt", true).ok());
    EXPECT_TRUE(fileExists(dir.file("zone1txt")));
    ASSERT_TRUE(ops.PutFile("x", dir.path(), "plain", "REFUSED", "", true).ok());
    EXPECT_TRUE(fileExists(dir.file("plain")));
}

// The old text is longer than the new one, so any remains of it after the write would fail the
// exact comparison. The second call also shows that a folder with a trailing slash leads to the
// same file.
TEST_F(PutFile, ExistingFileReplacedEvenWithoutOverwrite) {
    writeFile(dir.file("zone1.txt"), "old old old old");
    auto r = ops.PutFile("new", dir.path(), "zone1", "REFUSED", ".txt", false);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "");
    EXPECT_EQ(readFile(dir.file("zone1.txt")), "new\r\n");
    r = ops.PutFile("newer", dir.path() + "/", "zone1", "REFUSED", ".txt", true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(readFile(dir.file("zone1.txt")), "newer\r\n");
}

// A missing folder is an error with the file name in its message, not the refusal text, and no
// part of the path may be created.
TEST_F(PutFile, MissingFolderIsAnErrorValue) {
    const auto r = ops.PutFile("data", dir.file("no/such"), "zone1", "REFUSED", ".txt", true);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("zone1.txt"), std::string::npos) << r.error().message;
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

TEST_F(PutFile, UnwritableFolderIsAnErrorValue) {
    RUN_BODY_AS_UNPRIVILEGED_USER();  // root may write anywhere
    const std::string ro = dir.file("ro");
    fs::create_directory(ro);
    // Read and execute without write lets the folder be listed and entered, but no file can be
    // created in it.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    const auto r = ops.PutFile("data", ro, "zone1", "REFUSED", ".txt", true);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(fileExists(ro + "/zone1.txt"));
}

// ---- DelFile

class DelFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.file("zones");
        fs::create_directories(folder + "/sub");
        fs::create_directories(folder + "/dir.tmp");
        fs::create_directories(dir.file("other"));
        for (const char* f : {"a.tmp", "b.tmp", "c.txt", "ab.tmp", "a[1].tmp", "a1.tmp"})
            writeFile(folder + "/" + f, "x");
        writeFile(folder + "/sub/e.tmp", "x");
        writeFile(dir.file("other/f.tmp"), "x");
    }
    bool has(const std::string& rel) const { return fs::exists(folder + "/" + rel); }
    TempDir dir;
    std::string folder;
    clsFileOps ops;
};

// Name and extension are joined into one pattern, here *.tmp. The folder dir.tmp matches it too,
// but must be passed over, as must matching files further down.
TEST_F(DelFile, WildcardDeletesOnlyRegularFilesOfThatFolder) {
    const auto r = ops.DelFile("*", folder, "NONE", ".tmp");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "");
    EXPECT_FALSE(has("a.tmp"));
    EXPECT_FALSE(has("b.tmp"));
    EXPECT_FALSE(has("ab.tmp"));
    EXPECT_TRUE(has("c.txt"));
    EXPECT_TRUE(fs::is_directory(folder + "/dir.tmp"));
    EXPECT_TRUE(has("sub/e.tmp"));
    EXPECT_TRUE(fileExists(dir.file("other/f.tmp")));
}

// The pattern is ?.tmp, so ab.tmp has one character too many.
TEST_F(DelFile, QuestionMarkMatchesOneCharacter) {
    ASSERT_TRUE(ops.DelFile("?", folder + "/", "NONE", ".tmp").ok());
    EXPECT_FALSE(has("a.tmp"));
    EXPECT_FALSE(has("b.tmp"));
    EXPECT_TRUE(has("ab.tmp"));
}

// In a shell pattern a[1] would match a1 and not itself. The outcome here is the reverse, so files
// with brackets in their names can be deleted by name.
TEST_F(DelFile, BracketsAreOrdinaryCharacters) {
    ASSERT_TRUE(ops.DelFile("a[1]", folder, "NONE", ".tmp").ok());
    EXPECT_FALSE(has("a[1].tmp"));
    EXPECT_TRUE(has("a1.tmp"));
}

TEST_F(DelFile, OneNamedFile) {
    auto r = ops.DelFile("c", folder, "NONE", ".txt");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "");
    EXPECT_FALSE(has("c.txt"));
    EXPECT_TRUE(has("a.tmp"));
}

// A missing folder is treated like a folder without a match: the default text, not an error.
TEST_F(DelFile, NothingMatchingGivesDefault) {
    auto r = ops.DelFile("zz*", folder, "NONE", ".tmp");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "NONE");
    r = ops.DelFile("*", dir.file("missing"), "NONE", "");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "NONE");
}

// A slash in the name would lead out of the folder: "../other/f" would reach other/f.tmp. Such
// names, an empty name and an empty folder all get the default text, with ok() still true, so a
// caller has to look at the text.
TEST_F(DelFile, RefusedInputsDeleteNothing) {
    for (const auto& [name, path] : std::vector<std::pair<std::string, std::string>>{
             {"", folder}, {"sub/e", folder}, {"../other/f", folder}, {"*", ""}}) {
        const auto r = ops.DelFile(name, path, "NONE", ".tmp");
        ASSERT_TRUE(r.ok()) << name;
        EXPECT_EQ(*r, "NONE") << name << " in " << path;
    }
    EXPECT_TRUE(has("sub/e.tmp"));
    EXPECT_TRUE(fileExists(dir.file("other/f.tmp")));
    EXPECT_TRUE(has("a.tmp"));
}

// Only the target is checked: whatever happens to the link, the file it points to in the other
// folder must survive.
TEST_F(DelFile, SymbolicLinkIsNotFollowed) {
    fs::create_symlink(dir.file("other/f.tmp"), folder + "/link.tmp");
    ASSERT_TRUE(ops.DelFile("*", folder, "NONE", ".tmp").ok());
    EXPECT_TRUE(fileExists(dir.file("other/f.tmp")));
}

TEST_F(DelFile, UndeletableFileIsAnErrorValue) {
    RUN_BODY_AS_UNPRIVILEGED_USER();  // root may delete anywhere
    // Deleting a file needs write permission on its folder, not on the file, so it is the folder
    // that is locked.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const auto r = ops.DelFile("c", folder, "NONE", ".txt");
    // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and the
    // folder would stay read-only.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("c.txt"), std::string::npos) << r.error().message;
    EXPECT_TRUE(has("c.txt"));
}

// ---- foFSO path operations

struct PathCase {
    const char* name;
    // Only BuildPath uses b; rows for the other operations leave it empty.
    std::string op, a, b, expected;
};

class PathOps : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathOps, GiveTheExpectedText) {
    const PathCase& c = GetParam();
    clsFileOps ops;
    std::string got;
    if (c.op == "BuildPath")
        got = ops.foFSO.BuildPath(c.a, c.b);
    else if (c.op == "GetBaseName")
        got = ops.foFSO.GetBaseName(c.a);
    else if (c.op == "GetFileName")
        got = ops.foFSO.GetFileName(c.a);
    else if (c.op == "GetParentFolderName")
        got = ops.foFSO.GetParentFolderName(c.a);
    else
        FAIL() << "unknown op " << c.op;
    EXPECT_EQ(got, c.expected);
}

// BuildPath puts exactly one slash at the joint, however many the two sides bring: "/p/flags//"
// and "//x" give /p/flags/x. An empty side adds no slash. GetBaseName cuts at the last dot of the
// last part, but a leading dot starts no extension, so .profile stays whole. A trailing slash is
// ignored: "/p/Zones/" has the name Zones and the parent /p. A bare name has an empty parent,
// while that of /x is the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathOps,
    ::testing::Values(
        PathCase{"JoinPlain", "BuildPath", "/p/flags", "Duskmarrow.kq", "/p/flags/Duskmarrow.kq"},
        PathCase{"JoinFolderWithSlash", "BuildPath", "/p/flags/", "Duskmarrow.kq", "/p/flags/Duskmarrow.kq"},
        PathCase{"JoinNameWithSlash", "BuildPath", "/p/flags", "/Duskmarrow.kq", "/p/flags/Duskmarrow.kq"},
        PathCase{"JoinBothSlashes", "BuildPath", "/p/flags/", "/Duskmarrow.kq", "/p/flags/Duskmarrow.kq"},
        PathCase{"JoinManySlashes", "BuildPath", "/p/flags//", "//x", "/p/flags/x"},
        PathCase{"JoinRoot", "BuildPath", "/", "x", "/x"},
        PathCase{"JoinEmptyFolder", "BuildPath", "", "x", "x"},
        PathCase{"JoinEmptyName", "BuildPath", "/p", "", "/p"},
        PathCase{"JoinRelative", "BuildPath", "Zones", "a.zone", "Zones/a.zone"},
        PathCase{"BaseOfConfig", "GetBaseName", "/p/flags/Duskmarrow.kq", "", "Duskmarrow"},
        PathCase{"BaseKeepsInnerDots", "GetBaseName", "my.castle.zone", "", "my.castle"},
        PathCase{"BaseWithoutExtension", "GetBaseName", "/p/README", "", "README"},
        PathCase{"BaseOfHiddenName", "GetBaseName", "/p/.profile", "", ".profile"},
        PathCase{"BaseIgnoresFolderDots", "GetBaseName", "/p.d/file", "", "file"},
        PathCase{"FileNameOfPath", "GetFileName", "/p/flags/Duskmarrow.kq", "", "Duskmarrow.kq"},
        PathCase{"FileNameOfBareName", "GetFileName", "a.zone", "", "a.zone"},
        PathCase{"FileNameTrailingSlash", "GetFileName", "/p/Zones/", "", "Zones"},
        PathCase{"ParentOfPath", "GetParentFolderName", "/p/flags/Duskmarrow.kq", "", "/p/flags"},
        PathCase{"ParentOfTopLevel", "GetParentFolderName", "/x", "", "/"},
        PathCase{"ParentOfBareName", "GetParentFolderName", "x.kq", "", ""},
        PathCase{"ParentTrailingSlash", "GetParentFolderName", "/p/Zones/", "", "/p"}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

// Each check answers for its own kind only: a folder is no file and a file is no folder. A false
// from one of them therefore doesn't mean that the path is free.
TEST(PathOpsFs, FileAndFolderExist) {
    TempDir dir;
    writeFile(dir.file("f"), "x");
    clsFileOps ops;
    EXPECT_TRUE(ops.foFSO.FileExists(dir.file("f")));
    EXPECT_FALSE(ops.foFSO.FileExists(dir.path()));
    EXPECT_FALSE(ops.foFSO.FileExists(dir.file("g")));
    EXPECT_TRUE(ops.foFSO.FolderExists(dir.path()));
    EXPECT_FALSE(ops.foFSO.FolderExists(dir.file("f")));
    EXPECT_FALSE(ops.foFSO.FolderExists(""));
}
