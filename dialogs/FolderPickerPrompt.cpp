/*
 * The folder pickers of the desktop prompt. Each Show method builds its dialog owned by Owner()
 * and runs it through ExecModal, and any outcome other than acceptance becomes nullopt.
 * FolderDialog wraps its caption and start folder into a new TShBrowse and goes through
 * ShowShellFolderDialog, so it shares that method's centring and empty-answer rules.
 */
#include "dialogs/FolderPickerPrompt.h"

#include <QGuiApplication>
#include <QScreen>

#include "dialogs/BrowseFolders.h"
#include "dialogs/FolderBrowser.h"
#include "dialogs/ShBrowse.h"
#include "dialogs/ShellFolderDialog.h"
#include "platform/DirEntry.h"
#include "uikit/ModalHost.h"

namespace fscope {

std::optional<std::string> TFolderPickerPrompt::FolderDialog(const std::string& caption,
                                                             const std::string& startFolder) {
    // The request is local, so a position worked out for it does not carry over to the next
    // FolderDialog call.
    TShBrowse request;
    request.Caption = caption;
    request.InitialFolder = startFolder;
    return ShowShellFolderDialog(request);
}

std::optional<std::string> TFolderPickerPrompt::ShowFolderBrowser(
    std::vector<std::string>& history) {
    TfrmFoldBrow dialog(history, Owner());
    if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.SelectedPath();
}

std::optional<std::string> TFolderPickerPrompt::ShowBrowseFolders(const std::string& startPath) {
    TfrmBrowse dialog(Owner());
    dialog.SetStartPath(startPath);
    // Browse Folders must be accepted and must also not have set its own cancelled flag.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.FCancelled()) return std::nullopt;
    return dialog.FSelectedPath();
}

std::optional<std::string> TFolderPickerPrompt::ShowShellFolderDialog(TShBrowse& request) {
    TfrmShBrowse dialog(request, DiskEntrySource(), Owner());
    // Left and Top both at 0 means no position yet. Example: a 1920x1040 work area has centre
    // (959,519) and a 400x300 dialog has centre (199,149), so the dialog goes to (760,370). These
    // values are written into the caller's request.
    if (request.Left == 0 && request.Top == 0) {
        if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
            const QRect workArea = desktop->availableGeometry();
            const QPoint topLeft = workArea.center() - dialog.rect().center();
            request.Left = topLeft.x();
            request.Top = topLeft.y();
        }
    }
    dialog.move(request.Left, request.Top);
    if (ExecModal(dialog) != QDialog::Accepted) return std::nullopt;
    const std::string folder = dialog.SelectedFolder();
    // A dialog accepted with no folder selected is answered as if it had been cancelled.
    if (folder.empty()) return std::nullopt;
    return folder;
}

}  // namespace fscope
