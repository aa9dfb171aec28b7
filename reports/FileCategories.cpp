/*
 * Tests each file against the category rules, each built once from the settings. TOldFileTest
 * turns its limit into milliseconds at construction, and IsOld compares a rounded age against it.
 * InInternetCache tidies the cache path, then tests whole folder names as a prefix. TTypeMatcher
 * splits one type's masks into an extension set and a mask list. TCustTypeMatchers keeps all types
 * in list order: an extension map finds the first type by extension, then only earlier types with
 * other masks are tried. The result is the same as testing every type in order.
 */
#include "reports/FileCategories.h"

#include <cmath>
#include <ctime>

#include "common/OptionsForm.h"
#include "engine/NumberText.h"
#include "engine/SizeUnits.h"
#include "platform/Utf8.h"

namespace fscope {

TDateTime CurrentDateTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return FileTimeToDateTime(ts.tv_sec, static_cast<uint32_t>(ts.tv_nsec));
}

double BigFileThreshold(std::string_view bigFileSize, std::string_view bigFileUnit) {
    constexpr double kDefault = 1048576.0;
    const std::optional<double> size = ParseDecimal(bigFileSize);
    // A missing number falls back to the default. Otherwise the number is scaled by the byte count
    // BytesPerSizeUnit gives for the unit.
    return size ? *size * *BytesPerSizeUnit(BigFileUnitOf(bigFileUnit)) : kDefault;
}

TOldFileTest::TOldFileTest(std::string_view dateType, std::string_view time, std::string_view unit,
                           TDateTime now)
    : accessed_(dateType == "Accessed"), now_(now) {
    // A unit of 0 days leaves the test inactive.
    double unitDays = 0;
    if (unit == "Days")
        unitDays = 1;
    else if (unit == "Months")
        unitDays = 30;
    else if (unit == "Years")
        unitDays = 365;
    const std::optional<long long> limit = ParseWholeNumber(time);
    active_ = unitDays > 0 && limit.has_value();
    // Example: time "3", unit "Months" gives 3 x 30 x 86,400,000 = 7,776,000,000 ms.
    if (active_) limitMs_ = static_cast<double>(*limit) * unitDays * 86400000.0;
}

bool TOldFileTest::IsOld(const TFoldInfo& file) const {
    if (!active_) return false;
    const TDateTime stamp = accessed_ ? file.FAccessed : file.FModified;
    if (stamp == kInvalidDateTime) return false;
    // Whole milliseconds, so an age of exactly the limit is never taken for a hair more.
    const double ageMs = std::round((now_ - stamp) * 86400000.0);
    return ageMs > limitMs_;
}

bool InInternetCache(std::string_view folderPath, std::string_view cachePath) {
    // The path is clean when it has no doubled '/' and no final '/'. Only clean paths take the
    // prefix test below.
    const bool clean = cachePath.find("//") == std::string_view::npos &&
                       (cachePath.empty() || cachePath.back() != '/');
    if (!clean) {
        // The cache path as folder paths are written: single '/', none at the end.
        std::string cache;
        for (const char c : cachePath)
            if (c != '/' || cache.empty() || cache.back() != '/') cache.push_back(c);
        while (!cache.empty() && cache.back() == '/') cache.pop_back();
        // Example: "/x//cache/" becomes "/x/cache" and recurses once, now clean. A path of only
        // slashes becomes empty and covers nothing.
        return !cache.empty() && InInternetCache(folderPath, cache);
    }
    if (cachePath.empty()) return false;
    // Example with cache "/x/cache": "/x/cache/" and "/x/cache/sub/" pass, since the next byte is
    // '/'. "/x/cache2/" fails on the '2'.
    return folderPath.size() > cachePath.size() && folderPath.starts_with(cachePath) &&
           folderPath[cachePath.size()] == '/';
}

namespace {
// "*.ext" with no further wildcard, set or dot: equal to comparing the name's extension.
bool IsPlainExtensionMask(std::string_view mask) {
    if (mask.size() < 2 || mask[0] != '*' || mask[1] != '.') return false;
    // Example: "*.log" is plain. "*.tar.gz" and "*.*" are not, because a dot or wildcard follows.
    return mask.substr(2).find_first_of("*?[.") == std::string_view::npos;
}
}  // namespace

