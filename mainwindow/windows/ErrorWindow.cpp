/*
 * Builds the error dialog once, with a red bold heading above a wrapped error label and a Close
 * button. SetError can then be called for each error: it replaces the label's text and puts the
 * window and procedure names in the label's tool tip.
 */
#include "mainwindow/windows/ErrorWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Options.h"
#include "uikit/WindowFont.h"

namespace fscope {
namespace {

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

TfrmErrorMsg::TfrmErrorMsg(QWidget* parent) : QDialog(parent), lblError_(new QLabel(this)) {
    setObjectName("frmErrorMsg");
    setWindowTitle(tr("This program has performed an invalid operation"));

    auto* heading = new QLabel(tr("Error Details"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    QPalette red = heading->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(red);
    lblError_->setObjectName("lblError");
    QFont boldUnderlined = bold;
    boldUnderlined.setUnderline(true);
    lblError_->setFont(boldUnderlined);
    // Plain text, so an error message with markup-like characters is shown as written. Mouse
    // selection, set below, lets the user copy it.
    lblError_->setTextFormat(Qt::PlainText);
    lblError_->setWordWrap(true);
    lblError_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QPushButton* btClose = Button(tr("Close"), "btClose", this);
    btClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    // Stretch factor 1 gives the error label all of the spare height.
    layout->addWidget(lblError_, 1);
    layout->addLayout(buttons);
    resize(534, 105);
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);

    // Close closes the dialog directly. Esc still goes through QDialog's own reject.
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmErrorMsg::SetError(const std::string& error, const std::string& form,
                            const std::string& proc) {
    lblError_->setText(QString::fromStdString(error));
    // For example, form "frmMain" and proc "Scan" give the tool tip "In frmMain, Scan".
    lblError_->setToolTip(QString::fromStdString("In " + form + ", " + proc));
}

}  // namespace fscope
