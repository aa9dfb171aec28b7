/*
 * Converts export kinds to and from their tab literals, maps the save dialog's filter index to a
 * format, and appends a format's extension to a file name that has none.
 */
#include "export/ReportKind.h"

#include <array>

#include "platform/Paths.h"

namespace fscope {
namespace {

// The literals of the report tabs, in TReportKind order; the File Explorer list is "Files".
constexpr std::string_view kExplorerListText = "Files";
// Indexed by the numeric TReportKind value, so the literals follow the enum's order.
constexpr std::array<std::string_view, kReportKindCount> kReportTexts{
    "FileTypes", "Attribute", "Size", "Date", "Time", "Owner", "Sp", "AllFileFold"};

}  // namespace

std::string_view ReportKindText(TExportKind kind) {
    return kind.report ? kReportTexts[static_cast<size_t>(*kind.report)] : kExplorerListText;
}

// The explorer literal is checked first; matching is exact, so an unknown or differently cased
// text gives nullopt.
std::optional<TExportKind> ReportKindFromText(std::string_view text) {
    if (text == kExplorerListText) return TExportKind::ExplorerList();
    for (size_t n = 0; n < kReportTexts.size(); ++n)
        if (kReportTexts[n] == text) return TExportKind(static_cast<TReportKind>(n));
    return std::nullopt;
}

std::optional<TExportFormat> ExportFormatOfFilter(int filterIndex) {
    switch (filterIndex) {
        case 1:
            return TExportFormat::Html;
        case 2:
            return TExportFormat::Csv;
        case 3:
            return TExportFormat::Xml;
        default:
            return std::nullopt;
    }
}

std::string_view FormatExtension(TExportFormat format) {
    switch (format) {
        case TExportFormat::Html:
            return "html";
        case TExportFormat::Csv:
            return "csv";
        case TExportFormat::Xml:
            return "xml";
    }
    return {};
}

// Only the last component is searched for a dot, so "a.b/report" gets ".csv" for CSV while
// "report.txt" is kept; a dot at position 0 counts as none, so ".report" becomes ".report.csv".
std::string WithFormatExtension(std::string fileName, TExportFormat format) {
    const std::string_view base = BaseName(fileName);
    const size_t dot = base.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        fileName += '.';
        fileName += FormatExtension(format);
    }
    return fileName;
}

}  // namespace fscope
