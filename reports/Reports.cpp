/*
 * Builds, sorts and refreshes the report lists held by TReports. Each Load call walks the files of
 * the current scope through a Collect walker, which adds every file to its buckets; it then sorts
 * the records by the column saved in the options and tells the view how many rows to show. A done
 * flag kept in the options for each kind lets a later load skip the walk and only re-sort. Reset
 * clears those flags and empties the views before the records are freed. ColumnClick updates the
 * saved sort column and then reloads or re-sorts.
 */
#include "reports/Reports.h"

#include <algorithm>
#include <array>

#include "common/SystemHelpers.h"
#include "reports/Buckets.h"
#include "reports/FileCategories.h"
#include "reports/FolderTotals.h"
#include "reports/ReportColumns.h"

namespace fscope {

// ---- environment ------------------------------------------------------------------------

TReportEnvironment SystemReportEnvironment() {
    // Each hook is a callable; the constructor takes from this set only the hooks a caller left
    // empty.
    TReportEnvironment env;
    env.now = CurrentDateTime;
    env.newOwnerLookup = NewSystemOwnerLookup;
    env.internetCachePath = [] { return GetSpecialFolderPath(CSIDL_INTERNET_CACHE); };
    env.typeInfo = [](std::string_view ext) { return ShellTypeInfo(ext); };
    return env;
}

// ---- the collection -----------------------------------------------------------------------

namespace {

// Sorts a report's records by the column of `state` as the report's column table orders it; a
// column the table does not have leaves the order as it is. A stable merge sort: any order of
// equal keys is allowed, and unlike an introsort it stays within bounds when a comparator is not
// a strict weak order (the 1 ms date tolerance).
template <class Items>
void SortRecords(Items& items, TReportKind kind, TSortState state) {
    const std::span<const TReportColumn> columns = ReportColumns(kind);
    if (state.column < 0 || static_cast<size_t>(state.column) >= columns.size()) return;
    const auto compare = columns[static_cast<size_t>(state.column)].field.compare;
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        // RowOf builds a row view for each comparison; Directed applies the saved direction to the
        // ascending result, and `< 0` turns it into the less-than that stable_sort needs.
        return state.Directed(compare(RowOf(*a), RowOf(*b))) < 0;
    });
}

}  // namespace

TReports::TReports(TOptions& options, const TCustTypeList& custTypes, TReportEnvironment env)
    : options_(options), custTypes_(custTypes), env_(std::move(env)) {
    // Missing hooks are filled one at a time, so a caller can supply just the clock and keep the
    // system owner lookup.
    const TReportEnvironment system = SystemReportEnvironment();
    if (!env_.now) env_.now = system.now;
    if (!env_.newOwnerLookup) env_.newOwnerLookup = system.newOwnerLookup;
    if (!env_.internetCachePath) env_.internetCachePath = system.internetCachePath;
    if (!env_.typeInfo) env_.typeInfo = system.typeInfo;
    // Every construction resets the attribute, size, date, time and owner reports to column 0;
    // only the attribute report gets direction 1, the others 0. File types, Sp and all-folders
    // keep their saved settings.
    options_.AttrSort = 0;
    options_.AttrSortOrder = 1;
    options_.SizeSort = options_.DateSort = options_.TimeSort = options_.OwnerSort = 0;
    options_.SizeSortOrder = options_.DateSortOrder = options_.TimeSortOrder = 0;
    options_.OwnerSortOrder = 0;
}

TDateTime TReports::Now() const { return env_.now(); }

void TReports::Refill(TReportKind kind, size_t count) const {
    if (IReportView* view = View(kind)) view->Refill(count);
}

// Returns a reference into the options, so MarkDone and the loaders set the flag in place;
// AllFolders and any unlisted value map to AllFoldDone.
bool& TReports::DoneFlag(TReportKind kind) {
    switch (kind) {
        case TReportKind::FileTypes:
            return options_.TypesDone;
        case TReportKind::Attr:
            return options_.AttrDone;
        case TReportKind::Size:
            return options_.SizeDone;
        case TReportKind::Date:
            return options_.DateDone;
        case TReportKind::Time:
            return options_.TimeDone;
        case TReportKind::Owner:
            return options_.OwnerDone;
        case TReportKind::Sp:
            return options_.SpDone;
        case TReportKind::AllFolders:
            break;
    }
    return options_.AllFoldDone;
}

