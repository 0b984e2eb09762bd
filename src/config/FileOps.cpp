#include "config/FileOps.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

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
    name = trimBlanks(t.substr(1, close - 1));
    return true;
}

// key=value; false for comments and lines without "=".
bool keyLine(const std::string& line, std::string& key, std::string& value) {
    const std::string t = trimBlanks(line);
    if (t.empty() || t[0] == ';') return false;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trimBlanks(t.substr(0, eq));
    value = trimBlanks(t.substr(eq + 1));
    return !key.empty();
}

std::string unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct FileStamp {
    bool exists = false;
    long long size = 0;
    long long mtimeNs = 0;
    long long inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path) {
    struct stat st {};
    FileStamp s;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.exists = true;
    s.size = static_cast<long long>(st.st_size);
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = static_cast<long long>(st.st_ino);
    return s;
}

Error writeError(const std::string& path, const std::string& what) {
    Error e;
    e.file = path;
    e.message = "Could not write \"" + path + "\": " + what;
    return e;
}

// Replaces the file through a temporary one in the same folder.
Status writeWhole(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".kestrane-tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return writeError(path, std::strerror(errno));
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return writeError(path, "the disk refused the data");
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return writeError(path, ec.message());
    }
    return {};
}

}  // namespace

struct clsFileOps::Snapshot {
    std::string path;
    FileStamp stamp;
    // upper section -> upper key -> value (first occurrence wins)
    std::map<std::string, std::map<std::string, std::string>> sections;
};

std::string clsFileOps::uGetKeyValue(const std::string& INIFileLoc, const std::string& Section,
                                     const std::string& Key, const std::string& Default) {
    const FileStamp stamp = stampOf(INIFileLoc);
    if (!stamp.exists) return Default;
    if (!m_snapshot || m_snapshot->path != INIFileLoc || !(m_snapshot->stamp == stamp)) {
        auto snap = std::make_shared<Snapshot>();
        snap->path = INIFileLoc;
        snap->stamp = stamp;
        std::string text;
        readWhole(INIFileLoc, text);
        std::map<std::string, std::string>* current = nullptr;
        for (const std::string& line : splitLines(text)) {
            std::string name, key, value;
            if (sectionName(line, name)) {
                current = &snap->sections[upper(name)];
            } else if (current && keyLine(line, key, value)) {
                current->try_emplace(upper(key), unquote(value));
            }
        }
        m_snapshot = std::move(snap);
    }
    const auto s = m_snapshot->sections.find(upper(trimBlanks(Section)));
    if (s == m_snapshot->sections.end()) return Default;
    const auto k = s->second.find(upper(trimBlanks(Key)));
    if (k == s->second.end() || k->second.empty()) return Default;
    std::string value = k->second;
    if (value.size() > 254) value.resize(254);
    const size_t nul = value.find('\0');
    if (nul != std::string::npos) value.resize(nul);
    return value.empty() ? Default : value;
}

namespace {
enum class IniEdit { Add, DeleteSection, DeleteKey, EmptyKey };

Status editIni(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value, IniEdit what) {
    std::string text;
    const bool exists = stampOf(path).exists;
    if (!exists && what != IniEdit::Add) return {};
    if (exists && !readWhole(path, text)) return writeError(path, "the file cannot be read");
    std::vector<std::string> lines = splitLines(text);
    const std::string usec = upper(trimBlanks(section)), ukey = upper(trimBlanks(key));

    // Locate the section: [begin, end) are its key lines.
    size_t begin = std::string::npos, end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (!sectionName(lines[i], name)) continue;
        if (begin != std::string::npos) {
            end = i;
            break;
        }
        if (upper(name) == usec) begin = i + 1;
    }
    if (what == IniEdit::DeleteSection) {
        if (begin == std::string::npos) return {};
        lines.erase(lines.begin() + static_cast<long>(begin - 1), lines.begin() + static_cast<long>(end));
    } else {
        size_t found = std::string::npos;
        if (begin != std::string::npos)
            for (size_t i = begin; i < end; ++i) {
                std::string k, v;
                if (keyLine(lines[i], k, v) && upper(k) == ukey) {
                    found = i;
                    break;
                }
            }
        if (what == IniEdit::DeleteKey) {
            if (found == std::string::npos) return {};
            lines.erase(lines.begin() + static_cast<long>(found));
        } else {
            const std::string newLine = key + "=" + (what == IniEdit::Add ? value : std::string());
            if (found != std::string::npos) {
                lines[found] = newLine;
            } else if (what == IniEdit::EmptyKey) {
                return {};
            } else if (begin == std::string::npos) {
                if (!lines.empty() && !trimBlanks(lines.back()).empty()) lines.emplace_back();
                lines.push_back("[" + section + "]");
                lines.push_back(newLine);
            } else {
                // After the section's last non-empty line.
                size_t at = end;
                while (at > begin && trimBlanks(lines[at - 1]).empty()) --at;
                lines.insert(lines.begin() + static_cast<long>(at), newLine);
            }
        }
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return writeWhole(path, out);
}
}  // namespace

