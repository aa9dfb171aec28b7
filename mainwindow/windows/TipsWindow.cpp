/*
 * Builds the Getting Started dialog around a reference to the ShowTips setting. The check box
 * writes "1" or "0" into that string on every click, and each show reads the string back into the
 * box. ShowGettingStarted binds the setting from the options, sets the close button's caption and
 * runs the dialog modally.
 */
#include "mainwindow/windows/TipsWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/Options.h"
#include "dialogs/ProductHeader.h"
#include "dialogs/ProductPages.h"
#include "uikit/ModalHost.h"
#include "uikit/WindowFont.h"

namespace fscope {
namespace {

QPushButton* LinkButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Not auto-default, so Enter keeps going to the close button rather than to whichever link
    // button has focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TfrmTip::TfrmTip(std::string& showTips, QWidget* parent)
    : QDialog(parent),
      showTips_(showTips),
      chkShowTip_(new QCheckBox(tr("&Show when program starts"), this)),
      btnClose_(new QPushButton(tr("Let me Search"), this)) {
    setObjectName("frmTip");
    setWindowTitle(tr("Getting Started"));
    chkShowTip_->setObjectName("chkShowTip");
    // Only a starting value: showEvent sets the box from the setting before the user sees it.
    chkShowTip_->setChecked(true);
    btnClose_->setObjectName("btnClose");
    btnClose_->setDefault(true);

    // The help the user guide holds: the whole guide and its step-by-step first scan. (No
    // video demonstration or FAQ is shipped, so none is offered.)
    QPushButton* btnManual = LinkButton(tr("&User Manual"), "btnManual", this);
    QPushButton* btnTutorials = LinkButton(tr("&Tutorials"), "btnTutorials", this);

    auto* links = new QHBoxLayout;
    for (QPushButton* button : {btnManual, btnTutorials}) links->addWidget(button);
    links->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkShowTip_);
    bottom->addStretch(1);
    bottom->addWidget(btnClose_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeProductHeader(
        this, tr("Getting Started"), 24,
        {tr("Thank you for using Folioscope Pro."),
         tr("Before you begin, you may like to go through the available help: the user "
            "manual and its tutorial of a first scan.")}));
    layout->addStretch(1);
    layout->addLayout(links);
    layout->addLayout(bottom);
    resize(599, 184);

    // clicked fires only on the user's clicks, so setChecked in showEvent never writes the setting
    // back.
    connect(chkShowTip_, &QCheckBox::clicked, this, &TfrmTip::chkShowTipClick);
    connect(btnManual, &QPushButton::clicked, this, [] { OpenUserGuide(); });
    connect(btnTutorials, &QPushButton::clicked, this,
            [] { OpenUserGuide(GuideSections::kGettingStarted); });
    // The close button rejects, but the setting is already written by then, so how the dialog ends
    // does not affect it.
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTip::SetCloseCaption(const QString& caption) { btnClose_->setText(caption); }

void TfrmTip::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows coming from the window system, such as restoring a minimized window, leave the font,
    // the check box and the position as they are.
    if (event->spontaneous()) return;
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);
    chkShowTip_->setChecked(showTips_ == "1");
    // Centred on the screen's full geometry, not its available area.
    if (QScreen* desktop = screen()) move(desktop->geometry().center() - rect().center());
}

// One character assigned as a count, not a literal: g++ 12 warns wrongly (-Wrestrict) on a short
// literal assigned to a string.
void TfrmTip::chkShowTipClick(bool checked) { showTips_.assign(1, checked ? '1' : '0'); }

void ShowGettingStarted(QWidget* owner, const QString& closeCaption) {
    // The options' setting outlives this stack dialog, as the constructor requires.
    TfrmTip tips(Options().Reginfo.ShowTips, owner);
    tips.SetCloseCaption(closeCaption);
    ExecModal(tips);
}

}  // namespace fscope
