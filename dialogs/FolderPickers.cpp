/*
 * Helpers behind the folder pickers. PathAsTyped settles typed text into a path, and
 * OfferRecentPathsInPopup sets up a path box's completer. ChooseScanFolder and BrowseScanFolders
 * use the installed prompt's own windows when it implements IFolderPickers, found through
 * dynamic_cast; otherwise they fall back to the prompt's FolderDialog, applying the same checks
 * and endings.
 */
#include "dialogs/FolderPickers.h"

#include <sys/stat.h>

#include <QComboBox>
#include <QCompleter>

#include "common/Prompt.h"
#include "dialogs/FolderBrowser.h"
#include "engine/TextHelpers.h"
#include "platform/Paths.h"

namespace fscope {

void OfferRecentPathsInPopup(QComboBox& box) {
    // A box without a completer, such as a non-editable one, is left as it is.
    if (QCompleter* completer = box.completer()) {
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setCaseSensitivity(Qt::CaseSensitive);
    }
}

std::string PathAsTyped(const std::string& typed) {
    struct stat info;
    std::string path = typed;
    // The untrimmed text is kept only when it names an existing folder. Example: "  /data " with
    // no such folder becomes "/data".
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        path = std::string(TrimBlanks(typed));
    // Absolute paths and empty text are returned without normalising.
    if (path.empty() || path.front() == PathDelim) return path;
    const bool endsInDelim = path.back() == PathDelim;
    const std::string absolute = NormalisePath(path);
    // The trailing '/' is restored after NormalisePath, so a relative "work/" keeps its ending.
    return endsInDelim ? WithTrailingDelim(absolute) : absolute;
}

// Null when the installed prompt does not also implement IFolderPickers.
IFolderPickers* InstalledFolderPickers() { return dynamic_cast<IFolderPickers*>(&Prompt()); }

std::optional<std::string> ChooseScanFolder(std::vector<std::string>& history) {
    if (IFolderPickers* pickers = InstalledFolderPickers())
        return pickers->ShowFolderBrowser(history);
    // A plain prompt stands for the window: its answer goes through Start Search's check, and
    // a refused answer keeps the "window" open for another one, as the window does.
    for (;;) {
        const std::optional<std::string> answer = Prompt().FolderDialog("Folder Browser", "");
        if (!answer) return std::nullopt;
        const std::string path = PathAsTyped(*answer);
        if (AcceptScanPath(history, path)) return path;
    }
}

std::string BrowseScanFolders(const std::string& startPath) {
    std::optional<std::string> answer;
    if (IFolderPickers* pickers = InstalledFolderPickers())
        answer = pickers->ShowBrowseFolders(startPath);
    else
        answer = Prompt().FolderDialog("Browse Folders", startPath);
    // A cancelled or empty answer becomes "", and any other answer gets a trailing '/'.
    return answer && !answer->empty() ? WithTrailingDelim(*answer) : std::string();
}

}  // namespace fscope
