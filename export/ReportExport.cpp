/*
 * Writes the seven summary reports as HTML, CSV or XML, driven by one table of per-kind specs.
 * Each writer looks up the kind's TKindSpec with SpecOf and writes a head. It then holds the
 * report's Done flag while it reads the rows once through RowsOf, appends one record per row and
 * calls context.RowWritten after each. HTML and CSV walk a TFieldList to choose which fields go in
 * which order, and FieldText turns each field into text; XML writes a fixed set of elements
 * instead. The CSV and XML writers call the report's load before reading rows; the HTML writer
 * reads the rows as they stand.
 */
#include "export/ReportExport.h"

#include <array>
#include <stdexcept>

#include "common/SizeFormat.h"
#include "export/ExportDocument.h"
#include "export/ExportTexts.h"
#include "export/MarkupText.h"
#include "platform/CsvText.h"
#include "reports/ReportRows.h"

namespace fscope {
namespace {

// Second is the row's second text (the extension for file types, the domain for owners); AllocSize
// is the size on disk.
enum class TFieldKind { Name, Second, Percent, Count, Size, AllocSize };

// Up to six fields of a row, in the order a format writes them.
struct TFieldList {
    // Only the first `count` entries are used; the rest stay value-initialised.
    std::array<TFieldKind, 6> fields{};
    size_t count = 0;

