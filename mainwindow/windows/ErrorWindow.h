#pragma once
// The error window "This program has performed an invalid operation": the error text, with
// where it happened in its tool tip. Created hidden at start-up and kept for the program's
// lifetime.

#include <QDialog>
#include <string>

class QLabel;

namespace fscope {

class TfrmErrorMsg : public QDialog {
public:
    explicit TfrmErrorMsg(QWidget* parent = nullptr);

    // The error and where it happened (the window and the procedure).
    void SetError(const std::string& error, const std::string& form, const std::string& proc);

private:
    QLabel* lblError_;
};

}  // namespace fscope
