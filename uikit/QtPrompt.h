#pragma once
// The prompt of the desktop program: every modal question as a Qt dialog. The folder dialog is
// one of the program's own windows, so the prompt the program installs (TFolderPickerPrompt in
// dialogs/) completes this one; tests install a scripted prompt instead.

#include <QPointer>
#include <QWidget>

#include "common/Prompt.h"

namespace fscope {

class TQtPrompt : public IPrompt {
public:
    // Dialogs are owned by `owner` (the main window) when it is set, else top-level.
    explicit TQtPrompt(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }

    void MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon) override;
    TAnswer AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& label,
                                        const std::string& initial) override;
    std::optional<std::string> OpenFileDialog(const std::string& caption, const std::string& folder,
                                              const std::string& filter) override;
    std::optional<TSaveChoice> SaveFileDialog(const std::string& caption,
                                              const std::string& initial,
                                              const std::string& filter) override;

protected:
    QWidget* Owner() const { return owner_; }

private:
    QPointer<QWidget> owner_;
};

}  // namespace fscope
