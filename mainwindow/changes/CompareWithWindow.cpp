/*
 * Builds the Compare Analysis picker: a label naming the folder, a list whose first row stands for
 * a saved disk report file and whose later rows are the candidate reports in the order given, and
 * OK and Cancel buttons. ChosenReport maps the current row back into candidates_ with an offset of
 * one, so the saved-file row gives null. Double-clicking a row accepts the dialog just as OK does.
 */
#include "mainwindow/changes/CompareWithWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "engine/Folioscope.h"
#include "mainwindow/view/ReportCaption.h"

namespace fscope {

TfrmCompareWith::TfrmCompareWith(const std::string& folder,
                                 std::vector<const TFolioscope*> candidates, QWidget* parent)
    : QDialog(parent), candidates_(std::move(candidates)) {
    setObjectName("frmCompareWith");
    setWindowTitle("Compare Analysis");
    auto* prompt = new QLabel(
        "Compare the report of \"" + PathText(folder) + "\" with the state it had in:", this);
    // Plain text keeps a folder path that happens to look like rich text shown as typed.
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    lvwCompareWith_ = new QListWidget(this);
    lvwCompareWith_->setObjectName("lvwCompareWith");
    lvwCompareWith_->setAccessibleName("Reports to compare with");
    prompt->setBuddy(lvwCompareWith_);
    new QListWidgetItem("A saved disk report file (.mxf)...", lvwCompareWith_);
    for (const TFolioscope* report : candidates_)
        new QListWidgetItem("The report in the folder tree: " + PathText(ReportCaption(*report)),
                            lvwCompareWith_);
    // The saved-file row is preselected, so OK with no other choice made leads to the file dialog.
    lvwCompareWith_->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lvwCompareWith_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(lvwCompareWith_, 1);
    layout->addWidget(buttons);
    resize(480, 260);
}

const TFolioscope* TfrmCompareWith::ChosenReport() const {
    const int row = lvwCompareWith_->currentRow();
    // Row r shows candidates_[r - 1]. With two candidates, rows 1 and 2 give candidates_[0] and
    // candidates_[1], while row 0 (the saved file) and -1 (no current row) give null.
    if (row < 1 || static_cast<size_t>(row) > candidates_.size()) return nullptr;
    return candidates_[static_cast<size_t>(row) - 1];
}

}  // namespace fscope