    // Passes the position along with each field, which the CSV writer uses to pick the header text
    // and to place separators.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (size_t i = 0; i < count; ++i) fn(fields[i], i);
    }
};

// Evaluated at compile time for the constants below; at most six kinds may be given, since
// `fields` has room for six.
constexpr TFieldList Fields(std::initializer_list<TFieldKind> list) {
    TFieldList result;
    for (const TFieldKind f : list) result.fields[result.count++] = f;
    return result;
}

using F = TFieldKind;
// The layout shared by the attribute, date, time and custom-type reports, in both HTML and CSV.
constexpr TFieldList kNameCountSizes = Fields({F::Name, F::Count, F::Size, F::AllocSize});

// Everything the three writers need for one report kind. HTML and CSV keep separate field orders
// because they differ: the size report puts Percent after Count in HTML but before it in CSV, and
// owners write Percent only in CSV.
struct TKindSpec {
    TReportKind kind;
    std::string_view htmlTitle;
    std::string_view csvTitle;
    std::string_view htmlHeader;  // the whole header row
    TFieldList htmlFields;
    TFieldList csvFields;
    // Aligned by position with csvFields, so csvHeaders[i] titles field i; entries past
    // csvFields.count stay empty.
    std::array<std::string_view, 6> csvHeaders;
    std::string_view csvPercentPicture;
    std::string_view xmlList;
    std::string_view xmlRecord;
    std::string_view xmlNameTag;
};

// Used by every HTML report and by the CSV of every kind except file types.
constexpr std::string_view kPercentPicture = "########0.00 %";
// The file types CSV writes no digit before the point below 1 % (".40 %").
constexpr std::string_view kFileTypesCsvPercentPicture = "#######.00 %";

// One entry per summary kind; SpecOf searches it linearly, so the order of entries does not
// matter.
constexpr std::array<TKindSpec, 7> kKinds{{
    {TReportKind::FileTypes,
     "File Types Report for ",
     "File Types Report for ",
     "<tr bgcolor=\"#F5F2F7\" style=\"font-weight:bold;\"><TD>Type</TD><TD>Extension</TD>"
     "<TD>Percent</TD><TD>No of files</TD><TD align=\"right\">Size</TD><TD align=\"right\">"
     "Size on Disk</TD></TR>",
     Fields({F::Name, F::Second, F::Percent, F::Count, F::Size, F::AllocSize}),
     Fields({F::Name, F::Percent, F::Count, F::Size, F::AllocSize}),
     {"Type", "Percent", "No. of files", "Size", "Size on Disk"},
     kFileTypesCsvPercentPicture,
     "FileTypes",
     "FileType",
     "Name"},
    {TReportKind::Attr,
     "File Attribute Report for ",
     "File Attribute Report for ",
     "<tr bgcolor=\"#F5F2F7\" style=\"font-weight:bold;\"><TD>Attributes</TD><TD>No of files"
     "</TD><TD align=\"right\">Size</TD><TD align=\"right\">Size on Disk</TD></TR>",
     kNameCountSizes,
     kNameCountSizes,
     {"Attribute", "No. of files", "Size", "Size on Disk"},
     kPercentPicture,
     "Attributes",
     "Attribute",
     "Name"},
    {TReportKind::Size,
     "File Size Report for ",
     "File Size Report for ",
     "<tr bgcolor=\"#F5F2F7\" style=\"font-weight:bold;\"><TD>Size Range</TD><TD>No of files"
     "</TD><TD>Percent</TD><TD align=\"right\">Size</TD><TD align=\"right\">Size on Disk</TD>"
     "</TR>",
     Fields({F::Name, F::Count, F::Percent, F::Size, F::AllocSize}),
     Fields({F::Name, F::Percent, F::Count, F::Size, F::AllocSize}),
     {"Size", "Percent", "No. of files", "Size", "Size on Disk"},
     kPercentPicture,
     "FSizes",
     "FSize",
     "Name"},
    {TReportKind::Date,
     "File Date Report for ",
     "File Datewise Report for ",
     "<tr bgcolor=\"#F5F2F7\" style=\"font-weight:bold;\"><TD>DateRange</TD><TD>No of files"
     "</TD><TD align=\"right\">Size</TD><TD align=\"right\">Size on Disk</TD></TR>",
     kNameCountSizes,
     kNameCountSizes,
     {"Date Range", "No. of files", "Size", "Size on Disk"},
     kPercentPicture,
     "Dates",
     "Date",
     "Name"},
    {TReportKind::Time,
     "File Time Report for ",
     "File Time Report for ",
     "<tr bgcolor=\"#F5F2F7\" style=\"font-weight:bold;\"><TD>Time Range</TD><TD>No of files"
     "</TD><TD align=\"right\">Size</TD><TD align=\"right\">Size on Disk</TD></TR>",
     kNameCountSizes,
     kNameCountSizes,
     {"Time Range", "No. of files", "Size", "Size on Disk"},
     kPercentPicture,
     "Times",
     "Time",
     "Name"},
    {TReportKind::Owner,
     "Owner / User Report for ",
     "Owner/User Disk Report for ",
     "<tr bgcolor=\"#F5F2F7\" style=\"font-weight:bold;\"><TD>Owner Name</TD><TD>Domain Name"
     "</TD><TD>No of files</TD><TD align=\"right\">Size</TD><TD align=\"right\">Size on Disk"
     "</TD></TR>",
     Fields({F::Name, F::Second, F::Count, F::Size, F::AllocSize}),
     Fields({F::Name, F::Second, F::Percent, F::Count, F::Size, F::AllocSize}),
     {"Owner", "Domain", "Percent", "No. of files", "Size", "Size on Disk"},
     kPercentPicture,
     "Owners",
     "Owner",
     "Name"},
    {TReportKind::Sp,
     "Custom Types Report for ",
     "Custom Types Report for ",
     "<tr bgcolor=\"#F5F2F7\" style=\"font-weight:bold;\"><TD>Type</TD><TD>No of files</TD>"
     "<TD align=\"right\">Size</TD><TD align=\"right\">Size on Disk</TD></TR>",
     kNameCountSizes,
     kNameCountSizes,
     {"Type", "No. of files", "Size", "Size on Disk"},
     kPercentPicture,
     "Spl",
     "Spe",
     "Type"},
}};

// Throws std::invalid_argument for any kind without an entry, such as AllFolders; each writer
// calls this first, so nothing is built for such a kind.
const TKindSpec& SpecOf(TReportKind kind) {
    for (const TKindSpec& columnDef : kKinds) {
        if (columnDef.kind == kind) return columnDef;
    }
    throw std::invalid_argument("not a summary report kind: " + std::string(ReportKindText(kind)));
}

// `percentPicture` lets HTML and CSV format Percent differently; the value itself comes from
// ReportPercent of the row's size against report.reportTotal.
std::string FieldText(TFieldKind field, const TSummaryRow& row, const TSummaryReport& report,
                      const TExportSettings& settings, std::string_view percentPicture) {
    switch (field) {
        case TFieldKind::Name:
            return std::string(row.name);
        case TFieldKind::Second:
            return std::string(row.second);
        case TFieldKind::Percent:
            return FormatFloat(percentPicture, ReportPercent(row.size, report.reportTotal));
        case TFieldKind::Count:
            return std::to_string(row.count);
        case TFieldKind::Size:
            return SizeCell(settings, kReportSizeMask, row.size);
        case TFieldKind::AllocSize:
            return SizeCell(settings, kReportSizeMask, row.allocSize);
    }
    // Reached only for a value outside the enum's named kinds.
    return {};
}

// The rows of the report, read while its Done flag is held.
std::vector<TSummaryRow> RowsOf(const TSummaryReport& report) {
    // An empty `rows` function gives no rows, so a writer then produces only its head, header and
    // closing parts.
    return report.rows ? report.rows() : std::vector<TSummaryRow>{};
}

// The XML name of a file type: "No Type" for a type without a name.
std::string_view XmlName(const TKindSpec& columnDef, std::string_view name) {
    // Only file-type names are replaced: for "" or "   " find_first_not_of returns npos, so both
    // become "No Type", while " a" is kept.
    if (columnDef.kind == TReportKind::FileTypes &&
        name.find_first_not_of(' ') == std::string_view::npos) {
        return "No Type";
    }
    return name;
}

}  // namespace

