/*
 * Builds the File Explorer rows as an HTML page, a CSV text or an XML document. kColumns holds the
 * fixed fragments for each column in enumeration order, and ForEachVisible walks only the visible
 * columns, keeping headers, cells and totals aligned. CellText makes the raw text of one cell.
 * TTotals collects the per-row sums that feed both the HTML total row and the CSV total line. Rows
 * are read straight from the span in display order, with no load step and no Done flag, and each
 * written row is reported through context.RowWritten.
 */
#include "export/FolderListExport.h"

#include <array>
#include <string_view>

#include "common/SizeFormat.h"
#include "engine/Folioscope.h"
#include "export/ExportTexts.h"
#include "export/MarkupText.h"
#include "platform/CsvText.h"

namespace fscope {
namespace {

using Column = TExplorerColumn;

// What the total row holds under a column.
enum class TTotalKind { None, Size, AllocSize, Folders, Files };

// Header and cell fragments are appended unescaped; only the cell text is escaped or quoted.
struct TColumnSpec {
    std::string_view htmlHeader;
    std::string_view htmlCellOpen;   // the cell is closed by "</TD>"
    std::string_view htmlTotalOpen;  // "" for an empty total cell
    TTotalKind total;
    std::string_view csvHeader;
    std::string_view xmlElement;  // "" when the column is not written to XML
};

// Entry i must match enumerator i of TExplorerColumn, because columns are picked by index. Here
// Folders comes before Files, the reverse of the all-folders table. Percent has no XML element.
constexpr std::array<TColumnSpec, kExplorerColumnCount> kColumns{{
    {"<Td>Name</Td>", "<TD>", "", TTotalKind::None, "Name", "Name"},
    {"<Td align=\"right\" width=\"80\">% of Parent</Td>", "<TD style=\"width:80px;\">", "",
     TTotalKind::None, "Percent", ""},
    {"<Td align=\"right\" width=\"80\">Size</Td>", "<TD align=\"right\">",
     "<TD align=\"right\"><strong>", TTotalKind::Size, "Size", "Size"},
    {"<Td align=\"right\" width=\"80\">Size on Disk</Td>", "<TD align=\"right\">",
     "<TD align=\"right\"><strong>", TTotalKind::AllocSize, "Size on Disk", "SizeOnDisk"},
    {"<Td align=\"center\" width=\"80\">Folders</Td>", "<TD align=\"center\">",
     "<TD align=\"center\"><strong>", TTotalKind::Folders, "Folders", "Folders"},
    {"<Td align=\"center\" width=\"80\">Files</Td>", "<TD align=\"center\">",
     "<TD align=\"center\"><strong>", TTotalKind::Files, "Files", "Files"},
    {"<Td width=\"100\">Type</Td>", "<TD>", "", TTotalKind::None, "Type", "Type"},
    {"<Td width=\"150\">Last Modified</Td>", "<TD>", "", TTotalKind::None, "Last Modified",
     "ModifiedDate"},
    {"<Td align=\"center\">Attributes</Td>", "<TD align=\"center\">", "", TTotalKind::None,
     "Attributes", "Attributes"},
    {"<Td width=\"150\">Created Date</Td>", "<TD>", "", TTotalKind::None, "Created Date",
     "CreatedDate"},
    {"<Td width=\"150\">Last Accessed</Td>", "<TD>", "", TTotalKind::None, "Last Accessed",
     "LastAccessed"},
    {"<Td>DOS Name</Td>", "<TD align=\"right\">", "", TTotalKind::None, "DOS Name", "DOSName"},
}};

// Format pictures for FormatFloat. The XML writer uses the CSV one.
constexpr std::string_view kHtmlPercentPicture = "###########0.00 %";
constexpr std::string_view kCsvPercentPicture = "########0.00 %";

// The text of one cell, before escaping or quoting.
std::string CellText(Column column, const TFoldInfo& node, const TFolderListRows& list,
                     const TExportSettings& settings, std::string_view percentPicture) {
    switch (column) {
        case Column::Name:
            return node.FName.str();
        case Column::PercentOfParent:
            // Without a percentOf callback, every row shows 0.0 formatted with the picture.
            return FormatFloat(percentPicture, list.percentOf ? list.percentOf(node) : 0.0);
        case Column::Size:
            return SizeCell(settings, kSizeMask, node.FSize);
        case Column::SizeOnDisk:
            return SizeCell(settings, kSizeMask, node.AllocSize());
        case Column::Folders:
            return std::to_string(node.FolderCount());
        case Column::Files:
            return std::to_string(node.FileCount());
        case Column::Type:
            return node.FTypeName();
        case Column::LastModified:
            return DateTimeCell(node.FModified);
        case Column::Attributes:
            return AttrToText(node.FAttr);
        case Column::Created:
            return DateTimeCell(node.FCreated);
        case Column::LastAccessed:
            return DateTimeCell(node.FAccessed);
        case Column::DosName:
            // Without a report there is no path to shorten, so the cell is empty. An empty
            // shortPathName falls back to the platform lookup inside DosNameOf.
            return list.report ? DosNameOf(*list.report, node, list.shortPathName) : std::string();
        // Count only marks the number of columns; it gives an empty cell.
        case Column::Count:
            break;
    }
    return {};
}

// Running sums over the written rows. Sizes are kept as double, and the folder and file counts as
// long long.
struct TTotals {
    double size = 0, allocSize = 0;
    long long folders = 0, files = 0;

