/*
 * Turns typed or stored text into numbers. NumberPart trims the blanks and one leading '+', then
 * std::from_chars must consume every remaining character. Trailing text therefore yields nullopt
 * rather than a number read from the front.
 */
#include "engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/TextHelpers.h"

namespace fscope {

namespace {

// The number's characters without the blanks around it and without a leading '+' (which
// from_chars does not take); nullopt when nothing or a second sign is left.
std::optional<std::string_view> NumberPart(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check, "+-5" would reach from_chars as "-5" and be read as a negative
        // number.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    return text;
}

template <class Number>
std::optional<Number> ReadWhole(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value out of range gives errc::result_out_of_range, so "99999999999" fails ParseInt32
    // instead of wrapping.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<long long> ParseWholeNumber(std::string_view text) {
    const std::optional<std::string_view> number = NumberPart(text);
    return number ? ReadWhole<long long>(*number) : std::nullopt;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    const std::optional<std::string_view> number = NumberPart(text);
    return number ? ReadWhole<int32_t>(*number) : std::nullopt;
}

std::optional<double> ParseDecimal(std::string_view text) {
    const std::optional<std::string_view> number = NumberPart(text);
    if (!number) return std::nullopt;
    std::string decimal(*number);
    // Every comma becomes a point, so "1,5" reads as 1.5. "1,000.5" becomes "1.000.5", where
    // from_chars stops at the second point and the text fails.
    for (char& c : decimal)
        if (c == ',') c = '.';
    double value = 0;
    const char* const end = decimal.data() + decimal.size();
    const auto [stop, error] = std::from_chars(decimal.data(), end, value);
    // isfinite also rejects "inf" and "nan" texts, which from_chars accepts.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace fscope
