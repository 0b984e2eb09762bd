/*
 * Reads a file through once for its size and a hash of its bytes, and compares two such stamps to
 * tell whether the content changed. StampFile feeds each block to ContentHash and sets readable
 * only at the end of the file, so a failure on the way leaves just the size from stat.
 * ChangedSince turns to the hashes last, when existence and size have not settled the answer.
 */
#include "config/FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kestrane {

namespace {

// A hash of the content, eight bytes a step, so a stamp of a large zone costs
// little next to writing it. It only has to tell two versions of one file
// apart; nobody is trying to fool it.
class ContentHash {
public:
    // Blocks may be cut anywhere without changing the hash, as up to seven bytes wait in m_carry
    // for the next call: after 5 bytes and then 7, three complete the word and four are left
    // waiting.
    void add(const char* p, size_t n) {
        m_length += n;
        while (m_carried && n) {
            m_carry[m_carried++] = *p++;
            --n;
            if (m_carried == 8) {
                mix(word(m_carry));
                m_carried = 0;
            }
        }
        for (; n >= 8; p += 8, n -= 8) mix(word(p));
        while (n--) m_carry[m_carried++] = *p++;
    }
    std::uint64_t value() const {
        ContentHash last = *this;
        char tail[8] = {};
        std::memcpy(tail, m_carry, m_carried);
        last.mix(word(tail));
        // The tail is padded with zeros, so only the length tells "a" from "a" followed by a zero
        // byte.
        last.mix(m_length);
        return last.m_h;
    }

private:
    static std::uint64_t word(const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    void mix(std::uint64_t w) {
        m_h = (m_h ^ w) * 0x9E3779B97F4A7C15ull;
        m_h ^= m_h >> 29;
    }

    std::uint64_t m_h = 0x243F6A8885A308D3ull;
    std::uint64_t m_length = 0;
    char m_carry[8] = {};
    size_t m_carried = 0;
};

}  // namespace

FileStamp StampFile(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = static_cast<std::uint64_t>(st.st_size);
    if (!S_ISREG(st.st_mode)) return s;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return s;
    std::vector<char> buffer(1 << 16);
    ContentHash hash;
    std::uint64_t size = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return s;
        }
        if (n == 0) break;
        hash.add(buffer.data(), static_cast<size_t>(n));
        size += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    s.readable = true;
    // The count of the bytes hashed replaces the size from stat, so size and hash describe the
    // same content even if the file grew in between.
    s.size = size;
    s.hash = hash.value();
    return s;
}

bool ChangedSince(const FileStamp& then, const FileStamp& now) {
    if (!now.exists) return false;
    if (!then.exists) return true;
    if (now.size != then.size) return true;
    if (!then.readable || !now.readable) return false;
    return now.hash != then.hash;
}

}  // namespace kestrane
