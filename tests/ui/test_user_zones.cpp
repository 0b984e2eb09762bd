// A program folder the user cannot write, as an installation leaves it: the
// user's zones go to a folder of their own, the samples copied there, and
// Save Zone works. Run as an unprivileged user (root may write anywhere).
#include <sys/stat.h>

#include <QListWidget>
#include <filesystem>

#include "AsUser.h"
#include "MainWindowFixture.h"
#include "config/ZonesFolder.h"

namespace fs = std::filesystem;

namespace {

TEST_F(MainWindowTest, ReadOnlyProgramFolderSavesIntoTheUsersZonesFolder) {
    RUN_BODY_AS_UNPRIVILEGED_USER();
    TempDir home;  // beside the program folder, not in it
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    writeFile(dir.file("Zones/Sample.zone"), readFile(dataPath("Zones/Sample.zone")));
    ASSERT_EQ(::chmod(dir.file("Zones").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const std::string own = UserDataFolder() + "/Zones";
    ASSERT_EQ(own.rfind(home.path() + "/", 0), 0u) << own;

    start();
    EXPECT_TRUE(p.records.empty());
    EXPECT_EQ(w->state().SaveDir, own);
    EXPECT_EQ(w->state().LoadDir, own);
    EXPECT_EQ(readFile(own + "/Sample.zone"), readFile(dataPath("Zones/Sample.zone")));

    w->mnufile_Click(0);
    ASSERT_EQ(editors().size(), 1);
    editRow(*editors()[0], 1, "castle");
    click(editors()[0], "cmdOK");
    flush();
    p.records.clear();
    act("mnufile2")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text, "Save Complete");
    EXPECT_TRUE(fileExists(own + "/castle.zonebk"));
    EXPECT_FALSE(fileExists(dir.file("Zones/castle.zonebk")));

    // The chooser opens there, with the samples and the zone just saved.
    QStringList shown;
    whenModal([&](QWidget* d) {
        auto* files = d->findChild<QListWidget*>("File1");
        for (int i = 0; i < files->count(); ++i) shown << files->item(i)->text();
        click(d, "Command2");
    });
    act("mnufile1")->trigger();
    flush();
    EXPECT_EQ(shown, (QStringList{"castle.zonebk", "Sample.zone"}));
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(dir.file("Zones").c_str(), 0755);
}

}  // namespace
