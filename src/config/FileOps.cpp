#include "config/FileOps.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "config/SafeWrite.h"

namespace kestrane {

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, whatever the locale. Bytes above 127 stay as they are, so accented
// letters in names still compare by exact case.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Drops a carriage return at the end as well as blanks, but not one at the start.
std::string trimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && (isBlank(s[e - 1]) || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file inserts nothing and sets the fail bit of ss, not of the result: out becomes
    // empty and the function still returns true.
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// At most limit + 1 bytes, so a file that grew past the limit shows it.
void readAtMost(const std::string& path, std::string& out, size_t limit) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    char buf[65536];
    while (in && out.size() <= limit) {
        // The request shrinks near the limit so that out never exceeds limit + 1 bytes. With a
        // limit of 4194304, 64 full buffers reach the limit exactly and one more read asks for a
        // single byte.
        in.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, limit + 1 - out.size())));
        // The last read usually comes up short and sets the fail bit, yet its bytes count, so the
        // length comes from gcount.
        out.append(buf, static_cast<size_t>(in.gcount()));
    }
}

// A line end closes a line and does not open another: "a\r\nb" and "a\r\nb\r\n" both give "a" and
// "b". editIni relies on this, or each rewrite would add an empty line at the end.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            size_t end = i;
            if (end > start && text[end - 1] == '\r') --end;
            lines.push_back(text.substr(start, end - start));
            start = i + 1;
        }
    if (start < text.size()) {
        std::string last = text.substr(start);
        if (!last.empty() && last.back() == '\r') last.pop_back();
        lines.push_back(last);
    }
    return lines;
}

// [NAME] on a line of its own (blanks allowed around it).
bool sectionName(const std::string& line, std::string& name) {
    const std::string t = trimBlanks(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string::npos) return false;
    // The name ends at the first "]" and the rest of the line is ignored, so "[ General ] x" gives
    // "General". "[]" counts as a section with an empty name.
    name = trimBlanks(t.substr(1, close - 1));
    return true;
}

// key=value; false for comments and lines without "=".
bool keyLine(const std::string& line, std::string& key, std::string& value) {
    const std::string t = trimBlanks(line);
    if (t.empty() || t[0] == ';') return false;
    // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". A ";" further along
    // the line is part of the value.
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trimBlanks(t.substr(0, eq));
    value = trimBlanks(t.substr(eq + 1));
    return !key.empty();
}

// Removes one matching outer pair. The value is trimmed before it gets here, so blanks inside the
// quotes survive; a lone quote or a mismatched pair is left alone.
std::string unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Identity and state of a file on disk, compared field by field to tell whether a snapshot still
// fits. Device and inode reveal a file that was replaced by another one with the same size and
// times.
struct FileStamp {
    bool exists = false;
    long long size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    long long inode = 0;
    long long device = 0;
    bool operator==(const FileStamp&) const = default;
};

// Follows symbolic links. Anything that is not a regular file, a folder for instance, gets the
// same all-zero stamp as a missing file, with exists false.
FileStamp stampOf(const std::string& path) {
    struct stat st {};
    FileStamp s;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.exists = true;
    s.size = static_cast<long long>(st.st_size);
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    s.inode = static_cast<long long>(st.st_ino);
    s.device = static_cast<long long>(st.st_dev);
    return s;
}

// Wall-clock time, because settledAt subtracts file times from it and those are wall-clock times
// too.
long long nowNs() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// File times advance in coarse steps, so a file rewritten with the same size
// within one step keeps its stamp. A stamp is only trusted on its own once
// the file has been left alone for longer than that.
constexpr long long kSettleNs = 2000000000LL;

// Both times must be more than 2 s old. A file changed at 10.0 s and read at 11.5 s is not
// settled; read at 12.5 s it is. A file time in the future gives a negative difference, so such a
// file counts as unsettled and is read again at each check.
bool settledAt(const FileStamp& s, long long when) {
    return when - s.mtimeNs > kSettleNs && when - s.ctimeNs > kSettleNs;
}

Error writeError(const std::string& path, const std::string& what) {
    Error e;
    e.file = path;
    e.message = "Could not write \"" + path + "\": " + what;
    return e;
}

