/*
 * Answers the program's prompt interface with Qt dialogs parented to the owner window: message and
 * yes/no boxes, a text input, and open and save file dialogs whose chosen paths come back as bytes
 * through PathBytes. A cancelled dialog or an empty choice comes back as nullopt. Only the save
 * dialog goes through ExecModal, so only it uses the installed modal host and carries the actions
 * lent to modal windows.
 */
#include "uikit/QtPrompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "common/PathText.h"
#include "uikit/ModalHost.h"

namespace fscope {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

QMessageBox::Icon BoxIcon(TMsgIcon icon) {
    switch (icon) {
        case TMsgIcon::Information:
            return QMessageBox::Information;
        case TMsgIcon::Warning:
            return QMessageBox::Warning;
        case TMsgIcon::Error:
            return QMessageBox::Critical;
        case TMsgIcon::Question:
            return QMessageBox::Question;
        case TMsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Qt's file dialogs give an empty string when cancelled, read here as no choice.
std::optional<std::string> ChosenPath(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return PathBytes(path);
}

}  // namespace

void TQtPrompt::MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon) {
    QMessageBox box(BoxIcon(icon), Text(caption), Text(text), QMessageBox::Ok, owner_);
    box.exec();
}

TAnswer TQtPrompt::AskYesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, Text(caption), Text(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    // Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Yes)) return TAnswer::Yes;
    if (box.clickedButton() == box.button(QMessageBox::No)) return TAnswer::No;
    // Reached only when the clicked button is neither Yes nor No.
    return TAnswer::Closed;
}

std::optional<std::string> TQtPrompt::InputBox(const std::string& caption, const std::string& label,
                                               const std::string& initial) {
    bool ok = false;
    const QString answer = QInputDialog::getText(owner_, Text(caption), Text(label),
                                                 QLineEdit::Normal, Text(initial), &ok);
    // Cancel gives nullopt; an accepted empty field gives an empty string.
    if (!ok) return std::nullopt;
    return answer.toStdString();
}

std::optional<std::string> TQtPrompt::OpenFileDialog(const std::string& caption,
                                                     const std::string& folder,
                                                     const std::string& filter) {
    return ChosenPath(
        QFileDialog::getOpenFileName(owner_, Text(caption), PathText(folder), Text(filter)));
}

std::optional<TSaveChoice> TQtPrompt::SaveFileDialog(const std::string& caption,
                                                     const std::string& initial,
                                                     const std::string& filter) {
    QFileDialog dialog(owner_, Text(caption), PathText(initial), Text(filter));
    // The object name a scripted modal host answers by.
    dialog.setObjectName("dlgSaveFile");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks about an existing file under the name it really writes (with the chosen
    // filter's extension), which the dialog cannot know.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Rejected, or accepted without a selected file, gives no choice.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    std::optional<std::string> path = ChosenPath(dialog.selectedFiles().front());
    if (!path) return std::nullopt;
    // The chosen filter goes back with the path, so the caller can derive the extension of the
    // name it writes.
    return TSaveChoice{*path, dialog.selectedNameFilter().toStdString()};
}

}  // namespace fscope
