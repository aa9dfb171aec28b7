/*
 * Routes every modal dialog through a replaceable host and, while each dialog runs, lends it the
 * registered application-wide actions so their shortcuts still fire while it blocks the other
 * windows.
 */
#include "uikit/ModalHost.h"

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <vector>

namespace fscope {

namespace {

class TExecHost : public IModalHost {
public:
    int Exec(QDialog& dialog) override { return dialog.exec(); }
};

TExecHost execHost;
IModalHost* installedHost = nullptr;
std::vector<QPointer<QAction>> everyModalWindow;

}  // namespace

IModalHost& ModalHost() { return installedHost ? *installedHost : execHost; }

void SetModalHost(IModalHost* host) { installedHost = host; }

int ExecModal(QDialog& dialog) {
    std::vector<QPointer<QAction>> added;
    for (const QPointer<QAction>& action : everyModalWindow) {
        // Skips actions the dialog already has, so the cleanup below never removes one it carried
        // itself.
        if (!action || dialog.actions().contains(action.data())) continue;
        dialog.addAction(action);
        added.push_back(action);
    }
    // The dialog may outlive this call (the File Viewer does): it lets go of the actions.
    struct TRemove {
        QDialog& dialog;
        std::vector<QPointer<QAction>>& added;
        // Runs when Exec returns and also when it throws.
        ~TRemove() {
            for (const QPointer<QAction>& action : added)
                if (action) dialog.removeAction(action);
        }
    } remove{dialog, added};
    return ModalHost().Exec(dialog);
}

void ReachModalWindows(QAction& action) {
    // Drops actions destroyed since, so the list does not fill with dead entries.
    std::erase_if(everyModalWindow, [](const QPointer<QAction>& known) { return !known; });
    everyModalWindow.emplace_back(&action);
}

}  // namespace fscope
