/*
 * Builds the File Compression Tool around a fixed list of report entries and a TAddZipSource that
 * says where they came from. The constructor lists each entry's name and type and lays out six
 * option boxes. Compress plans the archive from the report, the entries and the options, writes it
 * to a path the user picks, and reports success or the failure's message. When "delete" is
 * checked, only plan.packed, the entries that went into the archive, goes to the source's delete
 * callback, and a successful delete closes the dialog.
 */
#include "dialogs/AddZipWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "uikit/AppTexts.h"
#include "uikit/ModalHost.h"
#include "uikit/NamedWidget.h"
#include "uikit/WaitCursor.h"
#include "uikit/WindowFont.h"

namespace fscope {

namespace {

// The check box starts unchecked and gets an object name so it can be found by that name.
QCheckBox* NewCheckBox(const char* name, const char* caption, QWidget* parent) {
    return Named(new QCheckBox(caption, parent), name);
}

}  // namespace

TfrmAddZip::TfrmAddZip(TFolioscope& report, std::vector<TFoldInfo*> entries, TAddZipSource source,
                       QWidget* parent)
    : QDialog(parent), report_(report), entries_(std::move(entries)), source_(std::move(source)) {
    setObjectName("frmAddZip");
    setWindowTitle("File Compression Tool");
    auto* header = new QLabel("File Compression Tool", this);
    header->setObjectName("lblHeader");
    QFont headerFont = header->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    header->setFont(headerFont);

    auto* contents = new QLabel("Zip file contents", this);
    lvwFiles_ = new QTreeWidget(this);
    lvwFiles_->setObjectName("lvwFiles");
    lvwFiles_->setAccessibleName("Zip file contents");
    lvwFiles_->setHeaderLabels({"Name", "Type"});
    lvwFiles_->setRootIsDecorated(false);
    lvwFiles_->header()->resizeSection(0, 260);
    for (const TFoldInfo* entry : entries_)
        new QTreeWidgetItem(
            lvwFiles_, {PathText(entry->FName.view()), QString::fromStdString(entry->FTypeName())});

    auto* options = new QGroupBox("Options", this);
    options->setObjectName("gbOptions");
    cbSFP_ = NewCheckBox("cbSFP", "&Save Folder Path Information", options);
    cbIS_ = NewCheckBox("cbIS", "&Include Subfolders", options);
    cbDelFiles_ = NewCheckBox("cbDelFiles", "&Delete Selected files once compressed", options);
    cbExSys_ = NewCheckBox("cbExSys", "Include S&ystem Files", options);
    cbExArchive_ = NewCheckBox("cbExArchive", "Include only if &Archive attribute is set", options);
    cbExHid_ = NewCheckBox("cbExHid", "Include &Hidden Files", options);
    auto* grid = new QGridLayout(options);
    grid->addWidget(cbSFP_, 0, 0);
    grid->addWidget(cbExSys_, 0, 1);
    grid->addWidget(cbIS_, 1, 0);
    grid->addWidget(cbExArchive_, 1, 1);
    grid->addWidget(cbDelFiles_, 2, 0);
    grid->addWidget(cbExHid_, 2, 1);
    cbSFP_->setChecked(true);
    // From the File Viewer, folder paths stay on and subfolders stay off, and the user cannot
    // change either one.
    if (source_.fromViewer) {
        cbIS_->setEnabled(false);
        cbSFP_->setEnabled(false);
    }

    btnZip_ = new QPushButton("&Compress", this);
    btnZip_->setObjectName("btnZip");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnCancel");
    connect(btnZip_, &QPushButton::clicked, this, &TfrmAddZip::Compress);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnZip_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(contents);
    layout->addWidget(lvwFiles_, 1);
    layout->addWidget(options);
    layout->addLayout(buttons);
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);
    resize(560, 440);
}

TZipOptions TfrmAddZip::ZipOptions() const {
    TZipOptions options;
    options.folderPaths = cbSFP_->isChecked();
    options.subfolders = cbIS_->isChecked();
    options.system = cbExSys_->isChecked();
    options.archiveOnly = cbExArchive_->isChecked();
    options.hidden = cbExHid_->isChecked();
    // The base folder comes from the source and not from a widget; archive names are made relative
    // to it.
    options.baseFolder = source_.baseFolder;
    return options;
}

void TfrmAddZip::Compress() {
    // With nothing selected the user gets a message and no save dialog is shown.
    if (entries_.empty()) {
        ShowMessageBox("Please select at least one file in order to create ZIP file !");
        return;
    }
    const std::optional<TSaveChoice> chosen =
        AskSaveFile("Save As", PathBytes(QDir::homePath()) + "/", "ZIP Files (*.zip)");
    // A cancelled save dialog or an empty path leaves without writing anything.
    if (!chosen || chosen->path.empty()) return;
    // The button is disabled while writing because processEvents below can deliver another click,
    // which would start a second write.
    btnZip_->setEnabled(false);
    TZipPlan plan;
    std::string error;
    try {
        // The wait cursor lives only inside the try, so it is gone before any message box appears.
        TWaitCursor wait;
        plan = PlanZip(report_, entries_, ZipOptions(), chosen->path);
        // The callback pumps the event queue during the write so the window keeps repainting.
        WriteZip(plan, chosen->path, [] { QApplication::processEvents(); });
    } catch (const std::exception& failure) {
        // The message is kept so that the button is enabled again before the error is shown.
        error = failure.what();
    }
    btnZip_->setEnabled(true);
    if (!error.empty()) {
        Prompt().MessageBox(error, kAppTitle, TMsgIcon::Error);
        return;
    }
    ShowMessageBox("Created new ZIP file : " + chosen->path);
    // Nothing is deleted unless the box is checked and the plan actually packed something.
    if (!cbDelFiles_->isChecked() || plan.packed.empty()) return;
    // deleteEntries returns true only when the snapshot changed. On false, for example when the
    // user declines the confirmation, the dialog stays open with its list intact.
    if (source_.deleteEntries && source_.deleteEntries(report_, plan.packed)) {
        if (source_.afterDelete) source_.afterDelete();
        // The entries listed may be gone now: the window has done its work.
        accept();
    }
}

void ShowAddZip(QWidget* owner, TFolioscope& report, std::vector<TFoldInfo*> entries,
                TAddZipSource source) {
    // The window lives on the stack for the length of the modal run and holds a reference to
    // `report`, which must outlive it.
    TfrmAddZip window(report, std::move(entries), std::move(source), owner);
    ExecModal(window);
}

}  // namespace fscope
