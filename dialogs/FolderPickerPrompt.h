#pragma once
// The prompt the desktop program installs: the Qt prompt's questions, and the program's own
// folder pickers (Folder Browser, Browse Folders, the destination folder dialog).

#include "dialogs/FolderPickers.h"
#include "uikit/QtPrompt.h"

namespace fscope {

class TFolderPickerPrompt final : public TQtPrompt, public IFolderPickers {
public:
    using TQtPrompt::TQtPrompt;

    // The destination folder dialog with `caption`, starting at `startFolder`.
    std::optional<std::string> FolderDialog(const std::string& caption,
                                            const std::string& startFolder) override;

    std::optional<std::string> ShowFolderBrowser(std::vector<std::string>& history) override;
    std::optional<std::string> ShowBrowseFolders(const std::string& startPath) override;
    // Opens centred on the work area the first time for `request`, then where it was.
    std::optional<std::string> ShowShellFolderDialog(TShBrowse& request) override;
};

}  // namespace fscope
