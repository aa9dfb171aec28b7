/*
 * A check list dialog of type names. SetTypes fills the list with user-checkable, unchecked rows,
 * and each row keeps the exact bytes of its name. Select All and Clear All set every row through
 * CheckAll. OK accepts the dialog and Cancel rejects it, so a caller reads CheckedTypes, which
 * returns the stored bytes of the checked rows in list order, only after an accepted run.
 */
#include "dialogs/FileTypeChooser.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Options.h"
#include "uikit/WindowFont.h"

namespace fscope {

TfrmFileType::TfrmFileType(QWidget* parent) : QDialog(parent) {
    setObjectName("frmFileType");
    setWindowTitle("Select File Type");
    // The font comes from the options once, at construction; a change to the options later does
    // not reach an open dialog.
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);
    lbTypes_ = new QListWidget(this);
    lbTypes_->setObjectName("lbTypes");
    lbTypes_->setAccessibleName("File types");
    auto* btnSelect = new QPushButton("OK", this);
    btnSelect->setObjectName("btnSelect");
    btnSelect->setDefault(true);
    auto* btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    auto* btnSelAll = new QPushButton("Select All", this);
    btnSelAll->setObjectName("btnSelAll");
    auto* btnClearAll = new QPushButton("Clear All", this);
    btnClearAll->setObjectName("btnClearAll");
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSelAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSelAll);
    buttons->addWidget(btnClearAll);
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTypes_);
    layout->addLayout(buttons);
    resize(360, 380);
}

void TfrmFileType::SetTypes(const std::vector<std::string>& names) {
    // Clearing first makes a second call replace the list rather than append to it.
    lbTypes_->clear();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), lbTypes_);
        // Without this flag the row would show no check box, and CheckedTypes could never return
        // it.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The name as given, byte for byte, for the type box.
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
}

std::vector<std::string> TfrmFileType::CheckedTypes() const {
    std::vector<std::string> names;
    // The stored bytes are read rather than the row text, because QString::fromStdString decodes
    // as UTF-8 and could change a name that is not valid UTF-8.
    for (int row = 0; row < lbTypes_->count(); ++row) {
        const QListWidgetItem* item = lbTypes_->item(row);
        if (item->checkState() == Qt::Checked)
            names.push_back(item->data(Qt::UserRole).toByteArray().toStdString());
    }
    return names;
}

void TfrmFileType::CheckAll(bool checked) {
    for (int row = 0; row < lbTypes_->count(); ++row)
        lbTypes_->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace fscope
