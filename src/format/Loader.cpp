// The two zone-file loaders. A load reads the configuration and the whole
// file first, parses into working data of its own and only then fills the
// zone, so a failure leaves the zone exactly as it was.
#include "format/Loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "config/Config.h"
#include "config/PathText.h"
#include "format/Dialect.h"
#include "format/LineSource.h"
#include "format/ZoneReader.h"

namespace kestrane {

namespace {

Error fileError(const std::string& path, const std::string& why) {
    Error e;
    e.file = path;
    e.message = "The zone file \"" + path + "\" cannot be read: " + why + ".";
    return e;
}

}  // namespace

Result<LoadReport> LoadZoneBytes(clsFileOps& ops, const std::string& flagFile, int codeBase,
                                 const std::string& bytes, const std::string& zoneFilePath, Zone& zone) {
    if (const std::string problem = CodeBaseProblem(codeBase); !problem.empty()) {
        Error e;
        e.file = flagFile;
        e.section = "GENERAL";
        e.key = "CodeBase";
        e.message = "The configuration file \"" + flagFile +
                    "\" cannot be used: section [GENERAL], key \"CodeBase\" " + problem + ".";
        return e;
    }
    static const char* const kSections[4] = {"MOBILE", "OBJECT", "LOCATION", "ZONE"};
    std::array<SectionData, 4> sections;
    for (size_t s = 0; s < 4; ++s) {
        auto defs = ReadDefinitions(ops, flagFile, kSections[s]);
        if (!defs) return defs.error();
        sections[s] = MakeSectionData(std::move(*defs));
    }
    ZoneReadInput input;
    input.codeBase = codeBase;
    input.sections = &sections;
    const std::string fileName = ZoneTextFromPath(ops.foFSO.GetFileName(zoneFilePath));
    const size_t dot = fileName.rfind('.');
    input.fileBaseName = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    // What a save writes of its own, so that the report can tell what it
    // would leave out. A configuration without a usable include list fails
    // the save itself, which says so.
    if (auto includes = ReadIncludes(ops, flagFile)) {
        input.includesKnown = true;
        input.includes = std::move(*includes);
    }
    for (size_t k = 0; k < 3; ++k) input.optional[k] = ReadOptional(ops, flagFile, kSections[k]);

    // What one file did never changes how the next one is read.
    ZoneReadOutput read = ReadZoneText(bytes, input);

    LoadReport report;
    report.lineCount = read.lineCount;
    report.zoneNamedAfterFile = read.zoneNamedAfterFile;
    report.findings = std::move(read.findings);
    for (size_t k = 0; k < 3; ++k) {
        RecordList& list = zone.lists[k];
        list.clear();
        list.setKeyCounter("0");
        report.counts[k] = read.records[k].size();
        report.recordLines[k] = std::move(read.recordLines[k]);
        list.loadRecordStrings(std::move(read.records[k]), std::move(read.presence[k]),
                               report.recordLines[k]);
        list.updateHeader();
    }
    zone.ZoneValues = std::move(read.zoneValues);
    zone.ZoneMarker = std::move(read.zoneMarker);
    return report;
}

namespace {
// Larger than any zone a builder writes by hand or the editor saves; reading
// it whole would take several times its size in memory.
constexpr long long kMaxZoneFileBytes = 1LL << 30;

std::string describeErrno(int err) {
    switch (err) {
        case ENOENT:
            return "there is no such file";
        case EACCES:
        case EPERM:
            return "permission to read it was refused";
        case EISDIR:
            return "it is a folder, not a file";
        case ENOTDIR:
            return "a part of its path is not a folder";
        case ENAMETOOLONG:
            return "its path is too long";
        default:
            return std::strerror(err);
    }
}

// Line number (from 1) of byte offset pos, counted as the line cut does.
long lineOfOffset(const std::string& bytes, size_t pos) {
    LineSource cursor(bytes);
    std::string_view line;
    long n = 0;
    while (cursor.next(line)) {
        ++n;
        if (static_cast<size_t>(line.data() - bytes.data()) + line.size() >= pos) break;
    }
    return std::max(n, 1L);
}

Result<std::string> readZoneFile(const std::string& path) {
    // Opened without blocking and checked on the descriptor itself, so a
    // FIFO or device put in the file's place cannot stall or flood the load.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fileError(path, describeErrno(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fileError(path, describeErrno(errno));
    if (S_ISDIR(st.st_mode)) return fileError(path, describeErrno(EISDIR));
    if (!S_ISREG(st.st_mode)) return fileError(path, "it is not a regular file (a device, pipe or socket)");
    if (st.st_size > kMaxZoneFileBytes)
        return fileError(path, "it is " + std::to_string(static_cast<long long>(st.st_size)) +
                                   " bytes long, more than the 1 GiB a zone file may have");
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fileError(path, "reading it failed (" + describeErrno(errno) + ")");
        if (n == 0) break;  // shrank while being read: take what is there
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    // A zone file is text; a NUL byte means a binary file, or a damaged one,
    // whose values the server could not read either.
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos)
        return fileError(path, "line " + std::to_string(lineOfOffset(bytes, nul)) +
                                   " holds a NUL byte (character 0), so it is not a text file");
    return bytes;
}
}  // namespace

Result<LoadReport> LoadZone(clsFileOps& ops, const std::string& flagFile, int codeBase,
                            const std::string& zoneFilePath, Zone& zone) {
    try {
        auto bytes = readZoneFile(zoneFilePath);
        if (!bytes) return bytes.error();
        return LoadZoneBytes(ops, flagFile, codeBase, *bytes, zoneFilePath, zone);
    } catch (const std::bad_alloc&) {
        // Only the last step of a load touches the zone, and the callers load
        // into a zone of their own that they drop on a failure.
        return fileError(zoneFilePath, "there is not enough memory to load it");
    }
}

bool LoadReport::saveWouldChange() const {
    for (const LoadFinding& f : findings)
        if (LoadFindingChangesOnSave(f.kindCode)) return true;
    return false;
}

size_t LoadReport::findingCount() const {
    size_t n = 0;
    for (const LoadFinding& f : findings) n += f.moreLikeThis ? f.moreLikeThis : 1;
    return n;
}

std::string LoadCountsText(const LoadReport& report) {
    return std::to_string(report.counts[0]) + " mobiles, " + std::to_string(report.counts[1]) + " objects, " +
           std::to_string(report.counts[2]) + " locations";
}

}  // namespace kestrane
