/*
 * Builds the Open With dialog for one file and turns the choice into an argument vector. The
 * constructor detects the MIME type and lists the desktop applications registered for it,
 * selecting the first. Choice() prefers a non-blank typed command and falls back to the selected
 * application. OpenWithChooser runs the dialog modally and launches the result, reporting a launch
 * error in a message box.
 */
#include "mainwindow/fileactions/OpenWithWindow.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "common/Prompt.h"
#include "platform/Paths.h"
#include "uikit/AppTexts.h"
#include "uikit/ModalHost.h"

namespace fscope {

TfrmOpenWith::TfrmOpenWith(const std::string& path, QWidget* parent)
    : QDialog(parent), path_(path) {
    setObjectName("frmOpenWith");
    setWindowTitle("Open With");
    const QString file = PathText(path);
    // The type by the name and, when the name says nothing, by the first bytes (no link followed:
    // the path is the entry's own).
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // apps_ is kept parallel to the list rows, so Choice() can map the current row back to an
    // application.
    apps_ = AppsForMimeType(type.name());

    auto* prompt =
        new QLabel("Choose the program to open \"" + PathText(std::string(BaseName(path))) +
                       "\" (" + type.comment() + "):",
                   this);
    // Plain text keeps a file name containing markup characters from being rendered as rich text.
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    lvwApps_ = new QListWidget(this);
    lvwApps_->setObjectName("lvwApps");
    lvwApps_->setAccessibleName("Applications");
    for (const TDesktopApp& app : apps_) {
        auto* row = new QListWidgetItem(QIcon::fromTheme(app.icon), app.name, lvwApps_);
        row->setToolTip(QString::fromStdString(app.exec));
    }
    // With no registered application nothing is selected, and only a typed command can produce a
    // choice.
    if (!apps_.empty()) lvwApps_->setCurrentRow(0);
    auto* typed =
        new QLabel("Or type a &command (the file is added at the end, or stands for %f):", this);
    edCommand_ = new QLineEdit(this);
    edCommand_->setObjectName("edCommand");
    edCommand_->setAccessibleName("Command");
    typed->setBuddy(edCommand_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts at once, with the clicked row already current.
    connect(lvwApps_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(lvwApps_, 1);
    layout->addWidget(typed);
    layout->addWidget(edCommand_);
    layout->addWidget(buttons);
    resize(440, 380);
}

std::vector<std::string> TfrmOpenWith::Choice() const {
    // A blank or whitespace-only command falls through to the list, but a non-blank one is passed
    // untrimmed to CommandArguments.
    if (!edCommand_->text().trimmed().isEmpty()) return CommandArguments(edCommand_->text(), path_);
    const int row = lvwApps_->currentRow();
    // The range check also covers row -1, when nothing is selected.
    if (row < 0 || row >= static_cast<int>(apps_.size())) return {};
    return ExecArguments(apps_[static_cast<size_t>(row)], path_);
}

void OpenWithChooser(QWidget* owner, const std::string& path) {
    TfrmOpenWith window(path, owner);
    if (ExecModal(window) != QDialog::Accepted) return;
    const std::vector<std::string> arguments = window.Choice();
    // Accepting with no command and no application launches nothing and says nothing.
    if (arguments.empty()) return;
    std::string error;
    if (!LaunchProgram(arguments, error)) Prompt().MessageBox(error, kAppTitle, TMsgIcon::Error);
}

}  // namespace fscope