void TReports::MarkDone(TReportKind kind) { DoneFlag(kind) = true; }

size_t TReports::RowCount(TReportKind kind) const {
    switch (kind) {
        case TReportKind::FileTypes:
            return typeRows_.size();
        case TReportKind::Attr:
            return attrList_.size();
        case TReportKind::Size:
            return sizeList_.size();
        case TReportKind::Date:
            return dateList_.size();
        case TReportKind::Time:
            return timeList_.size();
        case TReportKind::Owner:
            return ownerList_.size();
        case TReportKind::Sp:
            return spList_.size();
        case TReportKind::AllFolders:
            break;
    }
    return allFoldList_.size();
}

void TReports::Reset() {
    // Clearing the done flags makes the next load of each kind walk the tree again.
    for (int k = 0; k < kReportKindCount; ++k) DoneFlag(static_cast<TReportKind>(k)) = false;
    // The views first: they must not draw records that are about to be freed.
    for (int k = 0; k < kReportKindCount; ++k) Refill(static_cast<TReportKind>(k), 0);
    // typeRows_ only borrows pointers, either into extList_ or into the scan's FExtList, so
    // clearing it frees nothing.
    typeRows_.clear();
    extList_.Clear();
    attrList_.Clear();
    sizeList_.Clear();
    dateList_.Clear();
    timeList_.Clear();
    ownerList_.Clear();
    spList_.Clear();
    allFoldList_.Clear();
}

namespace {

// Where the settings record keeps a report's sort column and direction.
struct TSortFields {
    int32_t TOptions::*column;
    int32_t TOptions::*order;
};

// The table is indexed by the enum value, so its order must match TReportKind and `kind` must be
// below kReportKindCount.
TSortFields SortFieldsOf(TReportKind kind) {
    static constexpr std::array<TSortFields, kReportKindCount> kFields{{
        {&TOptions::LVSort2, &TOptions::LVSortOrder2},      // FileTypes
        {&TOptions::AttrSort, &TOptions::AttrSortOrder},    // Attr
        {&TOptions::SizeSort, &TOptions::SizeSortOrder},    // Size
        {&TOptions::DateSort, &TOptions::DateSortOrder},    // Date
        {&TOptions::TimeSort, &TOptions::TimeSortOrder},    // Time
        {&TOptions::OwnerSort, &TOptions::OwnerSortOrder},  // Owner
        {&TOptions::LVSort8, &TOptions::LVSortOrder8},      // Sp
        {&TOptions::LVSort9, &TOptions::LVSortOrder9},      // AllFolders
    }};
    return kFields[static_cast<size_t>(kind)];
}

}  // namespace

TSortState TReports::SortState(TReportKind kind) const {
    const TSortFields fields = SortFieldsOf(kind);
    return {options_.*fields.column, options_.*fields.order};
}

template <class List, class Walk>
void TReports::LoadBucketReport(TReportKind kind, List& list, std::string_view waitMessage,
                                bool sort, Walk&& walk) {
    // The wait indicator wraps the whole call, even when the report is done and the call only
    // sorts.
    IReportView* view = View(kind);
    if (view) view->BeginWait(waitMessage);
    bool& done = DoneFlag(kind);
    // A report already done keeps its records and skips the walk, so a column click only re-sorts
    // them.
    if (!done) {
        if (view) view->Refill(0);  // its rows point into the list about to be rebuilt
        list.Clear();
        walk();
    }
    if (sort) SortRecords(list.items(), kind, SortState(kind));
    if (view) {
        view->Refill(list.size());
        view->EndWait();
    }
    // An empty result leaves the flag false; a scope without files is therefore walked again on
    // every call.
    if (!list.empty()) done = true;
}

void TReports::LoadAttrReport(bool sort) {
    // The wait message is empty here; of the bucket loads, only the owner and Sp loads pass
    // kReportWaitMessage.
    LoadBucketReport(TReportKind::Attr, attrList_, {}, sort, [&] { CollectAttr(scope_); });
}

