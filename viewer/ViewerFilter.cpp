/*
 * Turns the filter panel's typed values into a checked TState once, then tests files against it.
 * Make reads the sizes, then the name pattern, then Top Files, and returns the first problem it
 * finds, so a filter is only ever returned whole. Passes runs the name test first and the
 * per-folder cached path test next. FilterFiles keeps the input order. DistinctTypeNames and
 * TypeFilterText build the ";NAME;" text that Passes searches for each file's type.
 */
#include "viewer/ViewerFilter.h"

#include <cmath>
#include <unordered_map>

#include "engine/CompareOperators.h"
#include "engine/NumberText.h"
#include "engine/SizeUnits.h"
#include "engine/TextHelpers.h"

namespace fscope {

namespace {

// The boxes offer KB, MB and GB only; anything else reads as their first unit, KB.
double UnitDivisor(const std::string& unit) { return BytesPerSizeUnit(unit).value_or(1024.0); }

// The box offers the five operators only; anything else reads as its first, "=".
TCompareOp CompareOf(const std::string& op) { return CompareOpOf(op).value_or(TCompareOp::Equal); }

// Keeps only the whole part of the stamp, so 45000.75 and 45000.1 both give 45000 and compare as
// the same day.
double DayOf(TDateTime value) { return std::floor(value); }

}  // namespace

struct TViewerFilter::TState {
    std::optional<TFileMask> name;
    std::string typeText;  // upper-cased; empty: any type
    std::string path;      // upper-cased; empty: any folder
    TSizeRule sizeRule = TSizeRule::All;
    // Bytes per unit of the size boxes. low and high stay in the typed unit, so each file's FSize
    // is divided by this instead of the bounds being multiplied. Compare uses low only.
    double divisor = 1024, low = 0, high = 0;
    TCompareOp compare = TCompareOp::Equal;
    TDateRule dateRule = TDateRule::All;
    double firstDay = 0, lastDay = 0;
    bool anyAttributes = true;
    uint32_t attributes = 0;
    size_t top = 0;  // 0: no cut
    // Whether each folder's path passes the path test: paths are built once per folder.
    mutable std::unordered_map<const TFoldInfo*, bool> folderPasses;
};

TViewerFilter::TViewerFilter() : state_(std::make_unique<TState>()) {}
TViewerFilter::TViewerFilter(TViewerFilter&&) noexcept = default;
TViewerFilter& TViewerFilter::operator=(TViewerFilter&&) noexcept = default;
TViewerFilter::~TViewerFilter() = default;

std::variant<TViewerFilter, TFilterProblem> TViewerFilter::Make(const TViewerFilterInput& input) {
    TViewerFilter filter;
    TState& s = *filter.state_;
    s.sizeRule = input.sizeRule;
    // Reads one size box into `value`. A box of blanks gives the missing message, and text that is
    // not a decimal gives a message quoting the text as typed.
    const auto sizeOf = [](const std::string& text, TFilterField field,
                           double& value) -> std::optional<TFilterProblem> {
        if (TrimBlanks(text).empty()) return TFilterProblem{field, kSizeMissingMessage};
        const std::optional<double> number = ParseDecimal(text);
        if (!number) return TFilterProblem{field, "The size \"" + text + "\" is not a number !"};
        value = *number;
        return std::nullopt;
    };
    // Only the chosen rule's boxes are read, so bad text in the other rule's boxes refuses
    // nothing.
    if (input.sizeRule == TSizeRule::Between) {
        s.divisor = UnitDivisor(input.betweenUnit);
        if (auto problem = sizeOf(input.sizeFrom, TFilterField::SizeFrom, s.low)) return *problem;
        if (auto problem = sizeOf(input.sizeTo, TFilterField::SizeTo, s.high)) return *problem;
    } else if (input.sizeRule == TSizeRule::Compare) {
        s.divisor = UnitDivisor(input.compareUnit);
        s.compare = CompareOf(input.sizeOperator);
        if (auto problem = sizeOf(input.size, TFilterField::Size, s.low)) return *problem;
    }
    const std::string_view name = TrimBlanks(input.name);
    if (!name.empty()) {
        try {
            // The matcher gets the untrimmed text; the trim only decides whether a pattern was
            // given.
            s.name.emplace(input.name);
        } catch (const EMaskError& error) {
            return TFilterProblem{
                TFilterField::Name,
                std::string("The file name pattern is not valid: ") + error.what()};
        }
    }
    const std::string_view top = TrimBlanks(input.top);
    if (!top.empty()) {
        const std::optional<long long> count = ParseWholeNumber(top);
        if (!count)
            return TFilterProblem{TFilterField::Top, "Top Files must be a whole number of files !"};
        // Zero or a negative count means no cut, like a blank box: "-5" gives top 0 and every row
        // shows.
        s.top = *count > 0 ? static_cast<size_t>(*count) : 0;
    }
    if (!TrimBlanks(input.type).empty()) s.typeText = UpperAscii(input.type);
    if (!TrimBlanks(input.path).empty()) s.path = UpperAscii(input.path);
    s.dateRule = input.dateRule;
    s.firstDay = DayOf(input.dateFrom);
    s.lastDay = DayOf(input.dateTo);
    s.anyAttributes = input.anyAttributes;
    s.attributes = input.attributes;
    return filter;
}

bool TViewerFilter::Passes(const TFoldInfo& file, const TFolioscope& report) const {
    const TState& s = *state_;
    if (s.name && !s.name->Matches(file.FName.view())) return false;
    if (!s.path.empty()) {
        // emplace stores false only for a folder not met before. `added` then says the test must
        // run now, and later files of the same folder reuse the stored answer. The key is FParent,
        // which is why one filter serves one report.
        const auto [known, added] = s.folderPasses.emplace(file.FParent, false);
        if (added) {
            const std::string folder = report.GetItemPath(&file);
            // A prefix test that ignores ASCII case: the first path.size() characters of the item
            // path must equal the upper-cased box text. A path shorter than the box text is kept
            // whole by substr and so cannot be equal.
            known->second = UpperAscii(std::string_view(folder).substr(0, s.path.size())) == s.path;
        }
        if (!known->second) return false;
    }
    if (s.sizeRule != TSizeRule::All) {
        // Sizes compare in the chosen unit: with KB, a 3072-byte file is 3.0 and passes Between 2
        // and 3, both bounds included.
        const double size = file.FSize / s.divisor;
        if (s.sizeRule == TSizeRule::Between ? !(s.low <= size && size <= s.high)
                                             : !Holds(s.compare, size, s.low))
            return false;
    }
    if (s.dateRule != TDateRule::All) {
        const TDateTime stamp = s.dateRule == TDateRule::Modified   ? file.FModified
                                : s.dateRule == TDateRule::Accessed ? file.FAccessed
                                                                    : file.FCreated;
        const double day = DayOf(stamp);
        if (day < s.firstDay || day > s.lastDay) return false;
    }
    // Every checked attribute bit must be set in FAttr, and other set bits do not matter.
    if (!s.anyAttributes && (file.FAttr & s.attributes) != s.attributes) return false;
    if (!s.typeText.empty()) {
        // Both sides without surrounding blanks: the chooser offers trimmed names.
        const std::string entry = ";" + UpperAscii(TrimBlanks(file.FTypeName())) + ";";
        if (s.typeText.find(entry) == std::string::npos) return false;
    }
    return true;
}

size_t TViewerFilter::ShownCount(size_t filteredCount) const {
    const size_t top = state_->top;
    // For example, top 50 of 30 filtered rows shows 30, and top 0 shows all of them.
    return top > 0 && top < filteredCount ? top : filteredCount;
}

std::vector<TFoldInfo*> FilterFiles(const std::vector<TFoldInfo*>& files, const TFolioscope& report,
                                    const TViewerFilter& filter) {
    std::vector<TFoldInfo*> passed;
    for (TFoldInfo* file : files)
        if (filter.Passes(*file, report)) passed.push_back(file);
    return passed;
}

std::vector<std::string> DistinctTypeNames(const std::vector<TFoldInfo*>& files) {
    std::vector<std::string> names;
    std::unordered_map<uint32_t, bool> seenIds;
    std::unordered_map<std::string, bool> seenNames;
    for (const TFoldInfo* file : files) {
        // A name is read once per type id. Different ids whose trimmed names are equal still give
        // one entry.
        if (!seenIds.emplace(file->FTypeId, true).second) continue;
        std::string name(TrimBlanks(file->FTypeName()));
        if (seenNames.emplace(name, true).second) names.push_back(std::move(name));
    }
    return names;
}

std::string TypeFilterText(const std::vector<std::string>& names) {
    std::string text;
    // Each name gets its own pair of semicolons, the form Passes searches for.
    for (const std::string& name : names) text += ";" + name + ";";
    return text;
}

}  // namespace fscope