// Every configuration write goes through the one replacing write.
Status writeWhole(const std::string& path, const std::string& text) { return WriteFileReplacing(path, text); }

}  // namespace

struct clsFileOps::Snapshot {
    std::string path;
    FileStamp stamp;
    bool settled = false;
    std::string text;     // the bytes the sections were parsed from
    std::string problem;  // why the file cannot be read as a configuration, "" when it can
    // upper section -> upper key -> value (first occurrence wins)
    std::map<std::string, std::map<std::string, std::string>> sections;
};

namespace {
// Far more than any configuration holds (a few KB); reading more would only
// take memory for nothing the program could use.
constexpr long long kMaxConfigBytes = 4LL << 20;

// What keeps the bytes from being read as INI lines, "" when nothing does.
std::string textProblem(const std::string& text) {
    if (text.size() >= 2 &&
        ((text[0] == '\xff' && text[1] == '\xfe') || (text[0] == '\xfe' && text[1] == '\xff')))
        return "it is UTF-16 text, which is read as no configuration at all: save it again as 8-bit text "
               "(UTF-8 or Latin-1)";
    if (text.find('\r') != std::string::npos && text.find('\n') == std::string::npos)
        return "its lines end with a carriage return alone (old Macintosh text), so it reads as a single "
               "line: "
               "save it again with LF or CR LF line ends";
    return "";
}

void parseInto(const std::string& text, std::map<std::string, std::map<std::string, std::string>>& sections) {
    std::map<std::string, std::string>* current = nullptr;
    for (const std::string& line : splitLines(text)) {
        std::string name, key, value;
        if (sectionName(line, name)) {
            // A repeated section name reopens the same map, so its keys are merged. The pointer
            // stays valid while other sections are added, because std::map does not move its
            // elements.
            current = &sections[upper(name)];
        } else if (current && keyLine(line, key, value)) {
            // try_emplace keeps the earlier entry: X=1 followed by X=2 reads as 1. An empty first
            // value also holds its place, so X= followed by X=2 reads as the default.
            current->try_emplace(upper(key), unquote(value));
        }
    }
}
}  // namespace

// Finds the snapshot for the file, looks the key up in it and falls back to Default at each step
// that finds nothing.
std::string clsFileOps::uGetKeyValue(const std::string& INIFileLoc, const std::string& Section,
                                     const std::string& Key, const std::string& Default) {
    // Inside a ReadBatch the disk is skipped once one check has succeeded and the snapshot is for
    // this path. A change made to the file after that, an edit through this class included, is not
    // seen by the batch while this snapshot stays in place.
    const bool trusted = m_batchDepth > 0 && m_batchChecked && m_snapshot && m_snapshot->path == INIFileLoc;
    if (!trusted) {
        if (!loadSnapshot(INIFileLoc)) return Default;
        if (m_batchDepth > 0) m_batchChecked = true;
    }
    // parseInto stores names in upper case, so the lookup has to use the same form.
    const auto s = m_snapshot->sections.find(upper(trimBlanks(Section)));
    if (s == m_snapshot->sections.end()) return Default;
    const auto k = s->second.find(upper(trimBlanks(Key)));
    if (k == s->second.end() || k->second.empty()) return Default;
    std::string value = k->second;
    // A value of 300 bytes comes back as its first 254. A zero byte then ends the value early, and
    // one at the very start leaves nothing, which gives Default.
    if (value.size() > 254) value.resize(254);
    const size_t nul = value.find('\0');
    if (nul != std::string::npos) value.resize(nul);
    return value.empty() ? Default : value;
}

// Uses the same check as uGetKeyValue and counts as the first read of a batch, so the answer and
// the keys read after it come from the same snapshot.
std::string clsFileOps::TextProblem(const std::string& INIFileLoc) {
    const bool trusted = m_batchDepth > 0 && m_batchChecked && m_snapshot && m_snapshot->path == INIFileLoc;
    if (!trusted) {
        if (!loadSnapshot(INIFileLoc)) return "";
        if (m_batchDepth > 0) m_batchChecked = true;
    }
    return m_snapshot->problem;
}

