#pragma once
// A modal host for window tests: each modal window is answered by the script registered for
// its object name. The dialog is shown (not modally) while its script runs, so the script sees
// it as a user would; what the script leaves open is rejected. A window without a script fails
// the test and is rejected, so no test ever blocks in exec().

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uikit/ModalHost.h"

namespace fscope::test {

class TScriptedModalHost : public IModalHost {
public:
    using TScript = std::function<void(QDialog&)>;

    TScriptedModalHost() { SetModalHost(this); }
    ~TScriptedModalHost() override { SetModalHost(nullptr); }

    // Answers the next windows named `objectName` (every one, until replaced).
    void Script(const std::string& objectName, TScript script) {
        scripts_[objectName] = std::move(script);
    }
    // The object names of the modal windows shown so far, in order.
    const std::vector<std::string>& Shown() const { return shown_; }

    int Exec(QDialog& dialog) override {
        const std::string name = dialog.objectName().toStdString();
        shown_.push_back(name);
        const auto script = scripts_.find(name);
        if (script == scripts_.end()) {
            ADD_FAILURE() << "unscripted modal window " << name;
            return QDialog::Rejected;
        }
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        QApplication::processEvents();
        script->second(dialog);
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    }

private:
    std::map<std::string, TScript> scripts_;
    std::vector<std::string> shown_;
};

}  // namespace fscope::test