void TReports::LoadSizeReport(bool sort) {
    LoadBucketReport(TReportKind::Size, sizeList_, {}, sort, [&] { CollectSize(scope_); });
}

// `basis` goes to StampOf for every file the walk meets.
void TReports::LoadDateReport(int basis, bool sort) {
    LoadBucketReport(TReportKind::Date, dateList_, {}, sort, [&] { CollectDate(scope_, basis); });
}

void TReports::LoadTimeReport(int basis, bool sort) {
    LoadBucketReport(TReportKind::Time, timeList_, {}, sort, [&] { CollectTime(scope_, basis); });
}

void TReports::LoadOwnerReport(bool sort) {
    LoadBucketReport(TReportKind::Owner, ownerList_, kReportWaitMessage, sort,
                     [&] { CollectOwner(scope_); });
}

void TReports::LoadSpReport(bool sort) {
    LoadBucketReport(TReportKind::Sp, spList_, kReportWaitMessage, sort,
                     [&] { CollectSp(scope_); });
}

void TReports::LoadFileTypesReport(bool sort) {
    // Unlike the bucket loads, a done file types report returns without re-sorting; SortFileTypes
    // does the re-sort instead.
    if (options_.TypesDone) return;
    IReportView* view = View(TReportKind::FileTypes);
    if (view) {
        view->BeginWait(kReportWaitMessage);
        view->Refill(0);
    }
    typeRows_.clear();
    // At a scan root the rows borrow the scan's own FExtList without a walk. Deeper scopes rebuild
    // extList_ from the subtree, and ExtFromSubtree records which source the rows came from.
    if (scope_.AtScanRoot()) {
        options_.ExtFromSubtree = false;
        for (const auto& info : scope_.report->FExtList) typeRows_.push_back(info.get());
    } else {
        options_.ExtFromSubtree = true;
        extList_.Clear();
        CollectExt(scope_);
        for (const auto& info : extList_) typeRows_.push_back(info.get());
    }
    // With no rows, the view stays refilled to 0 and TypesDone stays false, so the next call
    // collects again.
    if (typeRows_.empty()) {
        if (view) view->EndWait();
        return;
    }
    if (view) view->EndWait();
    if (sort) SortRecords(typeRows_, TReportKind::FileTypes, SortState(TReportKind::FileTypes));
    if (view) view->Refill(typeRows_.size());
    options_.TypesDone = true;
}

void TReports::SortFileTypes() {
    SortRecords(typeRows_, TReportKind::FileTypes, SortState(TReportKind::FileTypes));
    Refill(TReportKind::FileTypes, typeRows_.size());
}

// `kind` is the filter handed to CollectAllFolders, not a TReportKind.
void TReports::LoadAllFoldersReport(int kind) {
    if (options_.AllFoldDone) return;
    IReportView* view = View(TReportKind::AllFolders);
    if (view) {
        view->BeginWait(kReportWaitMessage);
        view->Refill(0);
    }
    allFoldList_.Clear();
    CollectAllFolders(kind, scope_);
    if (view) {
        // An empty result leaves the view at the 0 rows set above.
        if (!allFoldList_.empty()) view->Refill(allFoldList_.size());
        view->EndWait();
    }
}

void TReports::SortAllFolders() {
    SortRecords(allFoldList_.items(), TReportKind::AllFolders, SortState(TReportKind::AllFolders));
    Refill(TReportKind::AllFolders, allFoldList_.size());
}

void TReports::ColumnClick(TReportKind kind, int column, int basis) {
    // While a scan or an update runs the lists may be rebuilt under the click.
    if ((jobRunning_ && jobRunning_()) || RowCount(kind) == 0) return;
    const TSortFields fields = SortFieldsOf(kind);
    // ClickColumn updates the saved column and direction in place through the member pointers, and
    // the loads below read them back through SortState.
    ClickColumn(options_.*fields.column, options_.*fields.order, column);
    switch (kind) {
        case TReportKind::FileTypes:
            return SortFileTypes();
        case TReportKind::Attr:
            return LoadAttrReport(true);
        case TReportKind::Size:
            return LoadSizeReport(true);
        case TReportKind::Date:
            // The caller's basis matters only if the report is not yet done and has to be rebuilt.
            return LoadDateReport(basis, true);
        case TReportKind::Time:
            return LoadTimeReport(basis, true);
        case TReportKind::Owner:
            return LoadOwnerReport(true);
        case TReportKind::Sp:
            return LoadSpReport(true);
        case TReportKind::AllFolders:
            return SortAllFolders();
    }
}

