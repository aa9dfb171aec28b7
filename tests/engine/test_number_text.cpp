// The one reading of typed and stored numbers: whole numbers in two widths and decimals.
#include <gtest/gtest.h>

#include <optional>

#include "engine/NumberText.h"

namespace fscope {
namespace {

// Surrounding whitespace and one leading sign are allowed; anything else left over (a dot,
// letters, an inner space, a hex prefix) gives no value. "9223372036854775808" is one past the
// long long maximum and fails rather than wrapping.
TEST(ParseWholeNumber, Table) {
    const struct {
        const char* text;
        std::optional<long long> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {" 7 ", 7},
        {"\t+5\n", 5},
        {"-12", -12},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
    };
    // Streaming the text names the failing row.
    for (const auto& c : cases) EXPECT_EQ(ParseWholeNumber(c.text), c.value) << c.text;
}

// Both 32-bit limits parse exactly, and one past either end gives no value rather than a truncated
// one.
TEST(ParseInt32, KeepsTheWholeNumberRuleWithin32Bits) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {" +8 ", 8},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"8pt", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

// A comma counts as the decimal point only when it is the sole separator, so "1,000.5" fails. NaN,
// infinity, overflow such as "1e999" and hex floats also fail, while exponents pass.
TEST(ParseDecimal, Table) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1", 1.0},
        {"1.5", 1.5},
        {"1,5", 1.5},
        {" 2.25 ", 2.25},
        {"+3", 3.0},
        {"-0.5", -0.5},
        {"1e3", 1000.0},
        {".5", 0.5},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"10abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,000.5", std::nullopt},
        {"+-1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e999", std::nullopt},
        {"0x1p3", std::nullopt},
    };
    // The comparison is exact, which holds because every expected value (1.5, 2.25, -0.5, 1000) is
    // exactly representable as a double.
    for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace fscope
