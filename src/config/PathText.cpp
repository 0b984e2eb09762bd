/*
 * Converts names between zone text and file name bytes by way of QString, and cuts a path down to
 * its last part.
 */
#include "config/PathText.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kestrane {

std::string PathFromZoneText(const std::string& latin1) {
    // Where file names are UTF-8, the single byte E9 becomes the two bytes C3 A9.
    const QByteArray b =
        QFile::encodeName(QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())));
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::string ZoneTextFromPath(const std::string& path) {
    const QByteArray b =
        QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))).toLatin1();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::string LastPathPart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty string.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace kestrane
