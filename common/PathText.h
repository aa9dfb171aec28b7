#pragma once
// Names and paths as the engine keeps them (the bytes the file system gave) turned into Qt text
// and back, in the file system's encoding (QFile's rules), so every name survives the round trip.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace fscope {

inline QString PathText(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

inline std::string PathBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace fscope
