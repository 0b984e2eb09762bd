/*
 * Converts paths and messages between the core's bytes and QString, with Latin-1 as the fallback
 * for messages.
 */
#include "TextCodec.h"

#include <QFile>
#include <QStringDecoder>

namespace kestrane {

QString qpath(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string spath(const QString& path) {
    const QByteArray b = QFile::encodeName(path);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QString qmsg(const std::string& message) {
    const QByteArray bytes(message.data(), static_cast<qsizetype>(message.size()));
    // Stateless makes a sequence cut off at the end an error too: the bytes "Zo\xEB" fail here and
    // are read as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(bytes);
}

}  // namespace kestrane
