#pragma once
// The one way the program shows a modal window: ExecModal(dialog). The program's host runs the
// dialog's own event loop; tests install a host that answers from a script keyed by the
// dialog's object name, so no test ever blocks in exec().

class QAction;
class QDialog;

namespace fscope {

class IModalHost {
public:
    virtual ~IModalHost() = default;
    // Shows `dialog` modally and returns its result code (QDialog::Accepted or Rejected).
    virtual int Exec(QDialog& dialog) = 0;
};

// The installed host; until one is installed, dialogs run their own exec().
IModalHost& ModalHost();
// Installs `host` (not owned; it must outlive its use); nullptr restores the default.
void SetModalHost(IModalHost* host);

// Shows `dialog` through the installed host. While it runs, the dialog also carries every
// action given to ReachModalWindows, so their shortcuts work in it (a modal window blocks the
// window that owns them).
int ExecModal(QDialog& dialog);

// `action` (an application shortcut, e.g. Stop) reaches every modal window shown from now on
// through ExecModal, for as long as the action lives.
void ReachModalWindows(QAction& action);

}  // namespace fscope
