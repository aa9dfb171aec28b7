/*
 * The Help menu's commands: each hands off to a shared helper or window, with the main window as
 * owner of anything it opens, and the About box runs as a modal dialog.
 */
#include "mainwindow/commands/HelpCommands.h"

#include "dialogs/ProductPages.h"
#include "mainwindow/windows/AboutWindow.h"
#include "mainwindow/windows/TipsWindow.h"
#include "uikit/ModalHost.h"

namespace fscope {

void THelpCommands::UsersGuide() { OpenUserGuide(); }

void THelpCommands::WhatsNew() {
    OpenShippedFile(kWhatsNewFile, "The release notes are not installed.");
}

void THelpCommands::GettingStarted() { ShowGettingStarted(&owner_, "Close"); }

void THelpCommands::About() {
    TfrmAbout about(&owner_);
    ExecModal(about);
}

}  // namespace fscope
