// Stamps of a file's content, which tell a save whether someone else has
// changed the file since the program last read or wrote it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "TestSupport.h"
#include "config/FileStamp.h"

namespace {

// Stamps a file in a temporary folder, replaces it, stamps it again and checks whether
// ChangedSince reports a change. Each table row gives the two contents and the expected answer.
// Two separate tests cover a symbolic link and a folder, which a row of plain contents can't
// express. The earlier stamp goes in first, and the order matters: a file that appeared counts as
// changed, while one that went away does not.
struct StampCase {
    const char* name;
    std::string then;  // the file when stamped first; "-" for no file
    std::string now;   // and later
    bool changed;
    friend std::ostream& operator<<(std::ostream& o, const StampCase& c) { return o << c.name; }
};

class FileStampChange : public ::testing::TestWithParam<StampCase> {};

TEST_P(FileStampChange, TellsContentChanges) {
    const StampCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("castle.zonebk");
    if (c.then != "-") writeFile(path, c.then);
    const FileStamp then = StampFile(path);
    // Without this, a "-" in now would still find the old file. When then was "-" as well, the
    // call simply fails and its result is ignored.
    std::remove(path.c_str());
    if (c.now != "-") writeFile(path, c.now);
    EXPECT_EQ(ChangedSince(then, StampFile(path)), c.changed);
}

// Longer than one read of the file, and not a whole number of words.
const std::string kLong = std::string(65536 * 2 + 13, 'a');

// LongMiddleByteOther replaces only the byte at index 65536, so both sizes stay 131085 and only
// the content can tell the stamps apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileStampChange,
    ::testing::Values(StampCase{"SameBytes", "Name = guard\r\n", "Name = guard\r\n", false},
                      StampCase{"Empty", "", "", false},
                      StampCase{"SameSizeOtherBytes", "Name = guard\r\n", "Name = guird\r\n", true},
                      StampCase{"BytesSwapped", "ab", "ba", true},
                      StampCase{"OneByteMore", "Name = guard\r\n", "Name = guard\r\n\n", true},
                      StampCase{"LongSame", kLong, kLong, false},
                      StampCase{"LongLastByteOther", kLong, kLong.substr(0, kLong.size() - 1) + "b", true},
                      StampCase{"LongMiddleByteOther", kLong,
                                kLong.substr(0, 65536) + "b" + kLong.substr(65537), true},
                      StampCase{"Appeared", "-", "made since", true},
                      StampCase{"Gone", "was here", "-", false}, StampCase{"StillAbsent", "-", "-", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileStamp, FollowsALinkToTheFileASaveWouldWrite) {
    TempDir dir;
    writeFile(dir.file("real.zonebk"), "one\r\n");
    ASSERT_EQ(::symlink(dir.file("real.zonebk").c_str(), dir.file("link.zonebk").c_str()), 0);
    const FileStamp then = StampFile(dir.file("link.zonebk"));
    EXPECT_TRUE(then.exists);
    EXPECT_TRUE(then.readable);
    EXPECT_EQ(then.size, 5u);
    // Both texts are five bytes long, so the size can't reveal the change; the write goes to the
    // target, not the link.
    writeFile(dir.file("real.zonebk"), "two\r\n");
    EXPECT_TRUE(ChangedSince(then, StampFile(dir.file("link.zonebk"))));
}

TEST(FileStamp, AFolderIsNotReadButItsSizeIsKnown) {
    TempDir dir;
    ::mkdir(dir.file("castle.zonebk").c_str(), 0755);
    const FileStamp s = StampFile(dir.file("castle.zonebk"));
    EXPECT_TRUE(s.exists);
    EXPECT_FALSE(s.readable);
    // Two stamps that are both unreadable compare as unchanged.
    EXPECT_FALSE(ChangedSince(s, StampFile(dir.file("castle.zonebk"))));
}

}  // namespace
