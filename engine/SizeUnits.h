#pragma once
// The size units of the size boxes (File Viewer filter, Custom Search, Options) and of the list
// displays: binary multiples of a byte.

#include <optional>
#include <string_view>

namespace fscope {

// Bytes in one "KB", "MB" or "GB"; nullopt for any other text, so each caller says what a unit
// it does not know means in its place.
std::optional<double> BytesPerSizeUnit(std::string_view unit);

}  // namespace fscope
