/*
 * Picks the writer for an export and hands the finished text to SaveExport. ExportDocument asks
 * the source for its context first, then fetches exactly one list, chosen by report kind. WriteAs
 * then runs only the writer lambda for the chosen format. Because the whole document is built in
 * memory before SaveExport is called, an exception from a writer leaves the target file untouched.
 */
#include "export/ExportToFile.h"

#include "export/ExportDocument.h"

namespace fscope {

namespace {

// The document of the writer for `format`.
template <class Html, class Csv, class Xml>
std::string WriteAs(TExportFormat format, Html&& html, Csv&& csv, Xml&& xml) {
    // Only the selected lambda is called, so the other two formats cost nothing.
    switch (format) {
        case TExportFormat::Html:
            return html();
        case TExportFormat::Csv:
            return csv();
        case TExportFormat::Xml:
            return xml();
    }
    // A format value outside the three enumerators yields an empty document.
    return {};
}

}  // namespace

// A kind with no report means the File Explorer list. AllFolders has its own list type, and every
// other report kind goes through the summary report.
std::string ExportDocument(TExportKind kind, TExportFormat format, IExportSource& source) {
    const TExportContext context = source.Context();
    if (!kind.report) {
        const TFolderListRows list = source.ExplorerList();
        return WriteAs(
            format, [&] { return ExportFolderListHtml(list, context); },
            [&] { return ExportFolderListCsv(list, context); },
            [&] { return ExportFolderListXml(list, context); });
    }
    if (*kind.report == TReportKind::AllFolders) {
        // The list is kept non-const because the writers take it by non-const reference to run its
        // load and set its Done flag.
        TAllFoldersList list = source.AllFoldersList();
        return WriteAs(
            format, [&] { return ExportAllFoldersHtml(list, context); },
            [&] { return ExportAllFoldersCsv(list, context); },
            [&] { return ExportAllFoldersXml(list, context); });
    }
    const TReportKind report = *kind.report;
    TSummaryReport summary = source.SummaryReport(report);
    return WriteAs(
        format, [&] { return ExportReportHtml(report, summary, context); },
        [&] { return ExportReportCsv(report, summary, context); },
        [&] { return ExportReportXml(report, summary, context); });
}

void ExportToFile(TExportKind kind, TExportFormat format, const std::string& file,
                  IExportSource& source) {
    SaveExport(file, ExportDocument(kind, format, source));
}

// The same dispatch for the File Viewer, with a context supplied by the caller instead of an
// IExportSource.
std::string ViewerDocument(TExportFormat format, const TViewerList& list,
                           const TExportContext& context) {
    return WriteAs(
        format, [&] { return ExportViewerHtml(list, context); },
        [&] { return ExportViewerCsv(list, context); },
        [&] { return ExportViewerXml(list, context); });
}

void ExportViewerToFile(TExportFormat format, const std::string& file, const TViewerList& list,
                        const TExportContext& context) {
    SaveExport(file, ViewerDocument(format, list, context));
}

}  // namespace fscope
