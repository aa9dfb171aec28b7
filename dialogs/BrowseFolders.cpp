/*
 * A folder picker over an IEntrySource. The default constructor reads the disk through
 * DiskEntrySource; the other constructor takes any source. Each time the program shows the dialog,
 * the tree is rebuilt as one root node for the start path, and FolderTreeNodes fills in a node's
 * children when it is expanded. Select stores the current node's path and accepts; Cancel marks
 * the dialog cancelled and rejects.
 */
#include "dialogs/BrowseFolders.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "dialogs/FolderTreeNodes.h"
#include "platform/DirEntry.h"
#include "platform/Paths.h"

namespace fscope {

TfrmBrowse::TfrmBrowse(QWidget* parent) : TfrmBrowse(DiskEntrySource(), parent) {}

// source_ keeps a reference, so the source passed in must outlive the dialog.
TfrmBrowse::TfrmBrowse(IEntrySource& source, QWidget* parent)
    : QDialog(parent),
      source_(source),
      lblSelect_(new QLabel(tr("Select the folder"), this)),
      tvwFolders_(new QTreeWidget(this)),
      btnSelect_(new QPushButton(tr("Select"), this)),
      btnCancel_(new QPushButton(tr("Cancel"), this)) {
    setObjectName("frmBrowse");
    setWindowTitle(tr("Browse Folders"));
    tvwFolders_->setObjectName("tvwFolders");
    tvwFolders_->setHeaderHidden(true);
    tvwFolders_->setUniformRowHeights(true);
    btnSelect_->setObjectName("btnSelect");
    btnSelect_->setDefault(true);
    btnCancel_->setObjectName("btnCancel");

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnSelect_, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel_, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSelect_);
    layout->addWidget(tvwFolders_, 1);
    layout->addWidget(buttons);
    resize(380, 440);

    FolderTreeNodes::FillOnExpand(*tvwFolders_, source_);
    connect(btnSelect_, &QPushButton::clicked, this, &TfrmBrowse::btnSelectClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmBrowse::btnCancelClick);
}

void TfrmBrowse::SetStartPath(const std::string& startPath) {
    // An empty start path starts at the single path delimiter, the root. Any other path gets a
    // trailing delimiter. SetStartPath must be called before the dialog is shown to take effect.
    startPath_ = startPath.empty() ? std::string(1, PathDelim) : WithTrailingDelim(startPath);
}

void TfrmBrowse::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Rebuilding only on shows made by the program keeps the folders the user has already
    // expanded.
    if (!event->spontaneous()) FillTree();
}

void TfrmBrowse::FillTree() {
    tvwFolders_->clear();
    const QIcon rootIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    QTreeWidgetItem* root = FolderTreeNodes::AddFolderNode(
        *tvwFolders_, nullptr, PathText(startPath_), startPath_, rootIcon);
    // Expanding the root makes FillOnExpand list its subfolders at once.
    root->setExpanded(true);  // filled on expansion
    tvwFolders_->setCurrentItem(root);
}

void TfrmBrowse::btnSelectClick() {
    const QTreeWidgetItem* node = tvwFolders_->currentItem();
    // With no current item the click does nothing and the dialog stays open.
    if (!node) return;
    selectedPath_ = FolderTreeNodes::PathOf(node);
    cancelled_ = false;
    accept();
}

void TfrmBrowse::btnCancelClick() {
    cancelled_ = true;
    reject();
}

}  // namespace fscope
