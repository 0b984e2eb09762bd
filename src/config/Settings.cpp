#include "config/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "config/Config.h"
#include "config/SafeWrite.h"

namespace kestrane {

// The position in this table is the option's index in the other three tables and in Options::on,
// and click() names some indexes outright, so a new or moved entry means changing all of them
// together.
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

const std::array<bool, kOptionCount> OptionInitial = {true,  true,  true,  false, true,  true, true,  true,
                                                      false, false, false, true,  false, true, false, true};

const std::array<const char*, kOptionCount> OptionKeys = {
    nullptr,          nullptr,        nullptr,       "PromptZone",    "AutoMobile", "AutoObject",
    "AutoRoomID",     "ReplaceSpace", "RemoveSpace", nullptr,         nullptr,      "TermColorCode",
    "TermColorCode2", "ShowAbout",    "SaveAsUnix",  "SaveAsWindows",
};

const std::array<bool, kOptionCount> OptionDefaults = OptionInitial;

void Options::click(int index) {
    auto swapPair = [this](int first, int second) {
        const bool firstOn = on[static_cast<size_t>(first)];
        on[static_cast<size_t>(first)] = !firstOn;
        on[static_cast<size_t>(second)] = firstOn;
    };
    switch (index) {
        case 7:
        case 8:
            swapPair(7, 8);
            break;
        case 11:
        case 12:
            swapPair(11, 12);
            break;
        case 14:
        case 15:
            swapPair(14, 15);
            break;
        default:
            if (index >= 0 && index < kOptionCount)
                on[static_cast<size_t>(index)] = !on[static_cast<size_t>(index)];
    }
}

bool ReadBool(const SettingsStore& store, const std::string& key, bool def) {
    if (!store.contains(kAppName, kGeneral, key)) return def;
    const std::string v = store.read(kAppName, kGeneral, key, "");
    size_t i = 0, e = v.size();
    while (i < e && (v[i] == ' ' || v[i] == '\t')) ++i;
    while (e > i && (v[e - 1] == ' ' || v[e - 1] == '\t')) --e;
    std::string u;
    for (size_t j = i; j < e; ++j)
        u += static_cast<char>(v[j] >= 'a' && v[j] <= 'z' ? v[j] - 'a' + 'A' : v[j]);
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
    // Both folders start out as Zones under the program's folder, but only while their keys are
    // missing from the store.
    const std::string zones = FileSystemObject().BuildPath(programDir, "Zones");
    p.FlagFile = store.read(kAppName, kGeneral, "FlagFile", "");
    p.LoadDir = store.read(kAppName, kGeneral, "LoadDir", zones);
    p.SaveDir = store.read(kAppName, kGeneral, "SaveDir", zones);
    return p;
}

void SaveSettings(SettingsStore& store, const Options& options, const std::string& flagFilePath,
                  const std::string& loadDir, const std::string& saveDir) {
    // A named object lasts until the function returns, so the writes below belong to one batch; an
    // unnamed temporary would be gone at the end of its own line.
    const SettingsWrites together(store);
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

std::string MemorySettingsStore::read(const std::string& app, const std::string& section,
                                      const std::string& key, const std::string& def) const {
    const auto it = values.find(memKey(app, section, key));
    return it == values.end() ? def : it->second;
}
bool MemorySettingsStore::contains(const std::string& app, const std::string& section,
                                   const std::string& key) const {
    return values.count(memKey(app, section, key)) != 0;
}
void MemorySettingsStore::write(const std::string& app, const std::string& section, const std::string& key,
                                const std::string& value) {
    values[memKey(app, section, key)] = value;
    writeLog.push_back(key);
}
void MemorySettingsStore::deleteSection(const std::string& app, const std::string& section) {
    const std::string prefix = app + "/" + section + "/";
    for (auto it = values.lower_bound(prefix);
         it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = values.erase(it);
}

// ---- QSettings (native per-user format)

namespace {
QString q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string bytesOf(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }
QByteArray qbytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// QSettings keeps keys outside any group in the file's [General] section, and
// a group of that name would be stored as [%General]; so "General" means the
// keys at the top level.
bool topLevel(const std::string& section) { return section == "General"; }
// "General" with "LoadDir" gives "LoadDir"; "RecentZones" with "Zone1" gives "RecentZones/Zone1".
QString fullKey(const std::string& section, const std::string& key) {
    return topLevel(section) ? q(key) : q(section) + "/" + q(key);
}

// A value is stored as text in the file system's encoding when it is such
// text, and as its exact bytes otherwise (a path from a system of another
// encoding), so every value reads back as it was written.
QVariant storedValue(const std::string& value) {
    const QByteArray bytes = qbytes(value);
    const QString text = QFile::decodeName(bytes);
    if (QFile::encodeName(text) == bytes) return text;
    return bytes;
}
std::string valueBytes(const QVariant& v) {
    if (v.typeId() == QMetaType::QByteArray) return bytesOf(v.toByteArray());
    // A hand-edited value with commas comes back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return bytesOf(QFile::encodeName(v.toStringList().join(QLatin1Char(','))));
    return bytesOf(QFile::encodeName(v.toString()));
}

// QSettings parses and formats the text on a private copy of its own, so
// what the program reads never comes from a cache of an older file.
bool parseSettings(const QByteArray& text, QVariantMap& values) {
    values.clear();
    // A missing file arrives here as empty text too, and counts as good settings with no values.
    if (text.isEmpty()) return true;
    QTemporaryDir scratch;
    if (!scratch.isValid()) return false;
    const QString path = scratch.filePath(QStringLiteral("s.conf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
    // Closing writes out what QFile still buffers; QSettings would otherwise read a file cut
    // short.
    f.close();
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return false;
    for (const QString& k : s.allKeys()) values.insert(k, s.value(k));
    return true;
}
bool formatSettings(const QVariantMap& values, QByteArray& text) {
    text.clear();
    QTemporaryDir scratch;
    if (!scratch.isValid()) return false;
    const QString path = scratch.filePath(QStringLiteral("s.conf"));
    {
        // The inner block destroys this object before the file is read back. The explicit sync()
        // comes first because status() can report a failed write only after it was tried.
        QSettings s(path, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it) s.setValue(it.key(), it.value());
        s.sync();
        if (s.status() != QSettings::NoError) return false;
    }
    QFile f(path);
    if (!f.exists()) return true;  // nothing to keep
    if (!f.open(QIODevice::ReadOnly)) return false;
    text = f.readAll();
    return true;
}
}  // namespace

struct QSettingsStore::AppFile {
    std::string path;
    QByteArray text;      // the file's bytes when last read or written
    bool parsed = false;  // values were made from text
    QVariantMap values;
    bool usable = true;    // false: never written (a folder, an unreadable file)
    bool pending = false;  // changed while writes are batched
};

// Defined here, where AppFile is complete, because the unique_ptr in m_files must be able to
// delete it.
QSettingsStore::QSettingsStore() = default;
QSettingsStore::~QSettingsStore() = default;

std::string QSettingsStore::FileFor(const std::string& app) {
    return bytesOf(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                     "/" + q(app) + "/" + q(app) + ".conf"));
}

QSettingsStore::AppFile& QSettingsStore::file(const std::string& app) const {
    std::unique_ptr<AppFile>& slot = m_files[app];
    if (!slot) {
        slot = std::make_unique<AppFile>();
        slot->path = FileFor(app);
    }
    AppFile& f = *slot;
    if (f.pending) return f;  // our own changes, not written yet
    const QString path = QFile::decodeName(qbytes(f.path));
    const QFileInfo info(path);
    QByteArray text;
    std::string why;
    if (info.isDir()) {
        why = "is a folder.";
    } else if (info.exists()) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            why = "cannot be read (" + in.errorString().toStdString() + ").";
        else
            text = in.readAll();
    }
    if (why.empty() && (!f.parsed || text != f.text)) {
        f.text = text;
        f.parsed = parseSettings(text, f.values);
        if (!f.parsed) why = "cannot be read as settings.";
    }
    f.usable = why.empty();
    if (!f.usable) {
        // Nothing of it is known: reading gives defaults, and writing would
        // put those over whatever the file holds.
        f.values.clear();
        f.parsed = false;
        if (m_problem.empty()) m_problem = "The settings file \"" + f.path + "\" " + why;
    }
    return f;
}

void QSettingsStore::changed(AppFile& f) {
    // The change is dropped: pending stays false, so the next call of file() clears the values or
    // parses them anew from the disk.
    if (!f.usable) return;
    f.pending = true;
    if (m_batch == 0) flush(f);
}

void QSettingsStore::flush(AppFile& f) {
    f.pending = false;
    if (!f.usable) return;
    QByteArray text;
    if (!formatSettings(f.values, text)) {
        if (m_problem.empty()) m_problem = "The settings for \"" + f.path + "\" could not be put into words.";
        return;
    }
    if (text == f.text && (text.isEmpty() || QFileInfo::exists(QFile::decodeName(qbytes(f.path))))) return;
    QDir().mkpath(QFileInfo(QFile::decodeName(qbytes(f.path))).absolutePath());
    if (Status st = WriteFileReplacing(f.path, bytesOf(text)); !st) {
        if (m_problem.empty())
            m_problem = "The settings file \"" + f.path + "\" cannot be written: " + st.error().message;
        return;
    }
    f.text = text;
}

void QSettingsStore::endWrites() {
    // Batches may nest, and only the end of the outermost one writes. A section deleted and eight
    // keys written within a batch thus replace the file once, not nine times.
    if (m_batch > 0 && --m_batch == 0)
        for (auto& [app, f] : m_files)
            if (f->pending) flush(*f);
}

std::string QSettingsStore::read(const std::string& app, const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const AppFile& f = file(app);
    const auto it = f.values.find(fullKey(section, key));
    return it == f.values.end() || !it->isValid() ? def : valueBytes(*it);
}
bool QSettingsStore::contains(const std::string& app, const std::string& section,
                              const std::string& key) const {
    return file(app).values.contains(fullKey(section, key));
}
void QSettingsStore::write(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& value) {
    AppFile& f = file(app);
    f.values.insert(fullKey(section, key), storedValue(value));
    changed(f);
}
void QSettingsStore::deleteSection(const std::string& app, const std::string& section) {
    AppFile& f = file(app);
    for (auto it = f.values.begin(); it != f.values.end();) {
        const bool inSection =
            topLevel(section) ? !it.key().contains(QLatin1Char('/')) : it.key().startsWith(q(section) + "/");
        it = inSection ? f.values.erase(it) : std::next(it);
    }
    changed(f);
}

}  // namespace kestrane
