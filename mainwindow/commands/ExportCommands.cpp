/*
 * Exports what the visible tab shows. ExportToFile refuses without a current report or while a job
 * runs, takes the kind from the visible report tab or the File Explorer page and asks for a path.
 * The dialog's question checks the name with the chosen format's extension added. The chosen
 * filter entry is mapped to a format, and fscope::ExportToFile writes through a
 * TWindowExportSource that reads the options, path box, explorer list and report tabs when the
 * writer asks. An HTML All Folders export runs under the wait panel, which a scope guard hides
 * again.
 */
#include "mainwindow/commands/ExportCommands.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTreeView>
#include <filesystem>

#include "common/Options.h"
#include "common/Prompt.h"
#include "export/ExportToFile.h"
#include "export/ReportSources.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/reporttabs/ReportTab.h"
#include "mainwindow/reporttabs/ReportTabs.h"
#include "mainwindow/view/MainView.h"
#include "reports/FileCategories.h"
#include "uikit/AppTexts.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

// The main window's state as the writers read it.
class TWindowExportSource : public IExportSource {
public:
    // Holds only references; it lives on ExportToFile's stack for the one export call.
    TWindowExportSource(IMainView& view, TReportTabs& tabs, TExplorerTab& explorer)
        : view_(view), tabs_(tabs), explorer_(explorer) {}

    // Gathers the current export settings, the path box text and the current time for the writer.
    TExportContext Context() override {
        TExportContext context;
        context.settings = ExportSettingsFrom(Options());
        context.pathBoxText = view_.CurrentPath();
        context.now = CurrentDateTime();
        return context;
    }

    TFolderListRows ExplorerList() override {
        TFolderListRows list;
        const TExplorerModel& model = explorer_.Model();
        list.report = model.Report();
        list.rows = model.Rows();
        const QHeaderView& header = *explorer_.List().header();
        // Copies only columns that both the header and list.visible have: with 8 sections and 6
        // slots, only the first 6 are set. A column counts as hidden when hidden or zero wide.
        for (int n = 0; n < header.count() && static_cast<size_t>(n) < list.visible.size(); ++n)
            list.visible[static_cast<size_t>(n)] =
                !header.isSectionHidden(n) && header.sectionSize(n) != 0;
        // Percentages are asked of the live explorer model when the writer calls this, so the list
        // is used while that model still exists.
        list.percentOf = [&model](const TFoldInfo& item) { return model.PercentOf(item); };
        return list;
    }

    TSummaryReport SummaryReport(TReportKind kind) override {
        // Only the Date and Time reports take a basis; the others get 0.
        const bool hasBasis = kind == TReportKind::Date || kind == TReportKind::Time;
        const int basis = hasBasis ? BasisOf(kind) : 0;
        return SummaryReportOf(tabs_.Reports(), kind, basis, view_.ReportTotal());
    }

    TAllFoldersList AllFoldersList() override {
        return AllFoldersListOf(tabs_.Reports(), BasisOf(TReportKind::AllFolders),
                                view_.ReportTotal(), tabs_.VisibleFolderColumns());
    }

private:
    // A negative basis from a tab is clamped to 0, so -1 becomes 0.
    int BasisOf(TReportKind kind) const { return std::max(0, tabs_.Tab(kind).Basis()); }

    IMainView& view_;
    TReportTabs& tabs_;
    TExplorerTab& explorer_;
};

// The dialog's start: the export folder when it exists, else the dialog's own choice.
std::string InitialExportPath() {
    const std::string& folder = Options().Reginfo.DefExpPath;
    std::error_code error;
    // Returns empty when the option is unset or not a directory, letting the dialog choose its
    // start; the error_code form reports failures without throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return {};
    // A trailing slash makes the dialog open inside the folder: "/data/exp" becomes "/data/exp/".
    return folder.back() == '/' ? folder : folder + '/';
}

std::optional<TExportFormat> FormatOfEntry(const std::string& entry) {
    const std::vector<std::string> entries = FilterEntries(TExportCommands::kExportFilter);
    for (size_t n = 0; n < entries.size(); ++n)
        if (entries[n] == entry) return ExportFormatOfFilter(static_cast<int>(n) + 1);
    return std::nullopt;
}

}  // namespace

std::optional<TExportKind> TExportCommands::VisibleKind() const {
    // A visible report tab wins; otherwise the File Explorer page; any other page exports nothing.
    if (const TReportTab* tab = tabs_.VisibleTab()) return TExportKind(tab->Kind());
    if (tabs_.CurrentPage() == &explorer_) return TExportKind::ExplorerList();
    return std::nullopt;
}

void TExportCommands::ExportToFile() {
    if (!view_.Reports().CurReport()) {
        ShowMessageBox(kNoReportMessage);
        return;
    }
    // The writers read and recompute the report: never while a job may change it.
    if (view_.Jobs().Running() || view_.Reports().InUse(view_.Reports().CurReport())) {
        ShowMessageBox(kJobRunningMessage);
        return;
    }
    const std::optional<TExportKind> kind = VisibleKind();
    // A tab that exports nothing ends the command without a message.
    if (!kind) return;
    // The question about an existing file is about the name really written: the typed name
    // with the format's extension when it has none.
    const std::optional<TSaveChoice> choice =
        AskSaveFile("Export Disk Report to File", InitialExportPath(), kExportFilter,
                    [](const std::string& path, const std::string& entry) {
                        const std::optional<TExportFormat> format = FormatOfEntry(entry);
                        // An unknown entry leaves the typed path as it is.
                        return format ? WithFormatExtension(path, *format) : path;
                    });
    if (!choice) return;
    const std::optional<TExportFormat> format = FormatOfEntry(choice->filter);
    if (!format) return;
    // Called before the source is built, so the writers read the tabs afterwards.
    tabs_.UseSelectedScope();
    TWindowExportSource source(view_, tabs_, explorer_);
    {
        // The All Folders page may hold every folder of the report: its HTML page is written
        // under the wait panel (the other writers are quick or show the report's own wait).
        const bool waitPanel =
            kind->report == TReportKind::AllFolders && *format == TExportFormat::Html;
        // The guard hides the panel when the block ends, also if the writer throws, and only when
        // the panel was shown.
        struct TWaitPanel {
            IMainView& view;
            bool shown;
            ~TWaitPanel() {
                if (shown) view.HidePnlProg();
            }
        } panel{view_, waitPanel};
        // Shown only after the guard exists, so each show is paired with its hide.
        if (waitPanel) view_.ShowPnlProg(kAllFoldersWait);
        fscope::ExportToFile(*kind, *format, choice->path, source);
    }
    // The message comes after the block, so the wait panel is already hidden.
    ShowMessageBox(kExportedMessage + choice->path);
}

}  // namespace fscope
