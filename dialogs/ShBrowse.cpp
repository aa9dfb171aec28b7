#include "dialogs/ShBrowse.h"

#include "common/Prompt.h"
#include "dialogs/FolderPickers.h"

namespace fscope {

bool TShBrowse::Execute() {
    std::optional<std::string> answer;
    // A folder picked in the dialog's tree is used byte for byte; a typed answer as typed.
    if (IFolderPickers* pickers = InstalledFolderPickers()) {
        answer = pickers->ShowShellFolderDialog(*this);
    } else {
        answer = Prompt().FolderDialog(Caption, InitialFolder);
        if (answer) answer = PathAsTyped(*answer);
    }
    if (!answer) return false;
    Folder = *answer;
    return true;
}

}  // namespace fscope