TTypeMatcher::TTypeMatcher(std::string_view maskText) {
    std::vector<std::string> others;
    for (const std::string& mask : SplitText(maskText, " ")) {
        // Runs of spaces give empty pieces, which are skipped.
        if (mask.empty()) continue;
        // substr(1) keeps the dot: "*.LOG" is stored as the folded ".LOG".
        if (IsPlainExtensionMask(mask))
            extensions_.insert(FoldCaseText(std::string_view(mask).substr(1)));
        else
            others.push_back(mask);
    }
    others_ = TMaskList(others);
}

namespace {
// The file's extension case-folded, as the masks' extensions are ("" when it has none).
std::string FoldedExtOf(const TFoldInfo& file) {
    return FoldCaseText(ExtOfName(file.FName.view()));
}
}  // namespace

bool TTypeMatcher::OtherMasksMatch(std::string_view name) const {
    return !others_.Empty() && others_.MatchesLenient(name);
}

bool TTypeMatcher::OtherMasksMatch(std::string_view name, bool nameIsUtf8) const {
    return !others_.Empty() && others_.MatchesLenient(name, nameIsUtf8);
}

bool TTypeMatcher::Matches(const TFoldInfo& file) const {
    if (!extensions_.empty()) {
        const std::string ext = FoldedExtOf(file);
        // A name without an extension skips the lookup and goes on to the other masks.
        if (!ext.empty() && extensions_.contains(ext)) return true;
    }
    return OtherMasksMatch(file.FName.view());
}

std::vector<TNamedMasks> NamedMasksOf(const TCustTypeList& custTypes) {
    std::vector<TNamedMasks> types;
    types.reserve(custTypes.size());
    for (const TCustTypeInfo& t : custTypes) types.push_back({t.FName, t.FMasks});
    return types;
}

TCustTypeMatchers::TCustTypeMatchers(const std::vector<TNamedMasks>& types) {
    types_.reserve(types.size());
    for (const TNamedMasks& t : types) {
        // The index is the position the new type is about to take.
        const size_t index = types_.size();
        types_.emplace_back(t.name, TTypeMatcher(t.masks));
        const TTypeMatcher& matcher = types_.back().second;
        // emplace leaves an existing key unchanged, so the earliest type listing an extension
        // keeps it.
        for (const std::string& ext : matcher.Extensions()) firstByExt_.emplace(ext, index);
    }
    for (size_t i = 0; i < types_.size(); ++i)
        if (types_[i].second.HasOtherMasks()) withOtherMasks_.push_back(i);
}

size_t TCustTypeMatchers::FirstByExtension(std::string_view foldedExt) const {
    // types_.size() stands for no type.
    if (foldedExt.empty()) return types_.size();
    auto it = firstByExt_.find(foldedExt);
    return it != firstByExt_.end() ? it->second : types_.size();
}

size_t TCustTypeMatchers::FirstMatching(std::string_view name, size_t byExtension) const {
    // A type before the extension's one may still match through its other masks.
    if (withOtherMasks_.empty() || withOtherMasks_.front() >= byExtension) return byExtension;
    // UTF-8 validity is checked once per name, not once per type.
    const bool utf8 = IsValidUtf8(name);
    // Example: type 0 has mask "data*" and type 1 has "*.log". For "data.log", byExtension is 1,
    // type 0 is tried first and matches, so the result is 0.
    for (size_t i : withOtherMasks_) {
        if (i >= byExtension) break;
        if (types_[i].second.OtherMasksMatch(name, utf8)) return i;
    }
    return byExtension;
}

const std::string* TCustTypeMatchers::FirstMatch(const TFoldInfo& file) const {
    // With no "*.ext" masks in any type, the extension is never folded.
    const size_t byExtension =
        firstByExt_.empty() ? types_.size() : FirstByExtension(FoldedExtOf(file));
    const size_t first = FirstMatching(file.FName.view(), byExtension);
    // The pointer refers into types_ and stays valid only while this object lives.
    return first < types_.size() ? &types_[first].first : nullptr;
}

}  // namespace fscope
