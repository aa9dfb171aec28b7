/*
 * The Folder Browser dialog: a header, a folder tree filled as nodes expand, an editable box of
 * recent paths, and Start Search and Cancel. Picking a tree node writes its path into the box and
 * keeps its bytes in treePath_, and each show the program makes refills the box from the history.
 * Start Search turns the box text back into bytes: the tree's path, a matching history entry, or
 * typed text through PathAsTyped. AcceptScanPath then refuses an empty path or records it.
 * canClose_ stops the window from closing until Start Search or Cancel sets it, and Esc is routed
 * to Cancel.
 */
#include "dialogs/FolderBrowser.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "dialogs/FolderPickers.h"
#include "dialogs/FolderTreeNodes.h"
#include "dialogs/ProductHeader.h"
#include "platform/DirEntry.h"
#include "platform/Paths.h"
#include "uikit/WindowFont.h"

namespace fscope {
namespace {

// With 10 entries held, an 11th path first erases the oldest, so the list never grows past 10.
constexpr size_t kHistoryLimit = 10;
constexpr char kHistorySeparator = ';';

QWidget* MakeHeader(QWidget* parent) {
    auto* header = new QFrame(parent);
    header->setObjectName("pnlHeader");
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    // The panel takes the palette's Base colour instead of the window colour, so the header stands
    // apart from the rest of the dialog.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    header->setPalette(palette);
    header->setFrameShape(QFrame::StyledPanel);

    auto* title = new QLabel(QObject::tr("Select a drive or a folder"), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = new QLabel(
        QObject::tr("You will be able to see exact disk space usage with various disk space "
                    "reports once the disk search is complete. Select a drive or folder and "
                    "click \"Start Search\" button."),
        header);
    text->setWordWrap(true);
    auto* picture = new QLabel(header);
    picture->setPixmap(ProductPicture(32));
    picture->setAlignment(Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(text);
    auto* layout = new QHBoxLayout(header);
    layout->addWidget(picture);
    layout->addLayout(texts, 1);
    return header;
}

}  // namespace

// Example: with [a..j] held, adding "k" gives [b..k]. Adding "c" again changes nothing, and it is
// not moved to the end.
void AddToScanHistory(std::vector<std::string>& history, const std::string& path) {
    // The stored list separates its entries with ';': such a path could not be read back.
    if (path.find(kHistorySeparator) != std::string::npos) return;
    if (std::find(history.begin(), history.end(), path) != history.end()) return;
    if (history.size() >= kHistoryLimit) history.erase(history.begin());
    history.push_back(path);
}

// The path is not trimmed here. An empty one shows the message, leaves `history` untouched and
// returns false.
bool AcceptScanPath(std::vector<std::string>& history, const std::string& path) {
    if (path.empty()) {
        Prompt().MessageBox("Please select or type in the path", "Message", TMsgIcon::None);
        return false;
    }
    AddToScanHistory(history, path);
    return true;
}

TfrmFoldBrow::TfrmFoldBrow(std::vector<std::string>& history, QWidget* parent)
    : TfrmFoldBrow(history, DiskEntrySource(), parent) {}

TfrmFoldBrow::TfrmFoldBrow(std::vector<std::string>& history, IEntrySource& source, QWidget* parent)
    : QDialog(parent),
      history_(history),
      source_(source),
      shellTree_(new QTreeWidget(this)),
      cbPath_(new QComboBox(this)),
      btStart_(new QPushButton(tr("Start Search"), this)),
      btCancel_(new QPushButton(tr("Cancel"), this)) {
    setObjectName("frmFoldBrow");
    setWindowTitle(tr("Folder Browser"));
    shellTree_->setObjectName("shellTree");
    shellTree_->setHeaderHidden(true);
    shellTree_->setUniformRowHeights(true);
    shellTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbPath_->setObjectName("cbPath");
    // The box is editable, but NoInsert keeps typed text out of its list, so the list grows only
    // through AcceptScanPath.
    cbPath_->setEditable(true);
    cbPath_->setInsertPolicy(QComboBox::NoInsert);
    OfferRecentPathsInPopup(*cbPath_);
    btStart_->setObjectName("btStart");
    btStart_->setDefault(true);
    btCancel_->setObjectName("btCancel");

    auto* pathLabel = new QLabel(tr("Search Path"), this);
    pathLabel->setBuddy(cbPath_);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(cbPath_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btStart_);
    buttons->addWidget(btCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeHeader(this));
    layout->addWidget(shellTree_, 1);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);
    resize(500, 560);

    // The expansion handler is connected before any node exists, so every folder node added
    // afterwards is filled when first expanded.
    FolderTreeNodes::FillOnExpand(*shellTree_, source_);
    connect(shellTree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { shellTreeChange(current); });
    connect(btStart_, &QPushButton::clicked, this, &TfrmFoldBrow::btStartClick);
    connect(btCancel_, &QPushButton::clicked, this, &TfrmFoldBrow::btCancelClick);
    FolderTreeNodes::AddComputerNode(*shellTree_);
}

// A spontaneous show, such as the window system restoring the window, keeps the box as it is. Only
// a show the program makes refills the box from the history and empties its text.
void TfrmFoldBrow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    cbPath_->clear();
    for (const std::string& path : history_)
        cbPath_->addItem(PathText(path), QByteArray::fromStdString(path));
    // The text is emptied so the box does not start out showing the first history entry.
    cbPath_->setEditText(QString());
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);
    shellTree_->setFocus();
}

// The root path "/" stays "/" after the trailing '/' is stripped. A node with no path, such as
// Computer, empties both the box and treePath_.
void TfrmFoldBrow::shellTreeChange(QTreeWidgetItem* node) {
    treePath_ = FolderTreeNodes::WithoutTrailingDelim(FolderTreeNodes::PathOf(node));
    cbPath_->setEditText(PathText(treePath_));
}

std::string TfrmFoldBrow::PathFromText(const QString& text) const {
    // The box shows decoded text; a name that is not valid UTF-8 would not survive a
    // round trip through it, so paths that came from the tree or the list keep their bytes.
    if (!treePath_.empty() && text == PathText(treePath_)) return treePath_;
    for (const std::string& path : history_)
        if (text == PathText(path)) return path;
    return PathBytes(text);
}

// A tree path skips PathAsTyped, so it is not trimmed or normalised. Other text does go through
// it: typed "tmp" becomes an absolute path against the current folder.
std::string TfrmFoldBrow::SelectedPath() const {
    const QString text = cbPath_->currentText();
    if (!treePath_.empty() && text == PathText(treePath_)) return treePath_;
    return PathAsTyped(PathFromText(text));
}

// An empty path leaves canClose_ false and the dialog open for another try.
void TfrmFoldBrow::btStartClick() {
    canClose_ = AcceptScanPath(history_, SelectedPath());
    if (canClose_) accept();
}

// QDialog::reject is called directly, because the overridden reject() calls back into this method.
void TfrmFoldBrow::btCancelClick() {
    canClose_ = true;
    QDialog::reject();
}

void TfrmFoldBrow::reject() { btCancelClick(); }

// While canClose_ is false, a close request from the window system is ignored.
void TfrmFoldBrow::closeEvent(QCloseEvent* event) {
    if (!canClose_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace fscope
