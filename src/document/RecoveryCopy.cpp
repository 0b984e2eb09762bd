#include "document/RecoveryCopy.h"

#include <cstdlib>
#include <string_view>

namespace kestrane {

namespace {

const char* const kMagic = "Kestrane recovery copy 1";

// %, CR and LF as %25, %0D, %0A: a value stays on its line.
std::string escaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool wholeNumber(std::string_view s, unsigned long long& n) {
    if (s.empty() || s.size() > 20) return false;
    n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const unsigned long long next = n * 10 + static_cast<unsigned>(c - '0');
        if (next / 10 != n) return false;
        n = next;
    }
    return true;
}

Error notACopy(const std::string& path, const std::string& why) {
    Error e;
    e.message = "\"" + path + "\" is not a recovery copy Kestrane can read: " + why + ".";
    e.file = path;
    return e;
}

const char* flag(bool b) { return b ? "1" : "0"; }

const char* const kLinesKeys[3] = {"MobileLines", "ObjectLines", "LocationLines"};

// "19,0,35": false when a piece is not a line number.
bool lineNumbers(std::string_view s, std::vector<long>& out) {
    out.clear();
    while (!s.empty()) {
        const size_t comma = s.find(',');
        unsigned long long n = 0;
        if (!wholeNumber(s.substr(0, comma), n) || n > 2147483647ull) return false;
        out.push_back(static_cast<long>(n));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return true;
}

}  // namespace

std::string RecoveryFileText(const RecoveryCopy& c) {
    std::string out;
    out.reserve(c.zoneText.size() + 1024);
    out += kMagic;
    out += '\n';
    const auto line = [&](const char* key, const std::string& value) {
        out += key;
        out += '=';
        out += escaped(value);
        out += '\n';
    };
    line("FlagFile", c.flagFilePath);
    line("CodeBase", std::to_string(c.codeBase));
    line("ZoneFile", c.zoneFilePath);
    line("LoadDir", c.loadDir);
    line("SaveDir", c.saveDir);
    line("Zone", c.zoneName);
    line("Modified", flag(c.modified));
    line("SaveChangesReport", flag(c.saveChangesReport));
    for (const RecoveryKnownFile& k : c.known)
        line("Known", std::string(flag(k.saved)) + "," + flag(k.stamp.exists) + "," + flag(k.stamp.readable) +
                          "," + std::to_string(k.stamp.size) + "," + std::to_string(k.stamp.hash) + "," +
                          k.path);
    for (size_t k = 0; k < c.lines.size(); ++k) {
        std::string numbers;
        for (const long n : c.lines[k]) {
            if (!numbers.empty()) numbers += ',';
            numbers += std::to_string(n);
        }
        if (!c.lines[k].empty()) line(kLinesKeys[k], numbers);
    }
    out += "Text=" + std::to_string(c.zoneText.size()) + "\n";
    out += c.zoneText;
    return out;
}

Result<RecoveryCopy> ParseRecoveryFile(const std::string& bytes, const std::string& path) {
    const std::string_view all(bytes);
    size_t at = 0;
    const auto nextLine = [&](std::string_view& line) {
        const size_t end = all.find('\n', at);
        if (end == std::string_view::npos) return false;
        line = all.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != kMagic)
        return notACopy(path, "it does not begin with \"" + std::string(kMagic) + "\"");
    RecoveryCopy c;
    bool haveFlagFile = false;
    while (nextLine(line)) {
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return notACopy(path, "a line has no \"=\"");
        const std::string_view key = line.substr(0, eq);
        const std::string value = unescaped(line.substr(eq + 1));
        unsigned long long n = 0;
        if (key == "Text") {
            if (!wholeNumber(value, n)) return notACopy(path, "the length of the zone text is not a number");
            if (n != all.size() - at) return notACopy(path, "the zone text is not complete");
            if (!haveFlagFile) return notACopy(path, "it names no configuration file");
            c.zoneText.assign(all.substr(at));
            return c;
        }
        if (key == "FlagFile") {
            c.flagFilePath = value;
            haveFlagFile = true;
        } else if (key == "CodeBase") {
            if (!wholeNumber(value, n) || n > 99) return notACopy(path, "its dialect is not a number");
            c.codeBase = static_cast<int>(n);
        } else if (key == "ZoneFile") {
            c.zoneFilePath = value;
        } else if (key == "LoadDir") {
            c.loadDir = value;
        } else if (key == "SaveDir") {
            c.saveDir = value;
        } else if (key == "Zone") {
            c.zoneName = value;
        } else if (key == "Modified") {
            c.modified = value != "0";
        } else if (key == "SaveChangesReport") {
            c.saveChangesReport = value == "1";
        } else if (key == "Known") {
            // saved,exists,readable,size,hash,path (the path may hold commas)
            std::string_view v(value);
            std::string_view parts[5];
            for (auto& p : parts) {
                const size_t comma = v.find(',');
                if (comma == std::string_view::npos)
                    return notACopy(path, "a known file's line is cut short");
                p = v.substr(0, comma);
                v.remove_prefix(comma + 1);
            }
            RecoveryKnownFile k;
            k.saved = parts[0] == "1";
            k.stamp.exists = parts[1] == "1";
            k.stamp.readable = parts[2] == "1";
            unsigned long long size = 0, hash = 0;
            if (!wholeNumber(parts[3], size) || !wholeNumber(parts[4], hash))
                return notACopy(path, "a known file's size or hash is not a number");
            k.stamp.size = size;
            k.stamp.hash = hash;
            k.path = std::string(v);
            c.known.push_back(std::move(k));
        }
        for (size_t k = 0; k < c.lines.size(); ++k)
            if (key == kLinesKeys[k] && !lineNumbers(value, c.lines[k]))
                c.lines[k].clear();  // the lines are a help; the zone is still restored
        // Keys of a later version are passed over.
    }
    return notACopy(path, "it holds no zone text");
}

}  // namespace kestrane
