/*
 * Builds the File Viewer lists. Each public builder turns a report row key, a special key or a
 * folder path into a predicate over file nodes. BuildList or BuildListByPath then walks the source
 * scope with that predicate, keeps the matches in walk order and sorts them by the VSort column
 * and VSortOrder of the options. The special-list and folder-path entry points return a
 * TListOutcome: a message when no report is loaded, nothing for an empty scope. The duplicate
 * lists skip the view sort and keep the order FindDuplicates gives them.
 */
#include "viewer/ListBuilders.h"

#include "common/SystemHelpers.h"
#include "reports/Buckets.h"
#include "reports/Compare.h"
#include "reports/FileCategories.h"
#include "viewer/Duplicates.h"
#include "viewer/ViewOrder.h"

namespace fscope {

namespace {

// Sorting dereferences source.report, so an empty scope must skip it.
void SortForView(TFileList& list, const TReportScope& source, const TOptions& options) {
    if (!source.Empty())
        SortViewItems(list.files, *source.report, options.VSort, options.VSortOrder);
}

// The build sequence: collect the files that pass `pred` in walk order, then order them.
template <class Pred>
TFileList BuildList(const TReportScope& source, std::string title, const TOptions& options,
                    Pred&& pred) {
    // The title is moved in; the file vector starts empty and fills in walk order.
    TFileList list{std::move(title), {}};
    // Every file of the scope is offered to the predicate once.
    ForEachFile(source, [&](TFoldInfo* file) {
        if (pred(*file)) list.files.push_back(file);
    });
    SortForView(list, source, options);
    return list;
}

// As BuildList, for predicates on the folder path of the file (ending in '/').
template <class Pred>
TFileList BuildListByPath(const TReportScope& source, std::string title, const TOptions& options,
                          Pred&& pred) {
    TFileList list{std::move(title), {}};
    // The predicate sees only the folder path, never the node, so all files of one folder are kept
    // or dropped together.
    ForEachFileWithPath(source, [&](TFoldInfo* file, const std::string& folderPath) {
        if (pred(folderPath)) list.files.push_back(file);
    });
    SortForView(list, source, options);
    return list;
}

TFileList MaskList(const TReportScope& source, std::string title, std::string_view masks,
                   const TOptions& options) {
    // The masks are parsed once per list, not once per file.
    const TTypeMatcher matcher(masks);
    return BuildList(source, std::move(title), options,
                     [&](const TFoldInfo& f) { return matcher.Matches(f); });
}

TFileList DuplicateList(const TReportScope& source, std::string title, TDupKind kind) {
    // No SortForView here: FindDuplicates returns each group of equal keys as one adjacent run,
    // and a view sort by another column could scatter a group's members.
    TFileList list{std::move(title), {}};
    ForEachFile(source, [&](TFoldInfo* file) { list.files.push_back(file); });
    // Every file of the scope is handed over; FindDuplicates alone decides which ones stay.
    list.files = FindDuplicates(std::move(list.files), kind);
    return list;
}

}  // namespace

TFileList FilesByExt(const TReportScope& source, std::string_view ext, const TOptions& options) {
    // The comparison ignores ASCII case, so an ext of "TXT" keeps "txt" and "Txt" files as well.
    return BuildList(source, "Files with extension " + std::string(ext), options,
                     [&](const TFoldInfo& f) { return CompareUpper(f.FExt(), ext) == 0; });
}

TFileList FilesByAttr(const TReportScope& source, std::string_view caption,
                      const TOptions& options) {
    // A caption with no bucket gives a negative index; the bucket >= 0 test then rejects every
    // file and keeps the shift below from using a negative count.
    const int bucket = AttrBucketIndex(caption);
    return BuildList(source, std::string(caption), options, [&](const TFoldInfo& f) {
        // The attribute buckets form a bit mask per file; for example, bucket 3 tests bit value 8.
        return bucket >= 0 && (AttrBucketsOf(f.FAttr) & (1u << bucket)) != 0;
    });
}

TFileList FilesBySize(const TReportScope& source, int index, std::string_view caption,
                      const TOptions& options) {
    return BuildList(source, "Files with size between " + std::string(caption), options,
                     [&](const TFoldInfo& f) { return SizeBucketOf(f.FSize) == index; });
}

TFileList FilesByDate(const TReportScope& source, int dateKind, int index, std::string_view caption,
                      const TOptions& options, TDateTime now) {
    static const char* const kPrefixes[] = {"Files Created ", "Files Modified ",
                                            "Files Last Accessed "};
    // A dateKind outside 0..2 falls back to the "Files Created " title only; StampOf still
    // receives the raw dateKind.
    const std::string prefix = kPrefixes[dateKind >= 0 && dateKind <= 2 ? dateKind : 0];
    // The ranges are built once from `now`, so every file is measured against the same instant.
    const TDateRanges ranges(now);
    // An index outside the bucket range yields an empty list and never shifts 1u by an
    // out-of-range count.
    const bool valid = index >= 0 && index < kDateBucketCount;
    return BuildList(source, prefix + std::string(caption), options, [&](const TFoldInfo& f) {
        return valid && (ranges.BucketsOf(StampOf(f, dateKind)) & (1u << index)) != 0;
    });
}

TFileList FilesByTime(const TReportScope& source, int dateKind, int index, std::string_view caption,
                      const TOptions& options) {
    return BuildList(
        source, "Files having file time between " + std::string(caption), options,
        [&](const TFoldInfo& f) { return HourBucketOf(StampOf(f, dateKind)) == index; });
}

TFileList FilesByOwner(const TReportScope& source, std::string_view owner,
                       const TOptions& options) {
    // This is an exact, case-sensitive match against the owner string.
    return BuildList(source, "Files of " + std::string(owner), options,
                     [&](const TFoldInfo& f) { return f.FOwner() == owner; });
}

TListOutcome SpecialFiles(bool reportsLoaded, const TReportScope& source, std::string_view key,
                          const TOptions& options, const TListEnvironment& env) {
    // This check comes before the emptiness test, so a missing report gives the message even when
    // nothing is selected.
    if (!reportsLoaded) return TListOutcome::Message(std::string(kNoReportListMessage));
    if (source.Empty()) return TListOutcome::Nothing();
    const TReginfo& reg = options.Reginfo;
    // Keys are matched exactly; an unknown key falls through every test to Nothing at the end.
    if (key == "JUNK")
        return TListOutcome::Show(MaskList(source, "Junk Files", reg.JunkFiles, options));
    if (key == "TEMP")
        return TListOutcome::Show(MaskList(source, "Temporary Files", reg.TempFiles, options));
    if (key == "COMPRESSED")
        return TListOutcome::Show(MaskList(source, "Compressed Files", reg.CompFiles, options));
    if (key == "IMAGE")
        return TListOutcome::Show(
            MaskList(source, "Image/Graphics Files", reg.ImageFiles, options));
    if (key == "AUD")
        return TListOutcome::Show(
            MaskList(source, "Audio and Music Files", reg.AudioFiles, options));
    if (key == "VID")
        return TListOutcome::Show(MaskList(source, "Video Files", reg.VideoFiles, options));
    if (key == "ZFILES")
        return TListOutcome::Show(BuildList(source, "Zero Size Files", options,
                                            [](const TFoldInfo& f) { return f.FSize == 0; }));
    if (key == "FILESWE")
        return TListOutcome::Show(BuildList(source, "Files without Extension", options,
                                            [](const TFoldInfo& f) { return f.FExt().empty(); }));
    if (key == "ALLFILES")
        return TListOutcome::Show(BuildList(source, "All Files (including subfolders files)",
                                            options, [](const TFoldInfo&) { return true; }));
    if (key == "BIG") {
        // The threshold is computed once from the configured size and unit; a file exactly at the
        // threshold counts as big.
        const double threshold = BigFileThreshold(reg.BigFileSize, reg.BigFileUnit);
        return TListOutcome::Show(
            BuildList(source, "Big Size Files", options,
                      [&](const TFoldInfo& f) { return f.FSize >= threshold; }));
    }
    if (key == "OLD") {
        // When env.now is set, the age test uses that instant instead of the clock, so a caller
        // can fix the moment the list is measured from.
        const TOldFileTest test(reg.OldFilesDType, reg.OldFilesTime, reg.OldFilesUnit,
                                env.now ? env.now() : CurrentDateTime());
        return TListOutcome::Show(BuildList(source, "Oldest Files", options,
                                            [&](const TFoldInfo& f) { return test.IsOld(f); }));
    }
    if (key == "NETTEMP") {
        // The cache path is read once per list, and the predicate compares every folder path
        // against it.
        const std::string cache = env.internetCachePath
                                      ? env.internetCachePath()
                                      : GetSpecialFolderPath(CSIDL_INTERNET_CACHE);
        return TListOutcome::Show(
            BuildListByPath(source, "Internet Temporary Files", options,
                            [&](const std::string& path) { return InInternetCache(path, cache); }));
    }
    // The three duplicate lists take no options, because they keep FindDuplicates' order.
    if (key == "DUPSN")
        return TListOutcome::Show(
            DuplicateList(source, "Duplicate Files (Same Name)", TDupKind::Name));
    if (key == "DUPSS")
        return TListOutcome::Show(
            DuplicateList(source, "Duplicate Files (Same Name & Size)", TDupKind::NameSize));
    if (key == "DUPSD")
        return TListOutcome::Show(
            DuplicateList(source, "Duplicate Files (Same Name & Date)", TDupKind::NameDate));
    return TListOutcome::Nothing();
}

TFileList CustomTypeFiles(const TReportScope& source, std::string_view typeName,
                          std::string_view masks, const TOptions& options) {
    return MaskList(source, std::string(typeName), masks, options);
}

TFileList CustomTypeRowFiles(const TReportScope& source, std::string_view typeName,
                             const TCustTypeList& custTypes, const TOptions& options) {
    // FirstMatch returns the first type in custTypes order whose masks match. A file that also
    // matches an earlier type is left out, so each file falls in one row only.
    const TCustTypeMatchers matchers(NamedMasksOf(custTypes));
    return BuildList(source, std::string(typeName), options, [&](const TFoldInfo& f) {
        const std::string* first = matchers.FirstMatch(f);
        return first && *first == typeName;
    });
}

TListOutcome AllFilesFrom(bool reportsLoaded, const TReportScope& source,
                          std::string_view folderPath, const TOptions& options) {
    // The folder-path list uses its own message text, distinct from the special lists' message.
    if (!reportsLoaded) return TListOutcome::Message(std::string(kScanFirstMessage));
    if (source.Empty()) return TListOutcome::Nothing();
    return TListOutcome::Show(BuildListByPath(
        source, "All Files from " + std::string(folderPath), options,
        [&](const std::string& path) { return std::string_view(path).starts_with(folderPath); }));
}

}  // namespace fscope
