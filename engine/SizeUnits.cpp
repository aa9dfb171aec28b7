/*
 * Maps exactly "KB", "MB" and "GB" to powers of 1024 bytes; any other text, lowercase included,
 * gives nullopt.
 */
#include "engine/SizeUnits.h"

namespace fscope {

std::optional<double> BytesPerSizeUnit(std::string_view unit) {
    if (unit == "KB") return 1024.0;
    if (unit == "MB") return 1024.0 * 1024.0;
    if (unit == "GB") return 1024.0 * 1024.0 * 1024.0;
    return std::nullopt;
}

}  // namespace fscope
