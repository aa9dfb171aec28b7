/*
 * The Tools > Options command. Before the dialog opens it copies three strings of the settings
 * record. After Save it writes the form back, syncs the hard-link choice, reapplies font and size
 * unit, and refreshes the tree and lists. The copied strings are then compared with the new
 * values, so only a column layout or history store that changed is loaded again. SyncLinksOnce
 * applies the link-count choice to every report no job is using.
 */
#include "mainwindow/commands/SettingsCommands.h"

#include <QHeaderView>
#include <QTreeView>

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "common/OptionsForm.h"
#include "dialogs/OptionsDialog.h"
#include "mainwindow/explorer/ExplorerTab.h"
#include "mainwindow/reporttabs/ReportTabs.h"
#include "mainwindow/view/MainView.h"
#include "uikit/ModalHost.h"
#include "uikit/WindowFont.h"
#include "workspace/ReportStore.h"

namespace fscope {

// One entry per header section, in section order. A section is shown only when it is not hidden
// and its width is not zero, so a column dragged to zero width counts as hidden.
std::vector<bool> TSettingsCommands::ExplorerColumnsShown() const {
    const QHeaderView& header = *explorer_.List().header();
    std::vector<bool> shown;
    for (int n = 0; n < header.count(); ++n)
        shown.push_back(!header.isSectionHidden(n) && header.sectionSize(n) != 0);
    return shown;
}

void TSettingsCommands::ShowOptions() {
    TOptions& options = Options();
    // Copied before the dialog, because SaveOptionsForm overwrites them and they are needed for
    // the comparisons at the end.
    const std::string colVisible = options.Reginfo.ColVisible;
    const std::string afColVisible = options.Reginfo.AFColVisible;
    const std::string historyStore = options.Reginfo.HistoryStore;
    TfrmOptions dialog(LoadOptionsForm(options, CustTypes(), ExplorerColumnsShown()),
                       view_.Window());
    if (ExecModal(dialog) != QDialog::Accepted) return;

    SaveOptionsForm(dialog.Form(), options, CustTypes());
    // Run before the refreshes below, so the refreshed views already show the new counts.
    SyncLinksOnce();
    ApplyWindowFont(*view_.Window(), options.Reginfo.FontName, options.Reginfo.FontSize);
    showSizeUnit_();
    view_.RefreshTreePrefixes();
    view_.RefreshView();
    if (options.Reginfo.ColVisible != colVisible) explorer_.LoadColumns();
    if (options.Reginfo.AFColVisible != afColVisible) reportTabs_.LoadColumns();
    if (options.Reginfo.HistoryStore != historyStore) historyChanged_();
}

void TSettingsCommands::SyncLinksOnce() {
    // Every value but "0" means counting once; "1" gives true, "0" false.
    const bool once = Options().Reginfo.LinksOnce != "0";
    // Reports a job is working on are left to the end of the job: their worker may read them.
    TReportStore& store = view_.Reports();
    for (const auto& report : store.ReportList()) {
        // A report that already counts as chosen is skipped, so it is not shown again for nothing.
        if (store.InUse(report.get()) || report->Links().CountOnce() == once) continue;
        report->SetLinksOnce(once);
        view_.ShowEditedReport(report.get());
    }
}

}  // namespace fscope
