#include "config/Settings.h"

#include <QSettings>

#include "config/Config.h"

const std::array<const char*, kOptionCount> OptionCaptions = {
    "Confirm Exit?",
    "Save Settings on Exit?",
    "Save Zone on Exit?",
    "Prompt for New Zone on Start?",
    "Auto-Increment Mobile Names?",
    "Auto-Increment Object Names?",
    "Auto-Increment RoomIDs?",
    "Replace Spaces With Underscore?",
    "Remove Spaces?",
    "Auto-Update Items while Editing?",
    "Auto Word-Wrap While Loading?",
    "Terminate ColorCodes With &&*?",
    "Terminate ColorCodes With &&N?",
    "Show Splash Screen On Startup?",
    "Save Zone As &Unix Text File",
    "Save Zone as &Windows Text File",
};

const std::array<bool, kOptionCount> OptionInitial = {true,  true,  true, false, true, true,  true, true,
                                                      false, false, false, true, false, true, false, true};

const std::array<const char*, kOptionCount> OptionKeys = {
    nullptr,        nullptr,      nullptr,         "PromptZone",     "AutoMobile",    "AutoObject",
    "AutoRoomID",   "ReplaceSpace", "RemoveSpace", nullptr,          nullptr,         "TermColorCode",
    "TermColorCode2", "ShowAbout", "SaveAsUnix",   "SaveAsWindows",
};

const std::array<bool, kOptionCount> OptionDefaults = OptionInitial;

void Options::click(int index) {
    auto swapPair = [this](int first, int second) {
        const bool firstOn = on[static_cast<size_t>(first)];
        on[static_cast<size_t>(first)] = !firstOn;
        on[static_cast<size_t>(second)] = firstOn;
    };
    switch (index) {
    case 7: case 8: swapPair(7, 8); break;
    case 11: case 12: swapPair(11, 12); break;
    case 14: case 15: swapPair(14, 15); break;
    default:
        if (index >= 0 && index < kOptionCount) on[static_cast<size_t>(index)] = !on[static_cast<size_t>(index)];
    }
}

bool ReadBool(const SettingsStore& store, const std::string& key, bool def) {
    if (!store.contains(kAppName, kGeneral, key)) return def;
    const std::string v = store.read(kAppName, kGeneral, key, "");
    size_t i = 0, e = v.size();
    while (i < e && (v[i] == ' ' || v[i] == '\t')) ++i;
    while (e > i && (v[e - 1] == ' ' || v[e - 1] == '\t')) --e;
    std::string u;
    for (size_t j = i; j < e; ++j) u += static_cast<char>(v[j] >= 'a' && v[j] <= 'z' ? v[j] - 'a' + 'A' : v[j]);
    if (u == "TRUE") return true;
    if (u == "FALSE") return false;
    // A number: 0 is false, any other number true ("-1", "7", "0.0", "2.5").
    if (i < e && (v[i] == '+' || v[i] == '-')) ++i;
    bool digits = false, nonZero = false, point = false;
    for (; i < e; ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            nonZero = nonZero || c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return def;  // anything else: the key's default
        }
    }
    return digits ? nonZero : def;
}

StoredPaths ApplySettings(const SettingsStore& store, Options& options, const std::string& programDir) {
    for (int i = 0; i < kOptionCount; ++i)
        if (OptionKeys[static_cast<size_t>(i)])
            options.on[static_cast<size_t>(i)] =
                ReadBool(store, OptionKeys[static_cast<size_t>(i)], OptionDefaults[static_cast<size_t>(i)]);
    StoredPaths p;
    const std::string zones = FileSystemObject().BuildPath(programDir, "Zones");
    p.FlagFile = store.read(kAppName, kGeneral, "FlagFile", "");
    p.LoadDir = store.read(kAppName, kGeneral, "LoadDir", zones);
    p.SaveDir = store.read(kAppName, kGeneral, "SaveDir", zones);
    return p;
}

void SaveSettings(SettingsStore& store, const Options& options, const std::string& flagFilePath,
                  const std::string& loadDir, const std::string& saveDir) {
    store.write(kAppName, kGeneral, "FlagFile", flagFilePath);
    for (int i = 0; i < kOptionCount; ++i)
        if (OptionKeys[static_cast<size_t>(i)])
            store.write(kAppName, kGeneral, OptionKeys[static_cast<size_t>(i)], BoolText(options[i]));
    store.write(kAppName, kGeneral, "LoadDir", loadDir);
    store.write(kAppName, kGeneral, "SaveDir", saveDir);
}

// ---- in memory

static std::string memKey(const std::string& app, const std::string& section, const std::string& key) {
    return app + "/" + section + "/" + key;
}

std::string MemorySettingsStore::read(const std::string& app, const std::string& section, const std::string& key,
                                      const std::string& def) const {
    const auto it = values.find(memKey(app, section, key));
    return it == values.end() ? def : it->second;
}
bool MemorySettingsStore::contains(const std::string& app, const std::string& section, const std::string& key) const {
    return values.count(memKey(app, section, key)) != 0;
}
void MemorySettingsStore::write(const std::string& app, const std::string& section, const std::string& key,
                                const std::string& value) {
    values[memKey(app, section, key)] = value;
    writeLog.push_back(key);
}
void MemorySettingsStore::deleteSection(const std::string& app, const std::string& section) {
    const std::string prefix = app + "/" + section + "/";
    for (auto it = values.lower_bound(prefix); it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = values.erase(it);
}

// ---- QSettings (native per-user format)

namespace {
QString q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string s8(const QString& s) {
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}
// QSettings keeps keys outside any group in the file's [General] section, and
// a group of that name would be stored as [%General]; so "General" means the
// keys at the top level.
bool topLevel(const std::string& section) { return section == "General"; }
QString fullKey(const std::string& section, const std::string& key) {
    return topLevel(section) ? q(key) : q(section) + "/" + q(key);
}
}  // namespace

std::string QSettingsStore::read(const std::string& app, const std::string& section, const std::string& key,
                                 const std::string& def) const {
    QSettings s(q(app), q(app));
    const QVariant v = s.value(fullKey(section, key));
    if (!v.isValid()) return def;
    // A hand-edited value with commas comes back as a list.
    if (v.typeId() == QMetaType::QStringList) return s8(v.toStringList().join(QLatin1Char(',')));
    return s8(v.toString());
}
bool QSettingsStore::contains(const std::string& app, const std::string& section, const std::string& key) const {
    QSettings s(q(app), q(app));
    return s.contains(fullKey(section, key));
}
void QSettingsStore::write(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& value) {
    QSettings s(q(app), q(app));
    s.setValue(fullKey(section, key), q(value));
}
void QSettingsStore::deleteSection(const std::string& app, const std::string& section) {
    QSettings s(q(app), q(app));
    if (topLevel(section)) {
        for (const QString& k : s.childKeys()) s.remove(k);
    } else {
        s.remove(q(section));
    }
}