    void Add(const TFoldInfo& node) {
        // A folder's FSize is already its counted total; a later name of a file counts nothing.
        size += node.IsFolder() ? node.FSize : node.CountedSize();
        allocSize += node.IsFolder() ? node.AllocSize() : node.CountedAlloc();
        folders += node.FolderCount();
        files += node.FileCount();
    }
    // None gives an empty string. The CSV total line relies on this for its Name and Percent
    // fields.
    std::string Text(TTotalKind total, const TExportSettings& settings) const {
        switch (total) {
            case TTotalKind::Size:
                return SizeCell(settings, kReportSizeMask, size);
            case TTotalKind::AllocSize:
                return SizeCell(settings, kReportSizeMask, allocSize);
            case TTotalKind::Folders:
                return std::to_string(folders);
            case TTotalKind::Files:
                return std::to_string(files);
            case TTotalKind::None:
                break;
        }
        return {};
    }
};

template <class Fn>
void ForEachVisible(const TExplorerColumns& visible, Fn&& fn) {
    ForEachVisibleColumn<Column>(visible, kColumns, fn);
}

}  // namespace

// Writes its own page head instead of using AppendReportHtmlHead, and its own header and total row
// colours.
std::string ExportFolderListHtml(const TFolderListRows& list, const TExportContext& context) {
    const TExportSettings& settings = context.settings;
    std::string doc;
    doc.reserve(1024 + list.rows.size() * 256);
    doc += "<HTML><HEAD><TITLE>Disk Space Report</TITLE>\r\n";
    doc += "<style type=\"text/css\">";
    doc += "BODY {BACKGROUND: #ffffff; FONT-FAMILY: Tahoma,Arial;}";
    doc += "TD{font-size: 8pt;font-family: Tahoma,Arial;Color: #000000}";
    doc += "</style></HEAD>";
    doc += "<body>";
    doc += "<h3 align=\"center\">Disk Space Report</h3>\r\n";
    doc += "<h5 align=\"center\">Created with Folioscope Pro</h5>\r\n";
    // The date comes from context.now, so the caller decides which moment the page shows.
    doc += "<h5 align=\"left\">Date : " + LongDateStamp(context.now) + "</h5>\r\n";
    doc += "<h5 align=\"left\">Report for Files and Folders of ";
    AppendMarkupText(doc, context.pathBoxText);
    doc += "</h5>\r\n";
    doc += kHtmlTableOpen;
    doc += "<tr style=\"background-color:#eeeeee;font-weight:bold;\">";
    ForEachVisible(list.visible,
                   [&](Column, const TColumnSpec& columnDef) { doc += columnDef.htmlHeader; });
    doc += "</TR>\r\n";

    TTotals totals;
    size_t written = 0;
    for (const TFoldInfo* node : list.rows) {
        doc += "<TR>";
        ForEachVisible(list.visible, [&](Column column, const TColumnSpec& columnDef) {
            doc += columnDef.htmlCellOpen;
            AppendMarkupText(doc, CellText(column, *node, list, settings, kHtmlPercentPicture));
            doc += "</TD>";
        });
        doc += "</TR>\r\n";
        // A row is added to the totals only after its cells are written, so the total row covers
        // exactly the rows in the table.
        totals.Add(*node);
        context.RowWritten(++written);
    }

    // Every visible column gets exactly one cell here. Example: with Name, Size and Type visible,
    // the row is an empty cell, the bold size sum, then an empty cell.
    doc += "<TR bgcolor=\"#cccccc\">";
    ForEachVisible(list.visible, [&](Column, const TColumnSpec& columnDef) {
        if (columnDef.total == TTotalKind::None) {
            doc += "<TD></TD>";
            return;
        }
        doc += columnDef.htmlTotalOpen;
        doc += totals.Text(columnDef.total, settings);
        doc += "</strong></TD>";
    });
    doc += "</TR>";
    doc += kHtmlTableEnd;
    return doc;
}

// The header line is followed by a blank line, and the data rows end with a total line.
std::string ExportFolderListCsv(const TFolderListRows& list, const TExportContext& context) {
    const TExportSettings& settings = context.settings;
    const std::string separator = CsvSeparator(settings.CSVSep);
    std::string doc;
    doc.reserve(512 + list.rows.size() * 128);
    AppendCsvHead(doc, context.now);
    doc += "File and Folders List for ";
    doc += context.pathBoxText;
    doc += "\r\n\r\n";

    size_t lineStart = doc.size();
    ForEachVisible(list.visible, [&](Column, const TColumnSpec& columnDef) {
        AppendCsvField(doc, columnDef.csvHeader, separator);
        doc += separator;
    });
    DropLastChar(doc, lineStart);
    doc += "\r\n\r\n";

    TTotals totals;
    size_t written = 0;
    for (const TFoldInfo* node : list.rows) {
        lineStart = doc.size();
        ForEachVisible(list.visible, [&](Column column, const TColumnSpec&) {
            AppendCsvField(doc, CellText(column, *node, list, settings, kCsvPercentPicture),
                           separator);
            doc += separator;
        });
        DropLastChar(doc, lineStart);
        doc += kCrLf;
        totals.Add(*node);
        context.RowWritten(++written);
    }

    // The total line has fields under the leading columns only (name and percent empty,
    // then the four sums); the columns from Type on add nothing.
    lineStart = doc.size();
    ForEachVisible(list.visible, [&](Column column, const TColumnSpec& columnDef) {
        // This comparison depends on the enumeration order, in which Name, Percent, Size, Size on
        // Disk, Folders and Files come first. Example: with Name, Size and Type visible and ";" as
        // separator, the line is ";" followed by the size sum, since Name gives an empty field,
        // Type is skipped and the trailing separator is dropped.
        if (column > Column::Files) return;
        AppendCsvField(doc, totals.Text(columnDef.total, settings), separator);
        doc += separator;
    });
    DropLastChar(doc, lineStart);
    doc += kCrLf;
    return doc;
}

// The XML document has no totals, and the Percent column is skipped because it has no element
// name.
std::string ExportFolderListXml(const TFolderListRows& list, const TExportContext& context) {
    const TExportSettings& settings = context.settings;
    std::string doc;
    doc.reserve(256 + list.rows.size() * 256);
    AppendXmlHead(doc, context.now);
    doc += "<Details>\r\n";
    size_t written = 0;
    for (const TFoldInfo* node : list.rows) {
        doc += "<Detail>";
        ForEachVisible(list.visible, [&](Column column, const TColumnSpec& columnDef) {
            if (columnDef.xmlElement.empty()) return;
            AppendXmlElement(doc, columnDef.xmlElement,
                             CellText(column, *node, list, settings, kCsvPercentPicture));
        });
        doc += "</Detail>\r\n";
        context.RowWritten(++written);
    }
    doc += "</Details>\r\n</MainSec>\r\n";
    return doc;
}

}  // namespace fscope
