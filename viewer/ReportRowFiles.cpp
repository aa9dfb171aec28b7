/*
 * Maps one row of one report to the File Viewer list it opens. After a bounds check, each report
 * kind passes the row's bucket key (extension, attribute caption, size, date or hour order, or
 * owner) to the matching list builder. Custom types summary rows open either a built-in special
 * list or the custom type's own row list. All Folders rows list the files under the row's folder
 * path.
 */
#include "viewer/ReportRowFiles.h"

#include <string_view>
#include <utility>

#include "viewer/ListBuilders.h"

namespace fscope {

namespace {

// The built-in rows of the custom types summary and the special list each opens.
constexpr std::pair<std::string_view, std::string_view> kSpecialRows[] = {
    {"Junk Files", "JUNK"},        {"Big Size Files", "BIG"},
    {"Oldest Files", "OLD"},       {"Files without Extension", "FILESWE"},
    {"Zero Size Files", "ZFILES"}, {"Internet Temporary Files", "NETTEMP"},
};

// Captions are matched against the built-in labels first, so a custom type named like one of them
// opens the special list.
TListOutcome CustomTypesRowFiles(const TReportScope& scope, const std::string& caption,
                                 const TOptions& options, const TCustTypeList& custTypes,
                                 TDateTime now) {
    for (const auto& [label, key] : kSpecialRows)
        if (caption == label)
            return SpecialFiles(true, scope, key, options, {[now] { return now; }, {}});
    return TListOutcome::Show(CustomTypeRowFiles(scope, caption, custTypes, options));
}

}  // namespace

TListOutcome ReportRowFiles(const TReports& reports, TReportKind kind, size_t row, int basis,
                            const TOptions& options, const TCustTypeList& custTypes,
                            TDateTime now) {
    // The row is checked before any list is indexed, so an out-of-range row gives Nothing instead
    // of reading past the end.
    if (row >= reports.RowCount(kind)) return TListOutcome::Nothing();
    const TReportScope& scope = reports.Scope();
    switch (kind) {
        case TReportKind::FileTypes:
            return TListOutcome::Show(
                FilesByExt(scope, reports.FileTypeRows()[row]->FExt, options));
        case TReportKind::Attr:
            return TListOutcome::Show(FilesByAttr(scope, reports.AttrList()[row]->FName, options));
        case TReportKind::Size: {
            const TSizeInfo& r = *reports.SizeList()[row];
            // FOrder, not `row`, is the bucket index: `row` follows the list's current display
            // order, which may be re-sorted.
            return TListOutcome::Show(FilesBySize(scope, r.FOrder, r.FName, options));
        }
        case TReportKind::Date: {
            const TDateInfo& r = *reports.DateList()[row];
            return TListOutcome::Show(FilesByDate(scope, basis, r.FOrder, r.FName, options, now));
        }
        case TReportKind::Time: {
            const TTimeInfo& r = *reports.TimeList()[row];
            return TListOutcome::Show(FilesByTime(scope, basis, r.FOrder, r.FName, options));
        }
        case TReportKind::Owner:
            return TListOutcome::Show(
                FilesByOwner(scope, reports.OwnerList()[row]->FOwner, options));
        case TReportKind::Sp:
            return CustomTypesRowFiles(scope, reports.SpList()[row]->FName, options, custTypes,
                                       now);
        case TReportKind::AllFolders:
            // All Folders leaves the switch and is handled by the call below it.
            break;
    }
    // reportsLoaded is passed as true since the reports have rows; only an empty scope can still
    // give Nothing.
    return AllFilesFrom(true, scope, reports.AllFoldList()[row]->FPath, options);
}

}  // namespace fscope