bool clsFileOps::loadSnapshot(const std::string& INIFileLoc) {
    const FileStamp stamp = stampOf(INIFileLoc);
    if (!stamp.exists) return false;
    const bool sameStamp = m_snapshot && m_snapshot->path == INIFileLoc && m_snapshot->stamp == stamp;
    if (!sameStamp || !m_snapshot->settled) {
        const long long readAt = nowNs();
        std::string text;
        if (stamp.size <= kMaxConfigBytes) readAtMost(INIFileLoc, text, static_cast<size_t>(kMaxConfigBytes));
        if (sameStamp && text == m_snapshot->text) {
            m_snapshot->settled = settledAt(stamp, readAt);
        } else {
            auto snap = std::make_shared<Snapshot>();
            snap->path = INIFileLoc;
            snap->stamp = stamp;
            snap->settled = settledAt(stamp, readAt);
            if (stamp.size > kMaxConfigBytes || text.size() > static_cast<size_t>(kMaxConfigBytes)) {
                snap->problem = "it is " +
                                std::to_string(std::max(stamp.size, static_cast<long long>(text.size()))) +
                                " bytes long, more than the 4 MiB a configuration file may have";
            } else {
                snap->text = std::move(text);
                snap->problem = textProblem(snap->text);
            }
            // A UTF-8 byte order mark is no part of the first line.
            if (snap->problem.empty())
                parseInto(snap->text.compare(0, 3, "\xef\xbb\xbf") == 0 ? snap->text.substr(3) : snap->text,
                          snap->sections);
            m_snapshot = std::move(snap);
        }
    }
    return true;
}

namespace {
enum class IniEdit { Add, DeleteSection, DeleteKey, EmptyKey };

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

Status badName(const std::string& path, const std::string& what) {
    Error e;
    e.file = path;
    e.message = "Could not write \"" + path + "\": " + what;
    return e;
}

// Carries out all four edits: the file is split into lines, the lines of the wanted section are
// marked, a new list is built and the whole file is rewritten. Lines the edit does not concern
// keep their text, comments included. Deleting or emptying something that is not there returns
// without an error and without a write.
Status editIni(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value, IniEdit what) {
    const std::string sec = trimBlanks(section), k = trimBlanks(key);
    if (what == IniEdit::Add) {
        // Anything else would write a line that reads back as something other
        // than this key, or split into several lines.
        if (sec.empty() || hasLineBreak(sec) || sec.find(']') != std::string::npos)
            return badName(path, "the section name \"" + section + "\" cannot be stored");
        if (k.empty() || hasLineBreak(k) || k.find('=') != std::string::npos || k[0] == ';' || k[0] == '[')
            return badName(path, "the key name \"" + key + "\" cannot be stored");
        if (hasLineBreak(value)) return badName(path, "the value of \"" + key + "\" holds a line break");
    }
    std::string text;
    const bool exists = stampOf(path).exists;
    if (!exists && what != IniEdit::Add) return {};
    // Without this stop, an unreadable file would pass for an empty one and the rewrite would
    // replace its content.
    if (exists && !readWhole(path, text)) return writeError(path, "the file cannot be read");
    // Keep the file's own line ends; a new file gets CR LF.
    const bool crlf = text.empty() || text.find("\r\n") != std::string::npos;
    std::vector<std::string> lines = splitLines(text);
    const std::string usec = upper(sec), ukey = upper(k);

    // Which lines belong to a section of that name (there may be several).
    std::vector<char> inSection(lines.size(), 0);
    std::vector<size_t> sectionLines;  // the [NAME] lines of matching sections
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (sectionName(lines[i], name)) {
            inside = upper(name) == usec;
            if (inside) sectionLines.push_back(i);
            // Header lines keep 0 in inSection. So deleting a section has to test for them
            // separately, and the search for an insertion point stops at the next header, even one
            // with the same name.
            continue;
        }
        inSection[i] = inside;
    }
    // Recognises a key with the same keyLine and upper-case comparison as the reader, so an edit
    // hits the line whose value is read.
    auto isKey = [&](size_t i) {
        std::string lk, lv;
        return inSection[i] && keyLine(lines[i], lk, lv) && upper(lk) == ukey;
    };

