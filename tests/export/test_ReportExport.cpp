// The summary report documents against hand-written golden files, and how the writers use
// the report's Load operation and Done flag.
#include <gtest/gtest.h>

#include <stdexcept>

#include "export/ExportFixture.h"
#include "export/ReportExport.h"

namespace fscope::test {
namespace {

struct TKindCase {
    TReportKind kind;
    // Each stem names three golden files, one for each of .html, .csv and .xml.
    std::string golden;  // file stem under golden/
    std::vector<TSummaryRow> rows;
    // Cases that set no settings fall back to GEN units, 2 and a comma separator.
    TExportSettings settings{"GEN", "2", ","};
};

std::vector<TKindCase> KindCases() {
    return {
        {TReportKind::FileTypes,
         "report_filetypes",
         {{"Text Document", ".txt", 2, 123456, 126976},
          {"Image <PNG>", ".png", 1, 4000, 4096},
          {"", ".x", 1, 0, 0}}},
        {TReportKind::Attr,
         "report_attribute",
         {{"Archive", {}, 3, 127456, 131072}, {"Hidden & System", {}, 1, 0, 0}}},
        {TReportKind::Size,
         "report_size",
         {{"1 KB..10 KB", {}, 1, 4000, 4096}, {"100 KB..1 MB", {}, 1, 123456, 126976}}},
        {TReportKind::Date,
         "report_date",
         {{"Today", {}, 2, 127456, 131072}, {"Last 7 Days", {}, 2, 127456, 131072}}},
        {TReportKind::Time,
         "report_time",
         {{"14:00 - 15:00", {}, 1, 4000, 4096}},
         {"GEN", "2", "Tab"}},
        {TReportKind::Owner,
         "report_owner",
         {{"root", "host-a", 3, 127456, 131072}, {"a,b \"x\"", "", 1, 0, 0}}},
        {TReportKind::Sp,
         "report_sp",
         {{"Big Size Files", {}, 1, 123456, 126976}},
         {"MB", "2", ","}},
        {TReportKind::Attr, "report_empty", {}},
    };
}

TSummaryReport ReportOver(const std::vector<TSummaryRow>& rows) {
    TSummaryReport report;
    // The rows are captured by value, and every percentage is taken of 1000000 bytes.
    report.rows = [rows] { return rows; };
    report.reportTotal = 1000000;
    return report;
}

TEST(ReportExport, EveryKindAndFormatMatchesItsGoldenDocument) {
    for (const TKindCase& c : KindCases()) {
        // SCOPED_TRACE adds the golden stem to any failure inside the loop, so it shows which case
        // differed.
        SCOPED_TRACE(c.golden);
        TExportContext context = FixedContext();
        context.settings = c.settings;
        TSummaryReport report = ReportOver(c.rows);
        ExpectGolden(c.golden + ".html", ExportReportHtml(c.kind, report, context));
        ExpectGolden(c.golden + ".csv", ExportReportCsv(c.kind, report, context));
        ExpectGolden(c.golden + ".xml", ExportReportXml(c.kind, report, context));
    }
}

TEST(ReportExport, PercentWithoutBaseIsZero) {
    TSummaryReport report = ReportOver({{"1 KB..10 KB", {}, 1, 4000, 4096}});
    report.reportTotal = 0;
    const std::string html = ExportReportHtml(TReportKind::Size, report, FixedContext());
    // A zero base gives "0.00 %" instead of a division by zero.
    EXPECT_NE(html.find("<TD>1</TD><TD>0.00 %</TD>"), std::string::npos);
}

// CSV and XML make sure the report exists first; HTML writes the list as it stands. Every
// writer holds the Done flag while it reads the rows and clears it afterwards.
TEST(ReportExport, LoadAndDoneFlagHandling) {
    using Writer = std::string (*)(TReportKind, TSummaryReport&, const TExportContext&);
    const struct {
        Writer writer;
        bool loads;
    } writers[] = {{ExportReportHtml, false}, {ExportReportCsv, true}, {ExportReportXml, true}};
    for (const auto& w : writers) {
        bool done = false;
        int loads = 0;
        bool doneWhileReading = false;
        TSummaryReport report;
        report.done = &done;
        report.load = [&] { ++loads; };
        // Records whether done was set at the moment the writer read the rows.
        report.rows = [&] {
            doneWhileReading = done;
            return std::vector<TSummaryRow>{{"Archive", {}, 1, 1, 1}};
        };
        w.writer(TReportKind::Attr, report, FixedContext());
        EXPECT_EQ(loads, w.loads ? 1 : 0);
        EXPECT_TRUE(doneWhileReading);
        EXPECT_FALSE(done);
    }
}

TEST(ReportExport, DoneFlagIsClearedWhenReadingFails) {
    bool done = false;
    TSummaryReport report;
    report.done = &done;
    // The rows callback throws, and done must still be false once the exception has passed through
    // the writer.
    report.rows = []() -> std::vector<TSummaryRow> { throw std::runtime_error("gone"); };
    EXPECT_THROW(ExportReportCsv(TReportKind::Owner, report, FixedContext()), std::runtime_error);
    EXPECT_FALSE(done);
}

// The File Explorer list is no report kind at all, so only the all-folders list can be passed.
TEST(ReportExport, KindsWithWritersOfTheirOwnAreRefused) {
    TSummaryReport report;
    // AllFolders has its own writers, so asking the summary XML writer for it raises
    // std::invalid_argument.
    EXPECT_THROW(ExportReportXml(TReportKind::AllFolders, report, FixedContext()),
                 std::invalid_argument);
}

}  // namespace
}  // namespace fscope::test
