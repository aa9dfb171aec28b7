#pragma once
// The kinds of export: one per tab of the main window that can be written to a file, and the
// three file formats.

#include <optional>
#include <string>
#include <string_view>

#include "reports/Reports.h"

namespace fscope {

// What an export writes: the report of a report tab, or the File Explorer list, which is no
// report.
class TExportKind {
public:
    TExportKind(TReportKind kind) : report(kind) {}  // a report tab's report
    static TExportKind ExplorerList() { return TExportKind(); }

    std::optional<TReportKind> report;  // nullopt: the File Explorer list
    bool operator==(const TExportKind&) const = default;

private:
    TExportKind() = default;
};

// The kind literal of each tab ("Files", "FileTypes", ..., "AllFileFold") and back.
std::string_view ReportKindText(TExportKind kind);
std::optional<TExportKind> ReportKindFromText(std::string_view text);

enum class TExportFormat { Html, Csv, Xml };

// The format of the save dialog's filter "HTML|CSV|XML" by its 1-based index; nullopt for any
// other index.
std::optional<TExportFormat> ExportFormatOfFilter(int filterIndex);
// "html", "csv" or "xml".
std::string_view FormatExtension(TExportFormat format);

// The file name with "." and the format's extension appended when its last component has no
// extension (no '.' after its first character, so a hidden name such as ".report" still gets
// one). A name that has an extension, even an unrelated one, is kept as typed.
std::string WithFormatExtension(std::string fileName, TExportFormat format);

}  // namespace fscope
