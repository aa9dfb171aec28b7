/*
 * Builds export inputs whose callbacks capture a pointer to the report collection, so the
 * collection must outlive every copy of them. Each summary kind gets its own Load call with sort =
 * true and its own list, converted to rows through SummaryRowsOf; the date and time loads also
 * capture the basis. The all-folders input is wired the same way, with its list kind, total and
 * visible columns.
 */
#include "export/ReportSources.h"

#include <stdexcept>

namespace fscope {

TSummaryReport SummaryReportOf(TReports& reports, TReportKind kind, int basis, double reportTotal) {
    TSummaryReport report;
    // Bound before the switch, so DoneFlag is called even for AllFolders, which then throws before
    // the value is returned.
    report.done = &reports.DoneFlag(kind);
    report.reportTotal = reportTotal;
    // A pointer rather than a reference is captured, so each lambda refers to the same collection
    // as it is copied around.
    TReports* r = &reports;
    switch (kind) {
        case TReportKind::FileTypes:
            report.load = [r] { r->LoadFileTypesReport(true); };
            report.rows = [r] { return SummaryRowsOf(r->FileTypeRows()); };
            break;
        case TReportKind::Attr:
            report.load = [r] { r->LoadAttrReport(true); };
            report.rows = [r] { return SummaryRowsOf(r->AttrList()); };
            break;
        case TReportKind::Size:
            report.load = [r] { r->LoadSizeReport(true); };
            report.rows = [r] { return SummaryRowsOf(r->SizeList()); };
            break;
        case TReportKind::Date:
            // `basis` is captured by value: the load uses the radio choice passed in here, not one
            // made later.
            report.load = [r, basis] { r->LoadDateReport(basis, true); };
            report.rows = [r] { return SummaryRowsOf(r->DateList()); };
            break;
        case TReportKind::Time:
            report.load = [r, basis] { r->LoadTimeReport(basis, true); };
            report.rows = [r] { return SummaryRowsOf(r->TimeList()); };
            break;
        case TReportKind::Owner:
            report.load = [r] { r->LoadOwnerReport(true); };
            report.rows = [r] { return SummaryRowsOf(r->OwnerList()); };
            break;
        case TReportKind::Sp:
            report.load = [r] { r->LoadSpReport(true); };
            report.rows = [r] { return SummaryRowsOf(r->SpList()); };
            break;
        // AllFolders is exported from a TAllFoldersList built by AllFoldersListOf instead.
        case TReportKind::AllFolders:
            throw std::invalid_argument("not a summary report kind");
    }
    return report;
}

TAllFoldersList AllFoldersListOf(TReports& reports, int listKind, double reportTotal,
                                 const TAllFoldersColumns& visible) {
    TAllFoldersList list;
    TReports* r = &reports;
    // `listKind` is captured by value, like the date and time basis above.
    list.load = [r, listKind] { r->LoadAllFoldersReport(listKind); };
    list.rows = [r] { return AllFoldRecordsOf(r->AllFoldList()); };
    list.done = &reports.DoneFlag(TReportKind::AllFolders);
    list.reportTotal = reportTotal;
    list.visible = visible;
    return list;
}

}  // namespace fscope
