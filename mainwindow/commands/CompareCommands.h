#pragma once
// Compare Analysis with saved file: the selected report (now) against an older report of the
// same folder (then): a saved disk report file, loaded on the worker as Load from Disk loads
// one (with its progress, and stoppable), or another report of the folder tree, chosen in
// frmCompareWith when the tree holds one. The result opens in the Changes tab.

#include <memory>
#include <string>

namespace fscope {

class IMainView;
class TChangesTab;
class TFolioscope;

class TCompareCommands {
public:
    static constexpr const char* kLoadHeadline =
        "Please wait while loading the saved disk report to compare with...";

    TCompareCommands(IMainView& view, TChangesTab& tab) : view_(view), tab_(tab) {}

    // The command: asks what to compare with, then compares.
    void CompareWithSaved();
    // Loads `archive` on the worker and compares the selected report with it.
    void CompareWithArchive(const std::string& archive);
    // Compares `newer` (a report of the tree) with `older`, which the comparison keeps when
    // `owned` holds it; a refusal is shown as a message.
    void Compare(TFolioscope& newer, const TFolioscope& older, std::unique_ptr<TFolioscope> owned,
                 const std::string& olderCaption);

private:
    IMainView& view_;
    TChangesTab& tab_;
};

}  // namespace fscope
