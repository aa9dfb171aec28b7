/*
 * Builds the About dialog: a product header with name, purpose and version, a sunken rule, and a
 * right-aligned Close button.
 */
#include "mainwindow/windows/AboutWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/ProductHeader.h"

namespace fscope {

// These hints keep a title bar, a system menu and a close box, and ask for no minimize or maximize
// buttons.
TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmAbout");
    setWindowTitle(tr("About"));

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* btnOK = new QPushButton(tr("Close"), this);
    btnOK->setObjectName("btnOK");
    // As the default button, Close also answers Enter.
    btnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->addWidget(
        MakeProductHeader(this, tr("Folioscope Pro"), 19,
                          {tr("Hard Disk Space Usage Analyzer and Manager"), tr("Version 3.4")}));
    // The stretch takes any extra height, so the rule and the button stay at the bottom.
    layout->addStretch(1);
    layout->addWidget(bevel);
    layout->addLayout(buttons);
    resize(478, 228);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::reject);  // Esc does the same
}

}  // namespace fscope
