#pragma once
// Text at the window boundary: the core holds zone and configuration text
// as Latin-1 bytes and paths as the file system's bytes; the windows hold
// QString.
#include <QString>
#include <string>

namespace kestrane {

// Latin-1 at the window boundary for zone and configuration text: one byte,
// one character, both ways.
inline QString qs(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string ss(const QString& s) {
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Paths in the file system's own encoding, both ways: the core holds them as
// the bytes the file system takes.
QString qpath(const std::string& path);
std::string spath(const QString& path);

// A message of the core for the user. Its paths are in the file system's
// encoding (UTF-8), its zone text in Latin-1: a text that reads as UTF-8 is
// shown as such, any other as Latin-1, so a message that names "Zoë/" shows
// it, and one that quotes zone text shows that.
QString qmsg(const std::string& message);

}  // namespace kestrane
