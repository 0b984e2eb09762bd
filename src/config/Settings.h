#pragma once
// The per-user settings store and the sixteen options of the Options menu.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrane {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string read(const std::string& app, const std::string& section, const std::string& key,
                             const std::string& def) const = 0;
    virtual bool contains(const std::string& app, const std::string& section,
                          const std::string& key) const = 0;
    virtual void write(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    virtual void deleteSection(const std::string& app, const std::string& section) = 0;
    // Why settings will not be kept ("" while they are): the store's file is
    // a folder, cannot be read, or a write failed. Reads then give defaults.
    virtual std::string problem() const { return {}; }
    // Writes made between these two reach the store together (SettingsWrites).
    virtual void beginWrites() {}
    virtual void endWrites() {}
};

// Groups the writes of one operation into one write of the store.
class SettingsWrites {
public:
    explicit SettingsWrites(SettingsStore& store) : m_store(store) { m_store.beginWrites(); }
    ~SettingsWrites() { m_store.endWrites(); }
    SettingsWrites(const SettingsWrites&) = delete;
    SettingsWrites& operator=(const SettingsWrites&) = delete;

private:
    SettingsStore& m_store;
};

// Kept in memory only: for tests.
class MemorySettingsStore : public SettingsStore {
public:
    std::string read(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& def) const override;
    bool contains(const std::string& app, const std::string& section, const std::string& key) const override;
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    void deleteSection(const std::string& app, const std::string& section) override;
    std::string problem() const override { return failure; }
    // app + "/" + section + "/" + key -> value; order of writes in writeLog.
    std::map<std::string, std::string> values;
    std::vector<std::string> writeLog;
    std::string failure;  // what problem() says
};

// The per-user settings file of QSettings' native format, one organisation
// per application name ("Kestrane", "Vantrell"): ~/.config/<app>/<app>.conf.
// QSettings reads and formats its text; the file itself is written through
// WriteFileReplacing, like every file of the program. Values are paths or
// plain words, held as the file system's bytes.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    ~QSettingsStore() override;
    std::string read(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& def) const override;
    bool contains(const std::string& app, const std::string& section, const std::string& key) const override;
    void write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    void deleteSection(const std::string& app, const std::string& section) override;
    std::string problem() const override { return m_problem; }
    void beginWrites() override { ++m_batch; }
    void endWrites() override;

    // The settings file of an application name.
    static std::string FileFor(const std::string& app);

private:
    struct AppFile;
    AppFile& file(const std::string& app) const;  // as it is on disk now
    void changed(AppFile& f);                     // writes it now, or at the end of the batch
    void flush(AppFile& f);
    mutable std::map<std::string, std::unique_ptr<AppFile>> m_files;
    mutable std::string m_problem;
    int m_batch = 0;
};

inline constexpr const char* kAppName = "Kestrane";
inline constexpr const char* kGeneral = "General";

// Booleans: "True"/"False" (any case), or a number (0 false, other true);
// anything else gives def.
bool ReadBool(const SettingsStore& store, const std::string& key, bool def);
inline const char* BoolText(bool b) { return b ? "True" : "False"; }

inline constexpr int kOptionCount = 16;
extern const std::array<const char*, kOptionCount> OptionCaptions;  // exact captions with "&"
extern const std::array<bool, kOptionCount> OptionInitial;          // before settings are applied
extern const std::array<const char*, kOptionCount> OptionKeys;      // persisted key or nullptr
extern const std::array<bool, kOptionCount> OptionDefaults;         // default when the key is absent

// Indexes used by the rest of the program.
enum OptionIndex {
    optConfirmExit = 0,
    optSaveSettingsOnExit = 1,
    optSaveZoneOnExit = 2,
    optPromptZone = 3,
    optAutoMobile = 4,
    optAutoObject = 5,
    optAutoRoomID = 6,
    optReplaceSpace = 7,
    optRemoveSpace = 8,
    optAutoUpdate = 9,
    optWordWrap = 10,
    optTermColorCode = 11,
    optTermColorCode2 = 12,
    optShowAbout = 13,
    optSaveAsUnix = 14,
    optSaveAsWindows = 15,
};

struct Options {
    std::array<bool, kOptionCount> on = OptionInitial;
    bool operator[](int i) const { return on[static_cast<size_t>(i)]; }
    // The click rule: single entries turn over, the three pairs swap.
    void click(int index);
};

// The folders and configuration path kept between runs.
struct StoredPaths {
    std::string FlagFile;  // "" when absent
    std::string LoadDir;
    std::string SaveDir;
};

// Sets the persisted check marks from the store (default when absent) and
// returns FlagFile, LoadDir, SaveDir (folders default to programDir/Zones).
StoredPaths ApplySettings(const SettingsStore& store, Options& options, const std::string& programDir);

// Writes FlagFile, the eleven persisted options, LoadDir, SaveDir in that order.
void SaveSettings(SettingsStore& store, const Options& options, const std::string& flagFilePath,
                  const std::string& loadDir, const std::string& saveDir);

}  // namespace kestrane
