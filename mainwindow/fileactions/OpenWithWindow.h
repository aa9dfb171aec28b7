#pragma once
// The Open With window (frmOpenWith): the applications the desktop registers for the file's type
// (lvwApps, the default first) or a typed command (edCommand). The chosen program is started
// with the file, from an argument vector, never through a shell.

#include <QDialog>
#include <string>
#include <vector>

#include "common/DesktopApps.h"

class QLineEdit;
class QListWidget;

namespace fscope {

class TfrmOpenWith : public QDialog {
    Q_OBJECT
public:
    TfrmOpenWith(const std::string& path, QWidget* parent);

    QListWidget& Apps() const { return *lvwApps_; }
    QLineEdit& Command() const { return *edCommand_; }
    // The argument vector of the choice (a typed command wins over the list); empty when none.
    std::vector<std::string> Choice() const;

private:
    std::string path_;
    std::vector<TDesktopApp> apps_;
    QListWidget* lvwApps_;
    QLineEdit* edCommand_;
};

// Asks with the Open With window and starts the chosen program on `path` (a file); a program
// that cannot be started is shown with the reason.
void OpenWithChooser(QWidget* owner, const std::string& path);

}  // namespace fscope
