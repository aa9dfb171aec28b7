#include "mainwindow/ViewerFileCommands.h"

#include <unordered_map>
#include <unordered_set>

#include "common/Prompt.h"
#include "common/ShellServices.h"
#include "common/SystemHelpers.h"
#include "mainwindow/AddZipWindow.h"
#include "mainwindow/AppTexts.h"
#include "mainwindow/EntryCommands.h"
#include "mainwindow/FileViewer.h"
#include "mainwindow/MainView.h"
#include "mainwindow/OpenWithWindow.h"
#include "mainwindow/PreviewWindow.h"
#include "mainwindow/PropertiesWindow.h"
#include "mainwindow/ReportStore.h"
#include "mainwindow/ViewerModel.h"

namespace fscope {

std::vector<TFoldInfo*> EntriesGone(const TFolioscope& report,
                                    const std::vector<TFoldInfo*>& entries) {
    // One set per list the entries lived in, so the check stays linear in what is looked at.
    std::unordered_map<const TFoldList*, std::unordered_set<const TFoldInfo*>> members;
    std::vector<TFoldInfo*> gone;
    for (TFoldInfo* entry : entries) {
        const TFoldList& list = entry->FParent ? *entry->FParent->FItems : report.FItems;
        auto [found, added] = members.try_emplace(&list);
        if (added) found->second.insert(list.begin(), list.end());
        if (!found->second.count(entry)) gone.push_back(entry);
    }
    return gone;
}

bool TViewerFileCommands::TakeSelection(TFolioscope*& report, std::vector<TFoldInfo*>& entries) {
    report = nullptr;
    for (const auto& owned : main_.Reports().ReportList())
        if (owned.get() == viewer_.Report()) report = owned.get();
    if (!report || main_.Reports().InUse(report)) return false;
    entries = viewer_.SelectedEntries();
    if (entries.empty()) {
        ShowMessageBox(kNoSelectionMessage);
        return false;
    }
    // Files gone from the disk are listed only: nothing acts on them.
    for (const TFoldInfo* entry : entries)
        if (viewer_.Model().Rows().IsRemoved(entry)) return false;
    return true;
}

void TViewerFileCommands::ShowChanges(const std::vector<TFoldInfo*>& entries) {
    TFolioscope* report = nullptr;
    for (const auto& owned : main_.Reports().ReportList())
        if (owned.get() == viewer_.Report()) report = owned.get();
    if (report) viewer_.DropEntries(EntriesGone(*report, entries));
    main_.ShowEditedReport(report);
}

void TViewerFileCommands::OpenWith() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (TakeSelection(report, entries))
        OpenWithChooser(&viewer_, report->FullPathOf(entries.front()));
}

void TViewerFileCommands::AddToZip() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (!TakeSelection(report, entries)) return;
    TAddZipSource source;
    source.fromViewer = true;
    source.baseFolder = main_.CurrentPath();
    source.afterDelete = [this, entries] { ShowChanges(entries); };
    ShowAddZip(&viewer_, *report, entries, std::move(source));
}

void TViewerFileCommands::TerminalAtParent() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (!TakeSelection(report, entries)) return;
    std::string error;
    if (!OpenCommandPrompt(report->GetItemPath(entries.front()), error))
        Prompt().MessageBox(error, kAppTitle, TMsgIcon::Error);
}

void TViewerFileCommands::OpenParentFolder() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (TakeSelection(report, entries)) ExplorePathOrSay(report->GetItemPath(entries.front()));
}

void TViewerFileCommands::FilePreview() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (TakeSelection(report, entries))
        ShowFilePreview(&viewer_, report->FullPathOf(entries.front()));
}

void TViewerFileCommands::Delete() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (TakeSelection(report, entries) && DeleteEntriesAsked(*report, entries))
        ShowChanges(entries);
}

void TViewerFileCommands::CopyTo() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (TakeSelection(report, entries) && TransferEntriesAsked(&viewer_, *report, entries, false))
        ShowChanges(entries);
}

void TViewerFileCommands::MoveTo() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (TakeSelection(report, entries) && TransferEntriesAsked(&viewer_, *report, entries, true))
        ShowChanges(entries);
}

void TViewerFileCommands::Properties() {
    TFolioscope* report;
    std::vector<TFoldInfo*> entries;
    if (TakeSelection(report, entries)) ShowProperties(&viewer_, *report, entries.front());
}

}  // namespace fscope
