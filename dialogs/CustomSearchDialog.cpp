/*
 * Builds the Custom Search dialog and turns its inputs into a scan: a path, name masks, optional
 * size, date and attribute conditions, and whether to stay on one file system. The caller's
 * recent-path list is shared by reference: it fills the path box at construction, and an accepted
 * search adds its path to the list. Start Search runs CheckInput first and accepts only when
 * CheckInput finds no problem. The caller then reads ScanPath and ScanSettings, and calls
 * CopyCriteriaTo, which marks a report as a custom scan and copies every criterion into it.
 */
#include "dialogs/CustomSearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/CustomTypes.h"
#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "dialogs/FolderPickers.h"
#include "dialogs/ProductHeader.h"
#include "engine/Folioscope.h"
#include "engine/NumberText.h"
#include "engine/TextHelpers.h"
#include "platform/DateTimeText.h"
#include "platform/Paths.h"
#include "uikit/NamedWidget.h"
#include "uikit/WindowFont.h"

namespace fscope {

namespace {

// The time is always 00:00:00, so both ends of the date range are stored as the start of their
// day.
TDateTime DayOf(const QDate& date) {
    return EncodeDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
}

// Attribute boxes start checked, so by default every attribute is accepted.
QCheckBox* CheckBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(true);
    return box;
}

QRadioButton* Radio(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

// The text is parsed as its UTF-8 bytes. The result is empty when ParseDecimal rejects it.
// CheckInput and CopyCriteriaTo both read the size through this function, so validation and
// storage see the same number.
std::optional<double> ReadSizeText(const QString& text) {
    return ParseDecimal(text.toUtf8().toStdString());
}

TfrmSearch::TfrmSearch(std::vector<std::string>& recentPaths, QWidget* parent)
    : QDialog(parent), recentPaths_(recentPaths) {
    setObjectName("frmSearch");
    setWindowTitle("Custom Search");

    // Search criteria
    auto* criteria = new QGroupBox("Search criteria", this);
    criteria->setObjectName("gbCriteria");
    cbPath_ = new QComboBox(criteria);
    cbPath_->setObjectName("cbPath");
    cbPath_->setEditable(true);
    // A typed path is not added to the list by the box itself; RememberPath maintains the recent
    // list instead.
    cbPath_->setInsertPolicy(QComboBox::NoInsert);
    OfferRecentPathsInPopup(*cbPath_);
    cbPath_->setAccessibleName("Search Path");
    btnBrowse_ = new QPushButton("&Browse", criteria);
    btnBrowse_->setObjectName("btnBrowse");
    btnBrowse_->setToolTip("Click to select a drive or folder");
    edSearch_ = new QLineEdit("*.*", criteria);
    edSearch_->setObjectName("edSearch");
    edSearch_->setMaxLength(255);
    edSearch_->setToolTip("You can either select search criteria from list or enter it here");
    edSearch_->setAccessibleName("File name and ext.");
    lvwTypes_ = new QTreeWidget(criteria);
    lvwTypes_->setObjectName("lvwTypes");
    lvwTypes_->setAccessibleName("Custom types");
    lvwTypes_->setRootIsDecorated(false);
    lvwTypes_->setUniformRowHeights(true);
    lvwTypes_->setHeaderLabels({"Filter (Custom Type)", "Types (Extensions)"});
    lvwTypes_->header()->resizeSection(0, 170);
    auto* note = new QLabel(
        "NOTE: To add or modify custom types (filters), goto Options window from Tools menu.",
        criteria);
    note->setWordWrap(true);
    auto* criteriaLayout = new QGridLayout(criteria);
    criteriaLayout->addWidget(new QLabel("Search Path", criteria), 0, 0);
    criteriaLayout->addWidget(cbPath_, 0, 1);
    criteriaLayout->addWidget(btnBrowse_, 0, 2);
    criteriaLayout->addWidget(new QLabel("File name and ext.", criteria), 1, 0);
    criteriaLayout->addWidget(edSearch_, 1, 1, 1, 2);
    criteriaLayout->addWidget(lvwTypes_, 2, 0, 1, 3);
    criteriaLayout->addWidget(note, 3, 0, 1, 3);
    cbOneFileSystem_ = Named(new QCheckBox("Stay on one file system (leave out drives mounted "
                                           "inside the folder)",
                                           criteria),
                             "cbOneFileSystem");
    criteriaLayout->addWidget(cbOneFileSystem_, 4, 0, 1, 3);
    criteriaLayout->setColumnStretch(1, 1);

    // File Size
    auto* size = new QGroupBox("File Size", this);
    rbSAllFiles_ = Radio("rbSAllFiles", "All Sizes", size);
    rbSAllFiles_->setChecked(true);
    rbSSel_ = Radio("rbSSel", "Selected", size);
    cbFZ_ = new QComboBox(size);
    cbFZ_->setObjectName("cbFZ");
    cbFZ_->setAccessibleName("Size comparison");
    cbFZ_->addItems({"=", ">", "<", ">=", "<="});
    edSize_ = new QLineEdit("1", size);
    edSize_->setObjectName("edSize");
    // Five characters allow values such as "99999" or "0.125".
    edSize_->setMaxLength(5);
    edSize_->setToolTip("File Size");
    edSize_->setAccessibleName("File Size");
    edSize_->setMaximumWidth(60);
    cbSize_ = new QComboBox(size);
    cbSize_->setObjectName("cbSize");
    cbSize_->setAccessibleName("Size unit");
    cbSize_->addItems({"KB", "MB", "GB"});
    auto* sizeLayout = new QGridLayout(size);
    sizeLayout->addWidget(rbSAllFiles_, 0, 0, 1, 3);
    sizeLayout->addWidget(rbSSel_, 1, 0, 1, 3);
    sizeLayout->addWidget(cbFZ_, 2, 0);
    sizeLayout->addWidget(edSize_, 2, 1);
    sizeLayout->addWidget(cbSize_, 2, 2);
    sizeLayout->setRowStretch(3, 1);

    // Date
    auto* date = new QGroupBox("Date", this);
    rbAllFiles_ = Radio("rbAllFiles", "All Files", date);
    rbAllFiles_->setChecked(true);
    rbMFiles_ = Radio("rbMFiles", "Last Modified", date);
    rbAFiles_ = Radio("rbAFiles", "Last Accessed", date);
    rbCFiles_ = Radio("rbCFiles", "Created", date);
    deFrom_ = new QDateEdit(date);
    deFrom_->setObjectName("deFrom");
    deFrom_->setAccessibleName("From date");
    deTo_ = new QDateEdit(date);
    deTo_->setObjectName("deTo");
    deTo_->setAccessibleName("To date");
    for (QDateEdit* edit : {deFrom_, deTo_}) {
        edit->setCalendarPopup(true);
        // Both dates start as today; they are copied into the report whichever date option is
        // chosen.
        edit->setDate(QDate::currentDate());
    }
    auto* dateLayout = new QGridLayout(date);
    dateLayout->addWidget(rbAllFiles_, 0, 0);
    dateLayout->addWidget(rbMFiles_, 0, 1);
    dateLayout->addWidget(rbAFiles_, 1, 0);
    dateLayout->addWidget(rbCFiles_, 1, 1);
    auto* between = new QHBoxLayout;
    between->addWidget(new QLabel("Between", date));
    between->addWidget(deFrom_, 1);
    between->addWidget(new QLabel("and", date));
    between->addWidget(deTo_, 1);
    dateLayout->addLayout(between, 2, 0, 1, 2);

    // Attribute
    auto* attributes = new QGroupBox("Attribute", this);
    cbAAllFiles_ = CheckBox("cbAAllFiles", "All or any attribute", attributes);
    cbArchive_ = CheckBox("cbArchive", "Archive", attributes);
    cbReadonly_ = CheckBox("cbReadonly", "Readonly", attributes);
    cbSystem_ = CheckBox("cbSystem", "System", attributes);
    cbCompress_ = CheckBox("cbCompress", "Compressed", attributes);
    cbHidden_ = CheckBox("cbHidden", "Hidden", attributes);
    cbOffline_ = CheckBox("cbOffline", "Offline", attributes);
    cbTemp_ = CheckBox("cbTemp", "Temporary", attributes);
    auto* attributeLayout = new QGridLayout(attributes);
    attributeLayout->addWidget(cbAAllFiles_, 0, 0, 1, 2);
    attributeLayout->addWidget(cbArchive_, 1, 0);
    attributeLayout->addWidget(cbReadonly_, 1, 1);
    attributeLayout->addWidget(cbSystem_, 2, 0);
    attributeLayout->addWidget(cbCompress_, 2, 1);
    attributeLayout->addWidget(cbHidden_, 3, 0);
    attributeLayout->addWidget(cbOffline_, 3, 1);
    attributeLayout->addWidget(cbTemp_, 4, 0);

    btScan_ = new QPushButton("Start Search", this);
    btScan_->setObjectName("btScan");
    btScan_->setDefault(true);
    btCancel_ = new QPushButton("Cancel", this);
    btCancel_->setObjectName("btCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btScan_);
    buttons->addWidget(btCancel_);

    auto* conditions = new QHBoxLayout;
    conditions->addWidget(size);
    conditions->addWidget(date, 1);
    conditions->addWidget(attributes);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        MakeProductHeader(this, "Custom Search", 16,
                          {"Search for space consuming files with your own search criteria"}));
    layout->addWidget(criteria, 1);
    layout->addLayout(conditions);
    layout->addLayout(buttons);

    // FormCreate
    cbFZ_->setCurrentIndex(1);
    cbSize_->setCurrentIndex(1);
    // Every showing: the settings' font, the custom types, the recent paths.
    ApplyWindowFont(*this, Options().Reginfo.FontName, Options().Reginfo.FontSize);
    FillTypes();
    // Recent paths are listed in stored order. RememberPath appends at the end, so the oldest
    // comes first.
    for (const std::string& path : recentPaths_) cbPath_->addItem(PathText(path));
    // The box starts from the saved scan settings, and ScanSettings later overrides only this one
    // field.
    cbOneFileSystem_->setChecked(ScanSettingsFrom(Options()).OneFileSystem);
    resize(680, 560);

    // Picking a custom type replaces the mask text with that type's masks from column 1. Any masks
    // typed by hand are lost.
    connect(lvwTypes_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        edSearch_->setText(item->text(1));
        edSearch_->setCursorPosition(0);  // the first masks in sight
    });
    connect(btnBrowse_, &QPushButton::clicked, this, &TfrmSearch::btnBrowseClick);
    // clicked fires only on user clicks and not on setChecked, so the two handlers that sync the
    // attribute boxes never trigger each other.
    connect(cbAAllFiles_, &QCheckBox::clicked, this, &TfrmSearch::cbAAllFilesClick);
    for (QCheckBox* box :
         {cbArchive_, cbReadonly_, cbSystem_, cbCompress_, cbHidden_, cbOffline_, cbTemp_})
        connect(box, &QCheckBox::clicked, this, &TfrmSearch::AttributeClick);
    connect(btScan_, &QPushButton::clicked, this, &TfrmSearch::btScanClick);
    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSearch::FillTypes() {
    lvwTypes_->clear();
    for (const TCustTypeInfo& type : CustTypes())
        new QTreeWidgetItem(lvwTypes_, {PathText(type.FName), PathText(type.FMasks)});
}

// Preset clears the path and resets size, date and attribute choices to their "all" options, with
// ">" and "MB" selected. It leaves the masks, size text, dates and individual attribute boxes as
// they are.
void TfrmSearch::Preset() {
    cbPath_->setCurrentIndex(-1);
    cbPath_->setEditText(QString());
    rbSAllFiles_->setChecked(true);
    rbAllFiles_->setChecked(true);
    cbAAllFiles_->setChecked(true);
    cbFZ_->setCurrentIndex(1);
    cbSize_->setCurrentIndex(1);
}

void TfrmSearch::btnBrowseClick() {
    // The answer already ends in '/' (a root keeps its single one).
    const std::string chosen = BrowseScanFolders(std::string(1, PathDelim));
    if (!chosen.empty()) cbPath_->setEditText(PathText(chosen));
}

void TfrmSearch::cbAAllFilesClick(bool checked) {
    // Unchecking "All" changes nothing else. Checking it turns on four boxes; Compressed, Offline
    // and Temporary keep their state.
    if (!checked) return;
    for (QCheckBox* box : {cbSystem_, cbArchive_, cbReadonly_, cbHidden_}) box->setChecked(true);
}

void TfrmSearch::AttributeClick() {
    // This is the reverse link: with those same four boxes on, "All" is checked. Clearing one of
    // them here never unchecks "All".
    if (cbArchive_->isChecked() && cbReadonly_->isChecked() && cbSystem_->isChecked() &&
        cbHidden_->isChecked())
        cbAAllFiles_->setChecked(true);
}

std::string TfrmSearch::CheckInput() const {
    // A path made only of blanks counts as empty. Each check returns the message to show, and an
    // empty string means the input is acceptable.
    if (cbPath_->currentText().trimmed().isEmpty()) return kNoPath;
    // The size is checked only when Selected is chosen. With All Sizes, text such as "abc" passes,
    // and CopyCriteriaTo stores 0 for it.
    if (rbSSel_->isChecked()) {
        // The same decimal number the scan compares with: "0.5" MB is a valid size.
        const std::optional<double> size = ReadSizeText(edSize_->text());
        if (!size || *size <= 0) return kBadSize;
    }
    const std::string masks = PathBytes(edSearch_->text());
    if (TrimBlanks(masks).empty()) return kNoCriteria;
    // A malformed mask would stop the scan at its first file: say so before it starts.
    for (const std::string& mask : SplitText(masks, " ")) {
        try {
            (void)NameMatchesMask("a", mask);
        } catch (const EMaskError& error) {
            return error.what();
        }
    }
    return {};
}

// The stored path is trimmed and not normalised. A path already in the list is not added again,
// and when the list is full its first, oldest entry is dropped before the new path is appended.
void TfrmSearch::RememberPath() {
    const std::string path = std::string(TrimBlanks(PathBytes(cbPath_->currentText())));
    if (std::find(recentPaths_.begin(), recentPaths_.end(), path) != recentPaths_.end()) return;
    if (static_cast<int>(recentPaths_.size()) >= kRecentPaths)
        recentPaths_.erase(recentPaths_.begin());
    recentPaths_.push_back(path);
}

void TfrmSearch::btScanClick() {
    const std::string problem = CheckInput();
    if (!problem.empty()) {
        Prompt().MessageBox(problem, kCaption, TMsgIcon::Warning);
        return;
    }
    RememberPath();
    // Clearing cancelled_ tells the caller the dialog closed through Start Search and not through
    // Cancel.
    cancelled_ = false;
    accept();
}

std::string TfrmSearch::ScanPath() const {
    // The typed text goes through PathAsTyped, then NormalisePath, and finally gets a trailing
    // delimiter.
    const std::string typed = PathAsTyped(PathBytes(cbPath_->currentText()));
    return WithTrailingDelim(NormalisePath(typed));
}

TScanSettings TfrmSearch::ScanSettings() const {
    // The scan starts from the saved options and changes only OneFileSystem, so other options
    // changed elsewhere still apply.
    TScanSettings settings = ScanSettingsFrom(Options());
    settings.OneFileSystem = cbOneFileSystem_->isChecked();
    return settings;
}

void TfrmSearch::CopyCriteriaTo(TFolioscope& report) const {
    report.CustScan = true;
    report.Criteria = PathBytes(edSearch_->text());
    report.FAllFiles = rbSAllFiles_->isChecked();
    // Unreadable size text becomes 0. Because CheckInput rejects such text when Selected is
    // chosen, a 0 can only arrive together with All Sizes.
    report.FileSize = ReadSizeText(edSize_->text()).value_or(0);
    // Unit and comparison are stored as the shown text, for example "MB" and ">=".
    report.FileUnit = cbSize_->currentText().toStdString();
    report.FileGLE = cbFZ_->currentText().toStdString();
    report.DAllFiles = rbAllFiles_->isChecked();
    // "All Files" stores an empty date type. The From and To dates below are copied either way.
    report.DateType = rbMFiles_->isChecked()   ? "LM"
                      : rbAFiles_->isChecked() ? "LA"
                      : rbCFiles_->isChecked() ? "LC"
                                               : "";
    report.FromDate = DayOf(deFrom_->date());
    report.ToDate = DayOf(deTo_->date());
    report.AAllFiles = cbAAllFiles_->isChecked();
    report.AArchive = cbArchive_->isChecked();
    report.AReadOnly = cbReadonly_->isChecked();
    report.ASystem = cbSystem_->isChecked();
    report.AHidden = cbHidden_->isChecked();
    report.ACompressed = cbCompress_->isChecked();
    report.AOffline = cbOffline_->isChecked();
    report.ATemporary = cbTemp_->isChecked();
}

}  // namespace fscope
