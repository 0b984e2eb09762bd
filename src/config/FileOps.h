#pragma once
// INI and whole-text-file access, and path helpers (foFSO).
// Text is 8-bit: one byte per character, exactly as stored on disk.
#include <memory>
#include <string>
#include <vector>

#include "config/Result.h"

namespace kestrane {

// Path operations the program needs; separators are "/" here.
struct FileSystemObject {
    bool FileExists(const std::string& path) const;  // a regular file
    bool FolderExists(const std::string& path) const;
    std::string BuildPath(const std::string& folder, const std::string& name) const;  // one separator
    std::string GetParentFolderName(const std::string& path) const;
    std::string GetBaseName(const std::string& path) const;  // file name without its last extension
    std::string GetFileName(const std::string& path) const;  // last component
};

class clsFileOps {
public:
    FileSystemObject foFSO;

    // Value of Key in Section (names matched without regard to case, blanks
    // around names and values dropped, a quoted value unquoted, at most 254
    // characters), or Default when the file, section or key is missing or the
    // value is empty. Reads may be answered from a parsed snapshot of the
    // file that is dropped as soon as the file on disk changes.
    std::string uGetKeyValue(const std::string& INIFileLoc, const std::string& Section,
                             const std::string& Key, const std::string& Default);

    // Why the file at INIFileLoc cannot be read as a configuration at all,
    // "" when it can (or does not exist): UTF-16 text, lines that end with CR
    // alone, or a size far beyond any configuration. uGetKeyValue then gives
    // every key's default.
    std::string TextProblem(const std::string& INIFileLoc);

    Status uAddKey(const std::string& INIFileLoc, const std::string& Section, const std::string& Key,
                   const std::string& Value);
    Status uDeleteSection(const std::string& INIFileLoc, const std::string& Section);
    Status uDeleteKey(const std::string& INIFileLoc, const std::string& Section, const std::string& Key);
    Status uDeleteKeyValue(const std::string& INIFileLoc, const std::string& Section, const std::string& Key);

    // sINPATH is replaced by the joined path. Returns the file's text (one
    // trailing CR LF removed) or sDEFAULTMSG when no file exists.
    std::string GetFile(std::string& sINPATH, const std::string& sFILENAME, const std::string& sDEFAULTMSG);

    // Empty string: written. sDEFAULTMSG: refused. Error: the write failed.
    Result<std::string> PutFile(const std::string& sOUTDATA, const std::string& sOUTPATH,
                                const std::string& sFILENAME, const std::string& sDEFAULTMSG,
                                const std::string& sFILEEXT, bool OverWrite);
    Result<std::string> DelFile(const std::string& sDELFILE, const std::string& sDELPATH,
                                const std::string& sDEFAULTMSG, const std::string& sFILEEXT);

    // While one of these lives, the file is checked against the disk on the
    // first read only and later reads of the same file come from that
    // snapshot: for one operation that reads many keys at once.
    class ReadBatch {
    public:
        explicit ReadBatch(clsFileOps& ops) : m_ops(ops) {
            if (m_ops.m_batchDepth++ == 0) m_ops.m_batchChecked = false;
        }
        ~ReadBatch() { --m_ops.m_batchDepth; }
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;

    private:
        clsFileOps& m_ops;
    };

private:
    struct Snapshot;
    bool loadSnapshot(const std::string& INIFileLoc);  // false when no file is there
    std::shared_ptr<Snapshot> m_snapshot;
    int m_batchDepth = 0;
    bool m_batchChecked = false;
};

}  // namespace kestrane