    std::vector<std::string> out;
    out.reserve(lines.size() + 3);
    // Removes every section of that name with all lines up to the next header, comments and blank
    // lines included. Leaving a second one would let its keys be read again.
    if (what == IniEdit::DeleteSection) {
        if (sectionLines.empty()) return {};
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool header = std::find(sectionLines.begin(), sectionLines.end(), i) != sectionLines.end();
            if (!header && !inSection[i]) out.push_back(lines[i]);
        }
    } else if (what == IniEdit::DeleteKey) {
        // Drops all occurrences of the key, because removing just the first would bring a later
        // duplicate to light as the new value.
        bool any = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (isKey(i)) {
                any = true;
                continue;
            }
            out.push_back(lines[i]);
        }
        if (!any) return {};
    } else {
        // Emptying a key leaves "key=" in place. The line takes the caller's spelling of the key,
        // not the one in the file.
        const std::string newLine = k + "=" + (what == IniEdit::Add ? value : std::string());
        size_t found = std::string::npos;
        for (size_t i = 0; i < lines.size() && found == std::string::npos; ++i)
            if (isKey(i)) found = i;
        out = lines;
        if (found != std::string::npos) {
            out[found] = newLine;  // the first occurrence is the one that is read
        } else if (what == IniEdit::EmptyKey) {
            return {};
        } else if (sectionLines.empty()) {
            // Puts one blank line before the new section, unless the file is empty or already ends
            // with a blank line.
            if (!out.empty() && !trimBlanks(out.back()).empty()) out.emplace_back();
            out.push_back("[" + sec + "]");
            out.push_back(newLine);
        } else {
            // After the last non-empty line of the first section of that name.
            size_t at = sectionLines.front() + 1;
            // Starts at the header, so a key for an empty section goes right below it. With the
            // header at index 4, keys at 5 and 6, a blank at 7 and the next header at 8, last
            // becomes 6 and the new line goes in at 7, before the blank.
            size_t last = sectionLines.front();
            while (at < lines.size() && inSection[at]) {
                if (!trimBlanks(lines[at]).empty()) last = at;
                ++at;
            }
            out.insert(out.begin() + static_cast<long>(last + 1), newLine);
        }
    }
    std::string joined;
    const char* eol = crlf ? "\r\n" : "\n";
    // All lines get the same ending, the last one included. A file with mixed endings therefore
    // comes out as CR LF throughout if it held even one CR LF.
    for (const std::string& l : out) {
        joined += l;
        joined += eol;
    }
    return writeWhole(path, joined);
}
}  // namespace

Status clsFileOps::uAddKey(const std::string& INIFileLoc, const std::string& Section, const std::string& Key,
                           const std::string& Value) {
    return editIni(INIFileLoc, Section, Key, Value, IniEdit::Add);
}
Status clsFileOps::uDeleteSection(const std::string& INIFileLoc, const std::string& Section) {
    return editIni(INIFileLoc, Section, "", "", IniEdit::DeleteSection);
}
Status clsFileOps::uDeleteKey(const std::string& INIFileLoc, const std::string& Section,
                              const std::string& Key) {
    return editIni(INIFileLoc, Section, Key, "", IniEdit::DeleteKey);
}
Status clsFileOps::uDeleteKeyValue(const std::string& INIFileLoc, const std::string& Section,
                                   const std::string& Key) {
    return editIni(INIFileLoc, Section, Key, "", IniEdit::EmptyKey);
}

std::string clsFileOps::GetFile(std::string& sINPATH, const std::string& sFILENAME,
                                const std::string& sDEFAULTMSG) {
    sINPATH = foFSO.BuildPath(sINPATH, sFILENAME);
    std::string text;
    if (foFSO.FileExists(sINPATH)) {
        readWhole(sINPATH, text);  // a read error leaves what was read
    } else {
        text = sDEFAULTMSG;
    }
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    return text;
}

