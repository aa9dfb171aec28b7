#pragma once
// Text the engine hands over as UTF-8 bytes, for a Qt view.

#include <QString>
#include <string_view>

namespace fscope {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace fscope