Status clsFileOps::uAddKey(const std::string& INIFileLoc, const std::string& Section, const std::string& Key,
                           const std::string& Value) {
    return editIni(INIFileLoc, Section, Key, Value, IniEdit::Add);
}
Status clsFileOps::uDeleteSection(const std::string& INIFileLoc, const std::string& Section) {
    return editIni(INIFileLoc, Section, "", "", IniEdit::DeleteSection);
}
Status clsFileOps::uDeleteKey(const std::string& INIFileLoc, const std::string& Section, const std::string& Key) {
    return editIni(INIFileLoc, Section, Key, "", IniEdit::DeleteKey);
}
Status clsFileOps::uDeleteKeyValue(const std::string& INIFileLoc, const std::string& Section,
                                   const std::string& Key) {
    return editIni(INIFileLoc, Section, Key, "", IniEdit::EmptyKey);
}

std::string clsFileOps::GetFile(std::string& sINPATH, const std::string& sFILENAME, const std::string& sDEFAULTMSG) {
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
    if (!foFSO.FolderExists(foFSO.GetParentFolderName(target)))
        return writeError(target, "the folder does not exist");
    Status st = writeWhole(target, sOUTDATA + "\r\n");
    if (!st) return st.error();
    return std::string();
}

Result<std::string> clsFileOps::DelFile(const std::string& sDELFILE, const std::string& sDELPATH,
                                        const std::string& sDEFAULTMSG, const std::string& sFILEEXT) {
    if (sDELFILE.empty()) return sDEFAULTMSG;
    std::string folder = sDELPATH;
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string pattern = sDELFILE + sFILEEXT;
    // The pattern names files in this one folder only.
    if (pattern.find('/') != std::string::npos) return sDEFAULTMSG;
    std::vector<fs::path> matches;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), endIt; !ec && it != endIt; it.increment(ec)) {
        std::error_code sec;
        if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        const std::string name = it->path().filename().string();
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) matches.push_back(it->path());
    }
    if (matches.empty()) return sDEFAULTMSG;
    for (const fs::path& p : matches) {
        std::error_code rec;
        fs::remove(p, rec);
        if (rec) {
            Error e;
            e.file = p.string();
            e.message = "Could not delete \"" + p.string() + "\": " + rec.message();
            return e;
        }
    }
    return std::string();
}

bool FileSystemObject::FileExists(const std::string& path) const { return stampOf(path).exists; }

bool FileSystemObject::FolderExists(const std::string& path) const {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string FileSystemObject::BuildPath(const std::string& folder, const std::string& name) const {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    const bool f = folder.back() == '/', n = name.front() == '/';
    if (f && n) return folder + name.substr(1);
    if (f || n) return folder + name;
    return folder + "/" + name;
}

std::string FileSystemObject::GetParentFolderName(const std::string& path) const {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string FileSystemObject::GetFileName(const std::string& path) const {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string FileSystemObject::GetBaseName(const std::string& path) const {
    const std::string name = GetFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
