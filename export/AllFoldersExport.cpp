/*
 * Builds the all-folders list as an HTML page, a CSV text or an XML document. kColumns gives, for
 * each column in enumeration order, the fixed fragments every format needs, and ForEachVisible
 * walks only the visible ones, so headers, cells and totals stay aligned. CellText makes the text
 * of one cell, and each writer escapes or quotes that text itself. Each writer reads the rows
 * through RowsOf while a TDoneFlagHold keeps list.done set, and reports progress through
 * context.RowWritten. The CSV and XML writers run list.load first; only the HTML page sums the
 * rows into a total row.
 */
#include "export/AllFoldersExport.h"

#include <array>
#include <string_view>

#include "common/SizeFormat.h"
#include "export/ExportTexts.h"
#include "export/MarkupText.h"
#include "platform/CsvText.h"
#include "reports/ReportRows.h"

namespace fscope {
namespace {

using Column = TAllFoldersColumn;

// Which running sum the HTML total row shows under a column. The sums themselves are kept in
// locals of ExportAllFoldersHtml.
enum class TTotalKind { Empty, Size, AllocSize, Files, Folders, None };

// The header and cell fragments are appended exactly as written, without escaping, so they must
// already be valid markup. Only cell text goes through AppendMarkupText or AppendCsvField.
struct TColumnSpec {
    std::string_view htmlHeader;
    std::string_view htmlCellOpen;   // closed by "</TD>"
    std::string_view htmlTotalOpen;  // for the totals; closed by "</strong></TD>"
    TTotalKind total;                // Empty: "<TD></TD>"; None: no cell at all
    std::string_view csvHeader;
    std::string_view xmlElement;  // "" when the column is not written to XML
};

// Entry i must describe enumerator i of TAllFoldersColumn, because ForEachVisibleColumn casts the
// index to the enum and pairs it with kColumns[i]. Percent has no XML element, so the XML document
// leaves it out.
constexpr std::array<TColumnSpec, kAllFoldersColumnCount> kColumns{{
    {"<Td width=\"250\">Name</Td>", "<TD>", "", TTotalKind::Empty, "Name", "Name"},
    {"<Td width=\"400\">Path</Td>", "<TD>", "", TTotalKind::Empty, "Path", "Path"},
    {"<Td width=\"80\" align=\"right\">Percent</Td>", "<TD width=\"80\" align=\"right\">", "",
     TTotalKind::Empty, "Percent", ""},
    {"<Td width=\"80\" align=\"right\">Size</Td>", "<TD width=\"80\" align=\"right\">",
     "<TD width=\"80\" align=\"right\"><strong>", TTotalKind::Size, "Size", "Size"},
    {"<Td width=\"80\" align=\"right\">Size on Disk</Td>", "<TD width=\"80\" align=\"right\">",
     "<TD width=\"80\" align=\"right\"><strong>", TTotalKind::AllocSize, "Size on Disk",
     "SizeOnDisk"},
    {"<Td align=\"center\">Files</Td>", "<TD width=\"80\" align=\"center\">",
     "<TD width=\"80\" align=\"center\"><strong>", TTotalKind::Files, "Files", "NoOfFiles"},
    {"<Td align=\"center\">Folders</Td>", "<TD width=\"80\" align=\"center\">",
     "<TD width=\"80\" align=\"center\"><strong>", TTotalKind::Folders, "Folders", "NoOfFolders"},
    {"<TD>Last Modified</TD>", "<TD>", "", TTotalKind::None, "Last Modified", "ModifiedDate"},
}};

// Format pictures for FormatFloat. The XML writer reuses the CSV one.
constexpr std::string_view kHtmlPercentPicture = "######0.00 %";
constexpr std::string_view kCsvPercentPicture = "#######0.00 %";

// The percent is ReportPercent of the row's size against list.reportTotal, not against the row's
// parent. Sizes go through SizeCell with the report mask, and counts are written as plain
// decimals.
std::string CellText(Column column, const TAllFoldInfo& row, const TAllFoldersList& list,
                     const TExportSettings& settings, std::string_view percentPicture) {
    switch (column) {
        case Column::Name:
            return row.FName;
        case Column::Path:
            return row.FPath;
        case Column::PercentOfParent:
            return FormatFloat(percentPicture, ReportPercent(row.FSize, list.reportTotal));
        case Column::Size:
            return SizeCell(settings, kReportSizeMask, row.FSize);
        case Column::SizeOnDisk:
            return SizeCell(settings, kReportSizeMask, row.FAllocSize);
        case Column::Files:
            return std::to_string(row.FFileCount);
        case Column::Folders:
            return std::to_string(row.FFolderCount);
        case Column::LastModified:
            return DateTimeCell(row.FModified);
    }
    // Only reached for a value outside the enumeration; the cell is then empty.
    return {};
}

template <class Fn>
void ForEachVisible(const TAllFoldersColumns& visible, Fn&& fn) {
    ForEachVisibleColumn<Column>(visible, kColumns, fn);
}

// An empty rows callback gives no rows, so the writers then emit only the head, the header line or
// element, and the closing text.
std::vector<const TAllFoldInfo*> RowsOf(const TAllFoldersList& list) {
    return list.rows ? list.rows() : std::vector<const TAllFoldInfo*>{};
}

}  // namespace

// Unlike the CSV and XML writers, this writer does not call list.load, so it reads the rows as the
// list stands.
std::string ExportAllFoldersHtml(TAllFoldersList& list, const TExportContext& context) {
    const TExportSettings& settings = context.settings;
    std::string doc;
    AppendReportHtmlHead(doc, context.now);
    doc += "<h5 align=\"left\">All Folders and SubFolders Report for ";
    AppendMarkupText(doc, context.pathBoxText);
    doc += "</h5>\r\n";
    doc += kHtmlTableOpen;
    doc += "<tr bgcolor=\"#F5F2F7\" style=\"font-weight:bold;\">";
    ForEachVisible(list.visible,
                   [&](Column, const TColumnSpec& columnDef) { doc += columnDef.htmlHeader; });
    doc += "</TR>\r\n";

    // The Done flag is set before rows() runs and cleared when the function returns or throws.
    const TDoneFlagHold hold(list.done);
    const std::vector<const TAllFoldInfo*> rows = RowsOf(list);
    // This is only a capacity estimate: about 320 bytes per row plus room for the total row. The
    // string still grows past it if needed.
    doc.reserve(doc.size() + rows.size() * 320 + 256);
    // Every row is added to the sums whatever columns are visible, so a visible Size total covers
    // all rows even when Files is hidden.
    double size = 0, allocSize = 0;
    long long files = 0, folders = 0;
    size_t written = 0;
    for (const TAllFoldInfo* row : rows) {
        doc += "<TR>";
        ForEachVisible(list.visible, [&](Column column, const TColumnSpec& columnDef) {
            doc += columnDef.htmlCellOpen;
            AppendMarkupText(doc, CellText(column, *row, list, settings, kHtmlPercentPicture));
            doc += "</TD>";
        });
        doc += "</TR>\r\n";
        size += row->FSize;
        allocSize += row->FAllocSize;
        files += row->FFileCount;
        folders += row->FFolderCount;
        // Progress receives the running count, 1 for the first row and rows.size() for the last.
        context.RowWritten(++written);
    }

    // Example: with Name, Size and Last Modified visible, this row holds "<TD></TD>", then the
    // bold size sum, and no cell at all for Last Modified.
    doc += "<TR bgcolor=\"#F5F2F7\">";
    ForEachVisible(list.visible, [&](Column, const TColumnSpec& columnDef) {
        switch (columnDef.total) {
            case TTotalKind::None:
                return;
            case TTotalKind::Empty:
                doc += "<TD></TD>";
                return;
            default:
                break;
        }
        doc += columnDef.htmlTotalOpen;
        // Only Size, AllocSize, Files and Folders reach this switch, so the default branch is the
        // folder count. The counts here use AppendCount, while the row cells use std::to_string.
        switch (columnDef.total) {
            case TTotalKind::Size:
                doc += SizeCell(settings, kReportSizeMask, size);
                break;
            case TTotalKind::AllocSize:
                doc += SizeCell(settings, kReportSizeMask, allocSize);
                break;
            case TTotalKind::Files:
                AppendCount(doc, files);
                break;
            default:
                AppendCount(doc, folders);
                break;
        }
        doc += "</strong></TD>";
    });
    doc += "</TR>";
    doc += kHtmlTableEnd;
    return doc;
}

// Each field is followed by the separator, and DropLastChar then removes the last separator of the
// line. Example: with Name and Size visible and "," as separator, "Name,Size," becomes
// "Name,Size". The CSV text has no total line.
std::string ExportAllFoldersCsv(TAllFoldersList& list, const TExportContext& context) {
    const std::string separator = CsvSeparator(context.settings.CSVSep);
    std::string doc;
    AppendCsvHead(doc, context.now);
    doc += "All Folders and SubFolders Report for ";
    doc += context.pathBoxText;
    doc += "\r\n\r\n";
    // Loading happens before the Done flag is set and before the rows are read.
    if (list.load) list.load();

    size_t lineStart = doc.size();
    ForEachVisible(list.visible, [&](Column, const TColumnSpec& columnDef) {
        AppendCsvField(doc, columnDef.csvHeader, separator);
        doc += separator;
    });
    // With no visible columns the line is empty, and DropLastChar leaves it as it is.
    DropLastChar(doc, lineStart);
    doc += kCrLf;

    const TDoneFlagHold hold(list.done);
    const std::vector<const TAllFoldInfo*> rows = RowsOf(list);
    doc.reserve(doc.size() + rows.size() * 160);
    size_t written = 0;
    for (const TAllFoldInfo* row : rows) {
        lineStart = doc.size();
        ForEachVisible(list.visible, [&](Column column, const TColumnSpec&) {
            AppendCsvField(doc, CellText(column, *row, list, context.settings, kCsvPercentPicture),
                           separator);
            doc += separator;
        });
        DropLastChar(doc, lineStart);
        doc += kCrLf;
        context.RowWritten(++written);
    }
    return doc;
}

// Each row becomes one Fold element with one child per visible column that has an XML name. The
// closing MainSec matches the element opened by AppendXmlHead.
std::string ExportAllFoldersXml(TAllFoldersList& list, const TExportContext& context) {
    std::string doc;
    AppendXmlHead(doc, context.now);
    if (list.load) list.load();

    const TDoneFlagHold hold(list.done);
    const std::vector<const TAllFoldInfo*> rows = RowsOf(list);
    doc.reserve(doc.size() + rows.size() * 256 + 64);
    doc += "<AllFoldSub>\r\n";
    size_t written = 0;
    for (const TAllFoldInfo* row : rows) {
        doc += "<Fold>";
        ForEachVisible(list.visible, [&](Column column, const TColumnSpec& columnDef) {
            // The check comes before CellText, so no text is computed for the Percent column.
            if (columnDef.xmlElement.empty()) return;
            AppendXmlElement(doc, columnDef.xmlElement,
                             CellText(column, *row, list, context.settings, kCsvPercentPicture));
        });
        doc += "</Fold>\r\n";
        context.RowWritten(++written);
    }
    doc += "</AllFoldSub>\r\n</MainSec>\r\n";
    return doc;
}

}  // namespace fscope
