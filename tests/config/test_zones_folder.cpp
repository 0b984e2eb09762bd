// The zone folder of a user who cannot write the program's own folder (an
// installed program belongs to root): Zones in the per-user data folder,
// with the samples copied there on first use.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "AsUser.h"
#include "TestSupport.h"
#include "config/ZonesFolder.h"

namespace fs = std::filesystem;

namespace {

// A program folder as an installation leaves it: Zones with the samples and
// a hidden placeholder; made read-only for this user when asked.
struct ProgramFolder {
    TempDir dir;
    std::string program = dir.file("lib/kestrane");
    std::string userData = dir.file("home/.local/share/Kestrane");
    explicit ProgramFolder(bool readOnly) {
        fs::create_directories(program + "/Zones");
        writeFile(program + "/Zones/Sample.zone", readFile(dataPath("Zones/Sample.zone")));
        writeFile(program + "/Zones/Sample.area", readFile(dataPath("Zones/Sample.area")));
        writeFile(program + "/Zones/.keep", "");
        if (readOnly) {
            ::chmod((program + "/Zones").c_str(), 0555);
            ::chmod(program.c_str(), 0555);
        }
    }
};

std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

TEST(ZonesFolder, AWritableProgramFolderKeepsItsZones) {
    ProgramFolder p(false);
    EXPECT_EQ(UsableZonesFolder(p.program + "/Zones", p.program, p.userData), p.program + "/Zones");
    EXPECT_FALSE(fs::exists(p.userData));
}

TEST(ZonesFolder, WithoutAPerUserFolderNothingChanges) {
    ProgramFolder p(true);
    EXPECT_EQ(UsableZonesFolder(p.program + "/Zones", p.program, ""), p.program + "/Zones");
}

TEST(ZonesFolderAsUser, AReadOnlyProgramFolderSendsZonesToTheUsersFolderWithTheSamples) {
    RUN_BODY_AS_UNPRIVILEGED_USER();
    ProgramFolder p(true);
    const std::string own = p.userData + "/Zones";
    // The default, and the same folder as an earlier run stored it.
    for (const std::string& stored :
         {p.program + "/Zones", p.program + "/Zones/", p.program + "/../kestrane/Zones"})
        EXPECT_EQ(UsableZonesFolder(stored, p.program, p.userData), own) << stored;
    EXPECT_EQ(names(own), (std::vector<std::string>{"Sample.area", "Sample.zone"}));
    EXPECT_EQ(readFile(own + "/Sample.zone"), readFile(dataPath("Zones/Sample.zone")));
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(::access(own.c_str(), W_OK), 0);

    // Copied on first use only: the user's own changes stay.
    writeFile(own + "/Sample.zone", "changed by the user");
    EXPECT_EQ(UsableZonesFolder(p.program + "/Zones", p.program, p.userData), own);
    EXPECT_EQ(readFile(own + "/Sample.zone"), "changed by the user");

    // Any other folder is the user's choice, writable or not.
    EXPECT_EQ(UsableZonesFolder("/usr/share", p.program, p.userData), "/usr/share");
}

TEST(ZonesFolderAsUser, NoZonesFolderAndAReadOnlyProgramFolder) {
    RUN_BODY_AS_UNPRIVILEGED_USER();
    TempDir dir;
    const std::string program = dir.file("prog");
    fs::create_directories(program);
    ::chmod(program.c_str(), 0555);
    EXPECT_EQ(UsableZonesFolder(program + "/Zones", program, dir.file("data")), dir.file("data/Zones"));
    EXPECT_TRUE(fs::is_directory(dir.file("data/Zones")));
    EXPECT_TRUE(names(dir.file("data/Zones")).empty());
}

}  // namespace
