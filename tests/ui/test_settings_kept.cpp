// Settings that cannot be kept (the settings file is a folder, cannot be
// read or written) are said once per run, not at every save.
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "MainWindowFixture.h"

namespace fs = std::filesystem;

namespace {

const QString kNotKept = "\r\nSettings will not be kept.";

// HOME for one test, put back after it.
struct HomeFor {
    QByteArray before = qgetenv("HOME");
    explicit HomeFor(const std::string& home) { qputenv("HOME", QByteArray::fromStdString(home)); }
    ~HomeFor() { qputenv("HOME", before); }
};

int notKeptMessages(const std::vector<PromptRecord>& records) {
    int n = 0;
    for (const PromptRecord& r : records) n += r.text.endsWith(kNotKept);
    return n;
}

TEST_F(MainWindowTest, SettingsFileThatIsAFolderIsSaidOnceAtStart) {
    // The real store over a settings file that is a folder.
    const HomeFor home(dir.path());
    const std::string file = QSettingsStore::FileFor(kAppName);
    fs::create_directories(file);
    {
        QSettingsStore real;
        w = std::make_unique<mdiMain>(real, programDir());
        ASSERT_EQ(p.records.size(), 1u);
        EXPECT_EQ(p.records[0].title, "Kestrane");
        EXPECT_EQ(p.records[0].text,
                  "The settings file \"" + QString::fromStdString(file) + "\" is a folder." + kNotKept);
        EXPECT_EQ(p.records[0].icon, Prompter::Icon::Warning);
        act("mnuOptionSave")->trigger();
        w->close();
        EXPECT_EQ(p.records.size(), 1u) << "said once";
        w.reset();
    }
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreSaidAtTheFirstSave) {
    start();
    EXPECT_TRUE(p.records.empty());
    store.failure = "The settings file \"/cfg/Kestrane.conf\" cannot be written: No permission.";
    act("mnuOptionSave")->trigger();
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].text,
              "The settings file \"/cfg/Kestrane.conf\" cannot be written: No permission." + kNotKept);
    act("mnuOptionSave")->trigger();
    w->close();  // saves the settings on exit
    EXPECT_EQ(notKeptMessages(p.records), 1);
}

TEST_F(MainWindowTest, SettingsLostOnExitAreSaidThen) {
    start();
    store.failure = "The settings file \"/cfg/Kestrane.conf\" cannot be written: No permission.";
    w->close();
    EXPECT_EQ(notKeptMessages(p.records), 1);
}

TEST_F(MainWindowTest, SettingsThatAreKeptSayNothing) {
    start();
    act("mnuOptionSave")->trigger();
    w->close();
    EXPECT_EQ(notKeptMessages(p.records), 0);
}

}  // namespace
