#pragma once
// What a file held when the program last read or wrote it, to tell later
// whether someone else has changed it since.
#include <cstdint>
#include <string>

namespace kestrane {

struct FileStamp {
    bool exists = false;
    bool readable = false;  // its content could be read (and so hashed)
    std::uint64_t size = 0;
    std::uint64_t hash = 0;  // of the content
};

// The file at path as it is now; a symbolic link is followed, as a save
// follows it. A missing file gives exists false.
FileStamp StampFile(const std::string& path);

// Whether the file now holds something other than what then held: it has
// appeared, its size differs, or its content does. A file that is gone is no
// change (nothing would be written over), nor is one of the same size whose
// content could not be read either time.
// Times are not compared: copies keep them, coarse clocks share them, and a
// touch alone changes nothing the file holds.
bool ChangedSince(const FileStamp& then, const FileStamp& now);

}  // namespace kestrane