// ---- walkers ------------------------------------------------------------------------------

void TReports::CollectExt(const TReportScope& scope) {
    ForEachFile(scope, [&](const TFoldInfo* file) {
        const std::string_view ext = file->FExt();
        TExtInfo* info = extList_.Find(ext);
        if (!info) {
            auto created = std::make_unique<TExtInfo>();
            // The service is asked once per extension: it answers the same for every file.
            created->FExt = std::string(ext);
            // Adding 32 maps the ASCII letters 'A' to 'Z' onto 'a' to 'z'; every other byte,
            // non-ASCII ones included, stays as it is.
            for (char& c : created->FExt)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            // The image index of the first file met with this extension stands for the whole type.
            created->FImageIndex = file->FImageIndex();
            created->FTypeId = InternType(env_.typeInfo(ext).typeName, created->FImageIndex);
            info = extList_.Append(std::move(created));
        }
        info->FCount += 1;
        info->FSize += file->CountedSize();
        info->FAllocSize += file->CountedAlloc();
    });
}

void TReports::CollectAttr(const TReportScope& scope) {
    ForEachFile(scope, [&](const TFoldInfo* file) {
        // A file can fall into several attribute buckets: bit i of the mask selects
        // kAttrBuckets[i], so mask 0b101 adds the file to buckets 0 and 2.
        const uint32_t buckets = AttrBucketsOf(file->FAttr);
        for (int i = 0; i < kAttrBucketCount; ++i)
            if (buckets & (1u << i)) AddToBucket(attrList_, kAttrBuckets[i].label, *file);
    });
}

void TReports::CollectSize(const TReportScope& scope) {
    ForEachFile(scope, [&](const TFoldInfo* file) {
        // Each file goes into exactly one size bucket, and the bucket index also becomes the
        // record's order.
        const int bucket = SizeBucketOf(file->FSize);
        AddToBucket(sizeList_, kSizeLabels[bucket], *file, bucket);
    });
}

void TReports::CollectDate(const TReportScope& scope, int basis) {
    // The ranges are built once from a single Now() reading, so every file is judged against the
    // same moment.
    const TDateRanges ranges(Now());
    ForEachFile(scope, [&](const TFoldInfo* file) {
        // Several bits may be set, so one file can count in several date rows.
        const uint32_t buckets = ranges.BucketsOf(StampOf(*file, basis));
        for (int i = 0; i < kDateBucketCount; ++i)
            if (buckets & (1u << i)) AddToBucket(dateList_, kDateLabels[i], *file, i);
    });
}

void TReports::CollectTime(const TReportScope& scope, int basis) {
    ForEachFile(scope, [&](const TFoldInfo* file) {
        const int bucket = HourBucketOf(StampOf(*file, basis));
        // A file whose stamp gives no hour bucket is left out of the hour report.
        if (bucket == kNoHourBucket) return;
        AddToBucket(timeList_, kHourLabels[bucket], *file, bucket);
    });
}

