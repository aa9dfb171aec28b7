/*
 * Turns the main view's selection into file lists. Each command works out a source scope with
 * SourceOf, asks a list builder for a list or an outcome, and shows the result in the file list or
 * in a warning box.
 */
#include "mainwindow/ListCommands.h"

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "common/Prompt.h"
#include "dialogs/AddReports.h"
#include "mainwindow/MainView.h"
#include "mainwindow/ModalHost.h"
#include "mainwindow/ReportStore.h"
#include "viewer/ListBuilders.h"

namespace fscope {

namespace {

// The list source of the selected node: the report's top level or the selected folder's items;
// empty for "My Reports", no selection, or a report a job is using.
TReportScope SourceOf(IMainView& view) {
    TFolioscope* report = view.SelectedReport();
    if (!report || view.Reports().InUse(report)) return {};
    switch (view.SelectedScope()) {
        case TScope::Report:
            return GetSourceItems(1, report, nullptr);
        case TScope::Folder:
            return GetSourceItems(2, report, view.SelectedFolder());
        default:
            return {};
    }
}

// A Nothing outcome leaves the view unchanged.
void Show(IMainView& view, TListOutcome outcome) {
    switch (outcome.kind) {
        case TListOutcome::Kind::Show:
            view.ShowFileList(std::move(outcome.list));
            break;
        case TListOutcome::Kind::Message:
            Prompt().MessageBox(outcome.message, kListMessageCaption, TMsgIcon::Warning);
            break;
        case TListOutcome::Kind::Nothing:
            break;
    }
}

}  // namespace

void TListCommands::SpecialFiles(const std::string& key) {
    // The first argument tells the builder whether any report is loaded.
    Show(view_, fscope::SpecialFiles(!view_.Reports().Empty(), SourceOf(view_), key, Options()));
}

void TListCommands::AllFilesFromExplorerRow() {
    const TReportScope source = SourceOf(view_);
    const auto selected = view_.SelectedExplorerItems();
    // With a source, a selected Explorer row is required and only the first one is used; without a
    // source the folder stays empty and the builder gets the empty source.
    if (!source.Empty() && selected.empty()) return;
    const std::string folder =
        source.Empty() ? std::string() : source.report->GetItemPath(selected.front());
    Show(view_, AllFilesFrom(!view_.Reports().Empty(), source, folder, Options()));
}

void TListCommands::CustomTypesReports() {
    TfrmAddReports dialog(view_.Window());
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const std::string name = dialog.ChosenType();
    const TReportScope source = SourceOf(view_);
    // SourceOf is read after the dialog closes, so a selection change or job started while it was
    // open is taken into account; an empty type name or scope does nothing.
    if (name.empty() || source.Empty()) return;
    // The custom type list goes straight to the view, with no message outcome.
    view_.ShowFileList(CustomTypeFiles(source, name, GetCustTypeMasks(name), Options()));
}

}  // namespace fscope
