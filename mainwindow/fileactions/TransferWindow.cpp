/*
 * Runs a copy or move of report entries behind a modal progress dialog and puts each name conflict
 * to the user as a question. RunTransferWindow builds the dialog, wires its Progress method and
 * AskConflict into the copy core's callbacks, then calls CopyEntries or MoveEntries on the calling
 * thread. Each progress callback updates the label and the bar and then runs pending events. That
 * is how Cancel, Esc or the close box reach the running transfer: they set a flag, and the next
 * callback returns it as false.
 */
#include "mainwindow/fileactions/TransferWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "uikit/ModalHost.h"

namespace fscope {

namespace {

// The bar runs from 0 to 1000, so each step is a tenth of a percent of the bytes.
constexpr int kBarSteps = 1000;

class TfrmTransfer : public QDialog {
public:
    TfrmTransfer(QWidget* owner, bool move) : QDialog(owner) {
        setObjectName("frmCopyProgress");
        setWindowTitle(move ? "Moving files" : "Copying files");
        // Application-modal, so the rest of the program takes no input while the transfer runs on
        // this thread.
        setWindowModality(Qt::ApplicationModal);
        auto* headline = new QLabel(move ? "Moving:" : "Copying:", this);
        current_ = new QLabel(this);
        current_->setObjectName("lblCurrent");
        current_->setTextFormat(Qt::PlainText);
        current_->setMinimumWidth(420);
        current_->setWordWrap(true);
        bar_ = new QProgressBar(this);
        bar_->setObjectName("pbCopy");
        bar_->setAccessibleName("Copy progress");
        bar_->setRange(0, kBarSteps);
        bar_->setValue(0);
        auto* cancel = new QPushButton("Cancel", this);
        cancel->setObjectName("btnCancel");
        // Cancel only raises the flag; the dialog stays open until the transfer call returns and
        // the stack-held window is destroyed.
        connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(headline);
        layout->addWidget(current_);
        layout->addWidget(bar_);
        layout->addWidget(cancel, 0, Qt::AlignRight);
    }

    // The copy core's progress: shown, then pending events run (Cancel among them).
    bool Progress(const TCopyProgress& progress) {
        current_->setText(PathText(progress.current));
        // A zero total shows an empty bar rather than dividing by zero. The product is formed in
        // double; for example 250 of 1000 bytes gives 250 * 1000 / 1000 = 250 steps, a quarter of
        // the bar.
        bar_->setValue(progress.bytesTotal == 0
                           ? 0
                           : static_cast<int>(static_cast<double>(progress.bytesDone) * kBarSteps /
                                              static_cast<double>(progress.bytesTotal)));
        // Without this the label and bar would not repaint and the Cancel click would never be
        // delivered while the copy holds the thread.
        QApplication::processEvents();
        return !cancelled_;
    }

protected:
    // Overriding reject keeps the dialog from closing in the middle of the transfer.
    void reject() override { cancelled_ = true; }  // Esc and the close box cancel too

private:
    QLabel* current_;
    QProgressBar* bar_;
    bool cancelled_ = false;
};

}  // namespace

TConflictAnswer AskConflict(QWidget* owner, const std::string& source,
                            const std::string& destination) {
    QMessageBox box(QMessageBox::Question, "Confirm Replace",
                    "The destination already holds " + PathText(destination) +
                        ".\n\nReplace it with " + PathText(source) + "?",
                    QMessageBox::NoButton, owner);
    box.setObjectName("dlgConflict");
    QPushButton* overwrite = box.addButton("&Overwrite", QMessageBox::YesRole);
    overwrite->setObjectName("btnOverwrite");
    QPushButton* skip = box.addButton("&Skip", QMessageBox::NoRole);
    skip->setObjectName("btnSkip");
    QPushButton* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
    cancel->setObjectName("btnCancel");
    // Skip is the default, so pressing Enter keeps the existing destination.
    box.setDefaultButton(skip);
    ExecModal(box);
    if (box.clickedButton() == overwrite) return TConflictAnswer::Overwrite;
    if (box.clickedButton() == skip) return TConflictAnswer::Skip;
    // Any other close counts as Cancel, including the Cancel button and Esc.
    return TConflictAnswer::Cancel;
}

TTransferOutcome RunTransferWindow(QWidget* owner, TFolioscope& report,
                                   const std::vector<TFoldInfo*>& nodes,
                                   const std::string& destination, bool move) {
    TfrmTransfer window(owner, move);
    window.show();
    // Lets the dialog paint before the first callback arrives.
    QApplication::processEvents();
    TCopyCallbacks callbacks;
    callbacks.progress = [&window](const TCopyProgress& progress) {
        return window.Progress(progress);
    };
    // The question is parented to the progress window so it appears above it. Both lambdas hold
    // the window by reference, which is valid because the transfer finishes before this function
    // returns.
    callbacks.conflict = [&window](const std::string& source, const std::string& target) {
        return AskConflict(&window, source, target);
    };
    // The destination's folder node is looked up once, before the transfer, and passed to either
    // transfer call.
    const std::optional<TFoldInfo*> destinationNode = FolderNodeOf(report, destination);
    return move ? MoveEntries(report, nodes, destination, callbacks, destinationNode)
                : CopyEntries(report, nodes, destination, callbacks, destinationNode);
}

}  // namespace fscope