void TReports::CollectOwner(const TReportScope& scope) {
    // Consecutive files mostly share an owner: reuse the interned id of the previous answer.
    std::optional<TOwnerRecord> last;
    // lastId is read only after `last` is set, and from then on it holds that answer's interned
    // id.
    uint32_t lastId = 0;
    std::string path;
    const TOwnerLookup ownerOf = env_.newOwnerLookup();
    ForEachFileWithPath(scope, [&](TFoldInfo* file, const std::string& folderPath) {
        // The full path is rebuilt in one reused buffer for each file, because the owner lookup
        // takes a path.
        path.assign(folderPath);
        path += file->FName.view();
        const uint32_t uid = file->FUid();  // kept with the owner, for the next owner report
        if (std::optional<TOwnerRecord> found = ownerOf(path, uid)) {
            found->uid = uid;
            // A new id is interned only when the owner, domain or uid differs from the previous
            // answer; 100 files in a row with one owner intern it once.
            if (!last || last->owner != found->owner || last->domain != found->domain ||
                last->uid != uid) {
                lastId = InternOwner(found->owner, found->domain, uid);
                last = std::move(found);
            }
            // When the lookup finds nothing, FOwnerId keeps its earlier value and the file is
            // bucketed under whatever FOwner() gives.
            file->FOwnerId = lastId;
        }
        const std::string& owner = file->FOwner();
        // The first file of an owner sets the row's domain; later files with the same owner name
        // join that row whatever their domain.
        ownerList_.Add(owner, *file, [&](TOwnerInfo& r) {
            r.FOwner = owner;
            r.FDomain = file->FDomain();
        });
    });
}

void TReports::CollectSp(const TReportScope& scope) {
    const std::string cachePath = env_.internetCachePath();
    // The threshold, the old-file test and the matchers are built once, before the walk, and then
    // used for every file.
    const double bigThreshold =
        BigFileThreshold(options_.Reginfo.BigFileSize, options_.Reginfo.BigFileUnit);
    const TOldFileTest oldTest(options_.Reginfo.OldFilesDType, options_.Reginfo.OldFilesTime,
                               options_.Reginfo.OldFilesUnit, Now());
    const TCustTypeMatchers matchers(NamedMasksOf(custTypes_));
    ForEachFileWithPath(scope, [&](const TFoldInfo* file, const std::string& folderPath) {
        // The rows this file went into: a custom type named like one of them (a type called
        // "Big Size Files") counts the file in that row once, not twice.
        std::array<std::string_view, 5> rows;
        size_t rowCount = 0;
        // Each of the five fixed tests below adds at most one label, so rowCount never passes 5.
        const auto add = [&](std::string_view label) {
            AddToBucket(spList_, label, *file);
            rows[rowCount++] = label;
        };
        if (InInternetCache(folderPath, cachePath)) add("Internet Temporary Files");
        if (file->FSize >= bigThreshold) add("Big Size Files");
        if (oldTest.IsOld(*file)) add("Oldest Files");
        if (file->FSize == 0) add("Zero Size Files");
        if (file->FExt().empty()) add("Files without Extension");
        // Only the first matching custom type counts, so a file that matches several types adds to
        // one row.
        const std::string* type = matchers.FirstMatch(*file);
        // The file is checked only against the fixed rows it actually entered: a custom type named
        // like a fixed row that the file did not enter still adds the file to that row.
        if (type &&
            std::find(rows.begin(), rows.begin() + rowCount, *type) == rows.begin() + rowCount)
            AddToBucket(spList_, *type, *file);
    });
}

void TReports::CollectAllFolders(int kind, const TReportScope& scope) {
    // An empty scope adds no rows, so the list stays as Clear left it.
    if (scope.Empty()) return;
    // Pre-order with the folder path built on the way down (no climb per folder).
    WalkTreeWithPath(
        *scope.items, scope.BasePath(),
        [&](TFoldInfo* node, const std::string& path) {
            FolderTotals(node);  // one pass over the first folder's subtree; a no-op below it
            // Filter 1 keeps only folders of size 0, filter 2 only folders with a nonzero size,
            // and any other value keeps every folder.
            const bool qualifies =
                kind == 1 ? node->FSize == 0 : (kind == 2 ? node->FSize != 0 : true);
            if (!qualifies) return;
            auto row = std::make_unique<TAllFoldInfo>();
            row->FName = node->FName.str();
            // The walk builds the folder's own path, ending in '/', so no parents are climbed
            // here.
            row->FPath = path;
            row->FFileCount = node->FileCount();
            row->FFolderCount = node->FolderCount();
            row->FSize = node->FSize;
            // These values are read after FolderTotals has stored them, so each row shows the
            // totals of its whole subtree.
            row->FAllocSize = node->AllocSize();
            row->FModified = node->FModified;
            allFoldList_.Append(std::move(row));
        },
        [](TFoldInfo*, const std::string&) {});
}

}  // namespace fscope
