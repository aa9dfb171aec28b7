/*
 * Builds the Custom Types Report dialog: a combo box with the name of each custom type, View File
 * List to accept and Cancel to reject. Each item keeps the type's name as raw bytes in its data,
 * and ChosenType reads those bytes back once the dialog has closed.
 */
#include "dialogs/AddReports.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "uikit/WindowFont.h"

namespace fscope {

TfrmAddReports::TfrmAddReports(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAddReports");
    setWindowTitle("Custom Types Report");
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);
    cbFilters_ = new QComboBox(this);
    cbFilters_->setObjectName("cbFilters");
    cbFilters_->setAccessibleName("File type");
    auto* label = new QLabel("Select the file type", this);
    label->setBuddy(cbFilters_);
    auto* note =
        new QLabel("Goto Options window from Tools menu to add or modify custom types.", this);
    note->setWordWrap(true);
    auto* btnView = new QPushButton("View File List", this);
    btnView->setObjectName("btnView");
    btnView->setDefault(true);
    auto* btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    connect(btnView, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnView);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(cbFilters_);
    layout->addWidget(note);
    layout->addLayout(buttons);
    LoadCustTypes();
}

void TfrmAddReports::LoadCustTypes() {
    for (const TCustTypeInfo& type : CustTypes())
        cbFilters_->addItem(QString::fromStdString(type.FName),
                            QByteArray::fromStdString(type.FName));
    // Selecting the first item makes ChosenType return a name whenever any type exists. With no
    // types the index stays -1.
    if (cbFilters_->count() > 0) cbFilters_->setCurrentIndex(0);
}

std::string TfrmAddReports::ChosenType() const {
    // The index is -1 only when the list is empty, and then the result is an empty string.
    return cbFilters_->currentIndex() < 0 ? std::string()
                                          : cbFilters_->currentData().toByteArray().toStdString();
}

}  // namespace fscope