Result<std::string> clsFileOps::PutFile(const std::string& sOUTDATA, const std::string& sOUTPATH,
                                        const std::string& sFILENAME, const std::string& sDEFAULTMSG,
                                        const std::string& sFILEEXT, bool OverWrite) {
    if (sOUTDATA.empty() || sFILENAME.empty()) return sDEFAULTMSG;
    const std::string target = foFSO.BuildPath(sOUTPATH, sFILENAME + sFILEEXT);
    if (!OverWrite && !foFSO.FileExists(target)) return sDEFAULTMSG;
    std::string folder = foFSO.GetParentFolderName(target);
    if (folder.empty()) folder = ".";
    if (!foFSO.FolderExists(folder))
        return writeError(target, "the folder \"" + folder + "\" does not exist");
    Status st = writeWhole(target, sOUTDATA + "\r\n");
    if (!st) return st.error();
    return std::string();
}

namespace {
// The pattern uses "*" and "?" only; any other character stands for itself.
std::string literalBrackets(const std::string& pattern) {
    std::string out;
    for (char c : pattern) {
        if (c == '[')
            out += "[[]";
        else
            out += c;
    }
    return out;
}
}  // namespace

Result<std::string> clsFileOps::DelFile(const std::string& sDELFILE, const std::string& sDELPATH,
                                        const std::string& sDEFAULTMSG, const std::string& sFILEEXT) {
    if (sDELFILE.empty()) return sDEFAULTMSG;
    // An empty folder would turn into the root folder.
    if (sDELPATH.empty()) return sDEFAULTMSG;
    std::string folder = sDELPATH;
    if (folder.back() != '/') folder += '/';
    const std::string pattern = sDELFILE + sFILEEXT;
    // The pattern names files in this one folder only.
    if (pattern.find('/') != std::string::npos) return sDEFAULTMSG;
    const std::string glob = literalBrackets(pattern);
    std::vector<fs::path> matches;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), endIt; !ec && it != endIt; it.increment(ec)) {
        std::error_code sec;
        if (it->is_symlink(sec) || !it->is_regular_file(sec)) continue;
        const std::string name = it->path().filename().string();
        if (fnmatch(glob.c_str(), name.c_str(), FNM_PERIOD | FNM_NOESCAPE) == 0)
            matches.push_back(it->path());
    }
    if (matches.empty()) return sDEFAULTMSG;
    Error first;
    bool failed = false;
    for (const fs::path& p : matches) {
        std::error_code rec;
        fs::remove(p, rec);
        if (rec && !failed) {
            failed = true;
            first.file = p.string();
            first.message = "Could not delete \"" + p.string() + "\": " + rec.message();
        }
    }
    if (failed) return first;
    return std::string();
}

bool FileSystemObject::FileExists(const std::string& path) const { return stampOf(path).exists; }

bool FileSystemObject::FolderExists(const std::string& path) const {
    std::error_code ec;
    // The error_code form returns false instead of throwing when the path cannot be examined.
    return !path.empty() && fs::is_directory(path, ec);
}

// Strips slashes at the joint and puts one back: "/a/" and "/b" give "/a/b". The root folder
// shrinks to nothing and still yields "/b". If either part is empty, the other is returned
// unchanged.
std::string FileSystemObject::BuildPath(const std::string& folder, const std::string& name) const {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    size_t f = folder.size();
    while (f > 0 && folder[f - 1] == '/') --f;
    size_t n = 0;
    while (n < name.size() && name[n] == '/') ++n;
    return folder.substr(0, f) + "/" + name.substr(n);
}

// Trailing slashes do not count: "/a/b/" gives "/a". "/b" and "/" give "/", and a name without a
// slash gives an empty string.
std::string FileSystemObject::GetParentFolderName(const std::string& path) const {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

// "/a/b/" gives "b", while "/" alone gives an empty string.
std::string FileSystemObject::GetFileName(const std::string& path) const {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string FileSystemObject::GetBaseName(const std::string& path) const {
    const std::string name = GetFileName(path);
    const size_t dot = name.rfind('.');
    // Cuts at the last dot, so "x.tar.gz" gives "x.tar". A name whose only dot comes first, such
    // as ".profile", is kept whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace kestrane