std::string ExportReportHtml(TReportKind kind, TSummaryReport& report,
                             const TExportContext& context) {
    const TKindSpec& columnDef = SpecOf(kind);
    std::string doc;
    AppendReportHtmlHead(doc, context.now);
    doc += "<h5 align=\"left\">";
    doc += columnDef.htmlTitle;
    // The path box text is escaped as markup; the title is a literal and is appended as is.
    AppendMarkupText(doc, context.pathBoxText);
    doc += "</h5>\r\n";
    doc += kHtmlTableOpen;
    doc += columnDef.htmlHeader;
    doc += kCrLf;

    // Held until the function returns, so it covers both reading the rows and writing them;
    // report.done may be null.
    const TDoneFlagHold hold(report.done);
    const std::vector<TSummaryRow> rows = RowsOf(report);
    // About 160 bytes per row plus room for the table end, to limit reallocation while appending.
    doc.reserve(doc.size() + rows.size() * 160 + 64);
    size_t written = 0;
    for (const TSummaryRow& row : rows) {
        doc += "<TR>";
        columnDef.htmlFields.ForEach([&](TFieldKind field, size_t) {
            // Only the two size columns are right-aligned, matching the header row; Percent and
            // Count cells are not.
            const bool size = field == TFieldKind::Size || field == TFieldKind::AllocSize;
            doc += size ? "<TD align=\"right\">" : "<TD>";
            // HTML always uses kPercentPicture, even for file types.
            AppendMarkupText(doc, FieldText(field, row, report, context.settings, kPercentPicture));
            doc += "</TD>";
        });
        doc += "</TR>\r\n";
        // The progress count is 1 after the first row and equals rows.size() after the last.
        context.RowWritten(++written);
    }
    doc += kHtmlTableEnd;
    return doc;
}

std::string ExportReportCsv(TReportKind kind, TSummaryReport& report,
                            const TExportContext& context) {
    const TKindSpec& columnDef = SpecOf(kind);
    const std::string separator = CsvSeparator(context.settings.CSVSep);
    std::string doc;
    AppendCsvHead(doc, context.now);
    // The title and path box text are written as plain text; only header and data cells go through
    // AppendCsvField.
    doc += columnDef.csvTitle;
    doc += context.pathBoxText;
    doc += "\r\n\r\n";
    // Runs before the Done flag is held and before the header is written, so the rows read below
    // come from a loaded report.
    if (report.load) report.load();

    // The header is driven by the same field list as the rows, so header and data lines always
    // have the same number of fields; a separator goes before every field but the first.
    columnDef.csvFields.ForEach([&](TFieldKind, size_t i) {
        if (i > 0) doc += separator;
        AppendCsvField(doc, columnDef.csvHeaders[i], separator);
    });
    doc += kCrLf;

    const TDoneFlagHold hold(report.done);
    const std::vector<TSummaryRow> rows = RowsOf(report);
    // About 80 bytes per row, half the HTML estimate, since CSV has no tags.
    doc.reserve(doc.size() + rows.size() * 80);
    size_t written = 0;
    for (const TSummaryRow& row : rows) {
        columnDef.csvFields.ForEach([&](TFieldKind field, size_t i) {
            if (i > 0) doc += separator;
            // Uses the kind's own picture, so file-type percentages below 1 are written without a
            // digit before the point.
            AppendCsvField(
                doc, FieldText(field, row, report, context.settings, columnDef.csvPercentPicture),
                separator);
        });
        doc += kCrLf;
        context.RowWritten(++written);
    }
    return doc;
}

// Ignores the field lists: every kind writes the name, the file count and both sizes, plus Domain
// for owners. Percent and the file types' extension are never written.
std::string ExportReportXml(TReportKind kind, TSummaryReport& report,
                            const TExportContext& context) {
    const TKindSpec& columnDef = SpecOf(kind);
    const TExportSettings& settings = context.settings;
    std::string doc;
    AppendXmlHead(doc, context.now);
    // As in CSV, loading happens before the Done flag is held.
    if (report.load) report.load();

    const TDoneFlagHold hold(report.done);
    const std::vector<TSummaryRow> rows = RowsOf(report);
    doc.reserve(doc.size() + rows.size() * 160 + 64);
    doc += '<';
    doc += columnDef.xmlList;
    doc += ">\r\n";
    size_t written = 0;
    for (const TSummaryRow& row : rows) {
        doc += '<';
        doc += columnDef.xmlRecord;
        doc += '>';
        // The element name comes from the spec ("Type" for custom types, "Name" otherwise), and
        // file types with a blank name get "No Type".
        AppendXmlElement(doc, columnDef.xmlNameTag, XmlName(columnDef, row.name));
        if (columnDef.kind == TReportKind::Owner) AppendXmlElement(doc, "Domain", row.second);
        AppendXmlElement(doc, "NoOfFiles", std::to_string(row.count));
        AppendXmlElement(doc, "Size", SizeCell(settings, kReportSizeMask, row.size));
        AppendXmlElement(doc, "SizeOnDisk", SizeCell(settings, kReportSizeMask, row.allocSize));
        doc += "</";
        doc += columnDef.xmlRecord;
        doc += ">\r\n";
        context.RowWritten(++written);
    }
    doc += "</";
    doc += columnDef.xmlList;
    doc += ">\r\n</MainSec>\r\n";
    return doc;
}

}  // namespace fscope
