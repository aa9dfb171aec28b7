#pragma once
// The Tools > Options command: the Options dialog over the settings record and the custom
// types, and what the window shows again after Save (font, size unit, tree prefixes, lists,
// column layouts, the History tab's store).

#include <functional>
#include <vector>

namespace fscope {

class IMainView;
class TExplorerTab;
class TReportTabs;

class TSettingsCommands {
public:
    // `showSizeUnit` checks the View > Size Unit item of the SizeType in force; `historyChanged`
    // reads the history store again after Save.
    TSettingsCommands(IMainView& view, TExplorerTab& explorer, TReportTabs& reportTabs,
                      std::function<void()> showSizeUnit, std::function<void()> historyChanged)
        : view_(view),
          explorer_(explorer),
          reportTabs_(reportTabs),
          showSizeUnit_(std::move(showSizeUnit)),
          historyChanged_(std::move(historyChanged)) {}

    // Shows the Options dialog; after Save, writes the settings and the custom types and
    // refreshes the window. Cancel changes nothing.
    void ShowOptions();
    // Counts hard-linked files once, or every name, as the settings say, in every report no
    // job is using; run after Save and after every job, so a report that was busy when the
    // choice changed, or came into the tree since, follows it too.
    void SyncLinksOnce();

private:
    std::vector<bool> ExplorerColumnsShown() const;

    IMainView& view_;
    TExplorerTab& explorer_;
    TReportTabs& reportTabs_;
    std::function<void()> showSizeUnit_;
    std::function<void()> historyChanged_;
};

}  // namespace fscope
