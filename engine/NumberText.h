#pragma once
// The one reading of numbers typed into boxes or kept as text in settings and reports: blanks
// around the number are allowed, so is a leading '+'; anything else around it makes the text no
// number at all (nullopt), never a number read from its front.

#include <cstdint>
#include <optional>
#include <string_view>

namespace fscope {

// A whole number: an optional sign and digits, within the range of long long.
std::optional<long long> ParseWholeNumber(std::string_view text);
// The same, within the range of a 32-bit integer (settings fields, spin boxes).
std::optional<int32_t> ParseInt32(std::string_view text);
// A finite decimal number: an optional sign, digits with a decimal point or a decimal comma
// ("1.5", "1,5"), an optional exponent ("1e3").
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace fscope
