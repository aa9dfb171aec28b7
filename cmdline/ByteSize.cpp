#include "cmdline/ByteSize.h"

#include <algorithm>
#include <charconv>

namespace fscope {

std::optional<uint64_t> ParseByteSize(std::string_view text) {
    constexpr std::string_view kUpper = "KMGT", kLower = "kmgt";
    int shift = 0;
    if (!text.empty()) {
        const size_t unit = std::min(kUpper.find(text.back()), kLower.find(text.back()));
        if (unit != std::string_view::npos) {
            shift = 10 * static_cast<int>(unit + 1);
            text.remove_suffix(1);
        }
    }
    // from_chars takes no sign or blank for an unsigned value, so only digits get through.
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value > (UINT64_MAX >> shift)) return std::nullopt;
    return value << shift;
}

}  // namespace fscope
