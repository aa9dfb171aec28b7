/*
 * Turns a folder's stored totals into the bracketed prefix shown before its name in the tree.
 * PrefixValue picks the number for the chosen filter, and TreePrefixText formats it as a size, a
 * plain count or a two-decimal percentage, then pads it on the left. TreeFilterOf and TreeSortOf
 * turn stored setting integers into the enums, mapping any out-of-range value to None.
 */
#include "reports/TreeText.h"

#include <charconv>

#include "common/SizeFormat.h"

namespace fscope {

namespace {
constexpr size_t kPaddedPrefixLength = 17;
constexpr const char* kTreeSizeMask = "#########0";
}  // namespace

std::string FixedText(double value, int decimals) {
    char buffer[64];
    // std::to_chars with chars_format::fixed ignores the locale, so the decimal separator is
    // always '.'; result.ptr marks the end of the written characters.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

TTreeFilter TreeFilterOf(int32_t value) {
    return value >= 0 && value <= 4 ? static_cast<TTreeFilter>(value) : TTreeFilter::None;
}

TTreeSort TreeSortOf(int32_t value) {
    return value == 0 || value == 1 ? static_cast<TTreeSort>(value) : TTreeSort::None;
}

double PrefixValue(const TFoldInfo& folder, TTreeFilter filter) {
    switch (filter) {
        case TTreeFilter::FileSize:
            return folder.FSize;
        case TTreeFilter::AllocSize:
            return folder.AllocSize();
        case TTreeFilter::WastedSize:
            return folder.AllocSize() - folder.FSize;
        case TTreeFilter::FileCount:
            return folder.FileCount();
        case TTreeFilter::Percent:
            return folder.FPercent();
        case TTreeFilter::None:
            break;
    }
    return 0;
}

std::string TreePrefixText(const TFoldInfo& folder, const TPrefixFormat& format) {
    std::string value;
    const double number = PrefixValue(folder, format.filter);
    switch (format.filter) {
        case TTreeFilter::None:
            return {};
        case TTreeFilter::FileCount:
            // The count comes from the integer, not from the double in `number`, so it prints
            // without decimals.
            value = std::to_string(folder.FileCount());
            break;
        case TTreeFilter::Percent: {
            value = FixedText(number, 2) + " %";
            break;
        }
        default:
            // Only the three size filters reach here; FormatSize gets the unit and decimals
            // strings as the settings hold them.
            value = FormatSize(format.unit, kTreeSizeMask, format.decimals, number);
            break;
    }
    std::string prefix = "[" + value + "]  ";
    if (prefix.size() < kPaddedPrefixLength)
        prefix.insert(0, 2 * (kPaddedPrefixLength - prefix.size()), ' ');
    return prefix;
}

}  // namespace fscope
