#include "viewer/ViewOrder.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/TextHelpers.h"
#include "reports/Compare.h"
#include "viewer/FullPathOrder.h"

namespace fscope {

namespace {

bool IsPathColumn(int column) { return column == 1 || column == 9; }

std::string PathKey(const TFoldInfo& file, const TFolioscope& report, int column) {
    return column == 1 ? report.GetItemPath(&file) : UpperAscii(report.FullPathOf(&file));
}

int CompareKeys(const TFoldInfo& a, const TFoldInfo& b, int column) {
    switch (column) {
        case 0:
            return CompareUpper(a.FName.view(), b.FName.view());
        case 2:
            return CompareUpper(a.FExt(), b.FExt());
        case 3:
            return CompareNumbers(a.FSize, b.FSize);
        case 4:
            return CompareNumbers(a.AllocSize(), b.AllocSize());
        case 5:
            return CompareDates(a.FModified, b.FModified);
        case 6:
            return CompareNumbers(static_cast<uint32_t>(a.FAttr), static_cast<uint32_t>(b.FAttr));
        case 7:
            return CompareDates(a.FCreated, b.FCreated);
        case 8:
            return CompareDates(a.FAccessed, b.FAccessed);
    }
    return 0;
}

// The value the numeric and date columns (3 to 8) order by, as CompareKeys reads it.
double NumericKey(const TFoldInfo& file, int column) {
    switch (column) {
        case 3:
            return file.FSize;
        case 4:
            return file.AllocSize();
        case 5:
            return file.FModified;
        case 6:
            return static_cast<double>(file.FAttr);
        case 7:
            return file.FCreated;
        case 8:
            return file.FAccessed;
    }
    return 0;
}

int ComparePathKeys(const std::string& a, const std::string& b, int column) {
    return column == 1 ? CompareUpper(a, b) : CompareBytes(a, b);
}

}  // namespace

int CompareViewItems(const TFoldInfo& a, const TFoldInfo& b, const TFolioscope& report, int column,
                     int order) {
    const int c = IsPathColumn(column) ? ComparePathKeys(PathKey(a, report, column),
                                                         PathKey(b, report, column), column)
                                       : CompareKeys(a, b, column);
    return order == 1 ? -c : c;
}

void SortViewItems(std::vector<TFoldInfo*>& files, const TFolioscope& report, int column,
                   int order) {
    const int sign = order == 1 ? -1 : 1;
    // Stable merge sorts: equal keys may come out in any order, and a comparator with the 1 ms
    // tolerance (not a strict weak order) cannot make them run out of bounds.
    if (column == 0 || column == 2) {
        // By name or extension: a prefix beside each pointer spares most reads of the texts.
        const auto text = [column](const TFoldInfo* f) {
            return column == 0 ? f->FName.view() : f->FExt();
        };
        std::vector<std::pair<TNameKey, TFoldInfo*>> keyed;
        keyed.reserve(files.size());
        for (TFoldInfo* f : files) keyed.emplace_back(UpperNameKey(text(f)), f);
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            return sign * CompareKeyedNames(
                              a.first, b.first, [&] { return text(a.second); },
                              [&] { return text(b.second); }) <
                   0;
        });
        for (size_t i = 0; i < files.size(); ++i) files[i] = keyed[i].second;
        return;
    }
    if (column == 1) {
        // By folder path: one path per folder, the folders ranked once by their paths, then the
        // files ordered by their folder's rank (the key is the folder path alone).
        std::unordered_map<const TFoldInfo*, size_t> rankOf;
        std::vector<std::pair<std::string, const TFoldInfo*>> folders;
        for (const TFoldInfo* f : files) {
            const TFoldInfo* parent = f->FParent;
            if (rankOf.emplace(parent, 0).second)
                folders.emplace_back(report.GetItemPath(f), parent);
        }
        std::stable_sort(folders.begin(), folders.end(), [&](const auto& a, const auto& b) {
            return sign * CompareUpper(a.first, b.first) < 0;
        });
        // Folders whose paths compare equal share a rank, as their files compare equal.
        size_t rank = 0;
        for (size_t i = 0; i < folders.size(); ++i) {
            if (i > 0 && CompareUpper(folders[i - 1].first, folders[i].first) != 0) ++rank;
            rankOf[folders[i].second] = rank;
        }
        std::vector<std::pair<size_t, TFoldInfo*>> keyed;
        keyed.reserve(files.size());
        for (TFoldInfo* f : files) {
            const TFoldInfo* parent = f->FParent;
            keyed.emplace_back(rankOf[parent], f);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < files.size(); ++i) files[i] = keyed[i].second;
        return;
    }
    if (column == 9) {
        SortByUpperFullPath(files, report, sign);
        return;
    }
    if (column >= 3 && column <= 8) {
        // Numbers and dates: the value beside each pointer, so the sort reads no node again.
        std::vector<std::pair<double, TFoldInfo*>> keyed;
        keyed.reserve(files.size());
        for (TFoldInfo* f : files) keyed.emplace_back(NumericKey(*f, column), f);
        const bool dates = column == 5 || column == 7 || column == 8;
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            const int c = dates ? CompareDates(a.first, b.first) : CompareNumbers(a.first, b.first);
            return sign * c < 0;
        });
        for (size_t i = 0; i < files.size(); ++i) files[i] = keyed[i].second;
        return;
    }
    std::stable_sort(files.begin(), files.end(), [&](const TFoldInfo* a, const TFoldInfo* b) {
        return sign * CompareKeys(*a, *b, column) < 0;
    });
}

}  // namespace fscope
