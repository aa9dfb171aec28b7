/*
 * Builds and runs the Options dialog. The constructor creates the pages in a fixed order, each
 * through NewPage, which adds a tree entry and a stacked page together, so a tree row's index is
 * also its page index. ShowForm copies form_ into the controls once, and ReadControls copies them
 * back when Save is pressed. Save accepts the dialog only after both checks return an empty
 * message. The exclusion lists and the custom type list change form_ directly as their buttons are
 * pressed and are then redrawn from it, so their rows stay in the order of the vectors they show.
 */
#include "dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "common/PathText.h"
#include "common/Prompt.h"
#include "dialogs/ShBrowse.h"
#include "engine/NumberText.h"
#include "history/OpenStore.h"
#include "uikit/NamedWidget.h"
#include "uikit/WindowFont.h"

namespace fscope {

namespace {

// Uses Qt's UTF-8 conversion, so the plain text fields of the form hold the UTF-8 bytes of what
// the control shows.
std::string Std(const QString& text) { return text.toStdString(); }

// Items are added in the given order, so the first item is current until SelectText picks another.
QComboBox* NewCombo(const char* name, const QString& accessible, const QStringList& items) {
    auto* combo = Named(new QComboBox, name, accessible);
    combo->addItems(items);
    return combo;
}

// Copies a fixed table of C strings into a QStringList in table order; N comes from the
// std::array, so the item count always matches the table.
template <size_t N>
QStringList Items(const std::array<const char*, N>& names) {
    QStringList items;
    for (const char* name : names) items << name;
    return items;
}

// The number field with its up-down control: one spin box.
QSpinBox* NewNumber(const char* name, const QString& accessible, int maximum) {
    auto* spin = Named(new QSpinBox, name, accessible);
    // With a lower bound of 0 a negative value can never be shown or read back; setValue clamps
    // anything outside 0..maximum to the nearer end.
    spin->setRange(0, maximum);
    return spin;
}

QToolButton* NewSmallButton(const char* name, const QString& text, const QString& accessible) {
    auto* button = Named(new QToolButton, name, accessible);
    button->setText(text);
    return button;
}

// One checkable row per name, in order, all starting unchecked; ShowChecks and Checks work by
// position, so row n stands for entry n of the table.
QListWidget* NewCheckList(const char* name, const QString& accessible, const QStringList& items) {
    auto* list = Named(new QListWidget, name, accessible);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

// Row n is checked only when checked has an entry n that is true: with checked = {true, false} and
// four rows, row 0 is checked and rows 1 to 3 are not. Entries beyond the row count are ignored.
void ShowChecks(QListWidget& list, const std::vector<bool>& checked) {
    for (int n = 0; n < list.count(); ++n)
        list.item(n)->setCheckState(
            n < static_cast<int>(checked.size()) && checked[n] ? Qt::Checked : Qt::Unchecked);
}

// One entry per row, in row order, so the vector read back always has as many entries as the list
// has rows, whatever length the form held before.
std::vector<bool> Checks(const QListWidget& list) {
    std::vector<bool> checked;
    for (int n = 0; n < list.count(); ++n)
        checked.push_back(list.item(n)->checkState() == Qt::Checked);
    return checked;
}

// Selects the item whose text is `text` (the selection stays when there is none).
void SelectText(QComboBox& combo, const std::string& text) {
    // findText matches the whole text; -1, meaning no match, leaves the current item as it was,
    // such as the first item after NewCombo.
    const int index = combo.findText(QString::fromStdString(text));
    if (index >= 0) combo.setCurrentIndex(index);
}

// Without a match the list keeps its current item, which for the font lists is none; ReadControls
// then keeps the stored font.
void SelectText(QListWidget& list, const std::string& text) {
    const auto found = list.findItems(QString::fromStdString(text), Qt::MatchExactly);
    if (!found.isEmpty()) list.setCurrentItem(found.front());
}

// Text that ParseInt32 cannot read counts as 0: "25" gives 25, while "" or "abc" gives 0. The spin
// box then clamps the result to its range.
int NumberOf(const std::string& text) { return ParseInt32(text).value_or(0); }

// `widgets` one below the other at the top of `page`.
void StackWidgets(QWidget& page, std::initializer_list<QWidget*> widgets) {
    // The stretch added last pushes the widgets to the top of the page instead of spreading them
    // over its height.
    auto* layout = new QVBoxLayout(&page);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    layout->addStretch();
}

// The program's folder dialog; nullopt when cancelled.
std::optional<std::string> PickFolder(const char* caption, const char* title,
                                      const std::string& initial) {
    // Execute returns false on cancel. The folder comes back as Folder holds it, with no '/' added
    // here; BrowseExportFolder adds one where it needs it.
    TShBrowse browse;
    browse.Caption = caption;
    browse.Title = title;
    browse.InitialFolder = initial;
    browse.Options = {TShBrowseOption::ReturnOnlyFsDirs};
    if (!browse.Execute()) return std::nullopt;
    return browse.Folder;
}

}  // namespace

TfrmOptions::TfrmOptions(TOptionsForm form, QWidget* parent)
    : QDialog(parent), form_(std::move(form)) {
    setObjectName("frmOptions");
    setWindowTitle("Options");
    auto* header = Named(new QLabel("Configuration & Settings"), "pnlHeader");
    header->setStyleSheet("font-weight: bold; font-size: 14px; padding: 6px;");

    tvwOptions_ = Named(new QTreeWidget, "tvwOptions", "Option pages");
    tvwOptions_->setHeaderHidden(true);
    tvwOptions_->setRootIsDecorated(false);
    tvwOptions_->setFixedWidth(170);
    pages_ = Named(new QStackedWidget, "pnlPages");
    // Every control exists before the connect calls and before ShowForm. The order of these calls
    // fixes both the order of the tree entries and the stacked page indexes.
    BuildGeneral();
    BuildUnits();
    BuildExclude();
    BuildFilters();
    BuildMiscFilters();
    BuildColumns();
    BuildExport();
    BuildHistory();
    BuildFont();
    // A null item is ignored. Otherwise the entry's top-level index is the page index, because
    // NewPage adds an entry and a page together and BuildFont adds neither.
    connect(tvwOptions_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) pages_->setCurrentIndex(tvwOptions_->indexOfTopLevelItem(item));
    });

    auto* btnSave = Named(new QPushButton("Save"), "btnSave");
    auto* btnCancel = Named(new QPushButton("Cancel"), "btnCancel");
    // Save is the default button, so Enter runs Save, which closes the dialog only when the form
    // passes its checks.
    btnSave->setDefault(true);
    connect(btnSave, &QPushButton::clicked, this, &TfrmOptions::Save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);  // Escape as well
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto* body = new QHBoxLayout;
    body->addWidget(tvwOptions_);
    // The tree has a fixed width, so stretch factor 1 gives all extra width to the pages.
    body->addWidget(pages_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(640, 440);
    // ShowForm runs last because it fills the controls that the Build calls created.
    ShowForm();
}

// Entry and page are added in the same call, so the entry at top-level index n always shows page n
// of pages_. The tree owns the item and the stack owns the page.
QGroupBox* TfrmOptions::NewPage(const QString& entry, const char* name, const QString& caption) {
    new QTreeWidgetItem(tvwOptions_, {entry});
    auto* page = Named(new QGroupBox(caption), name);
    pages_->addWidget(page);
    return page;
}

void TfrmOptions::BuildGeneral() {
    auto* page = NewPage("General", "gbGeneral", "General Preferences");
    cbSIcons_ =
        Named(new QCheckBox("Don't use file type icons (recommended for faster scan)"), "cbSIcons");
    chkQHelp_ = Named(new QCheckBox("Show Getting Started guide on start up"), "chkQHelp");
    cbLinksOnce_ =
        Named(new QCheckBox("Count a file with several names (hard links) once in size totals"),
              "cbLinksOnce");
    StackWidgets(*page, {cbSIcons_, chkQHelp_, cbLinksOnce_});
}

void TfrmOptions::BuildUnits() {
    auto* page = NewPage("Display Unit", "gbSZU", "Size Display Unit");
    cbUnitFF_ = NewCombo("cbUnitFF", "All Disk Reports", Items(kReportUnitItems));
    cbUnitFT_ = NewCombo("cbUnitFT", "Folder Tree", Items(kTreeUnitItems));
    cbUnitSB_ = NewCombo("cbUnitSB", "Disk Report Summary", Items(kReportUnitItems));
    // Decimal places run from 0 to kMaxDecimals; a stored value outside that range is clamped when
    // ShowForm sets it.
    edDec_ = NewNumber("edDec", "Decimal Places", kMaxDecimals);
    auto* layout = new QFormLayout(page);
    layout->addRow("All Disk Reports:", cbUnitFF_);
    layout->addRow("Folder Tree:", cbUnitFT_);
    layout->addRow("Disk Report Summary:", cbUnitSB_);
    layout->addRow("Decimal Places:", edDec_);
}

void TfrmOptions::BuildExclude() {
    auto* page = NewPage("Exclude", "gbExclude", "Exclude");
    lbExPaths_ = Named(new QListWidget, "lbExPaths", "Excluded paths");
    auto* tbAddPath = NewSmallButton("tbAddPath", "+", "Add a path to exclude");
    auto* tbRemPath = NewSmallButton("tbRemPath", "-", "Remove the selected path");
    edExFiles_ = Named(new QLineEdit, "edExFiles", "File name to exclude");
    // Text longer than 255 characters cannot be typed or pasted into the field.
    edExFiles_->setMaxLength(255);
    lbExFiles_ = Named(new QListWidget, "lbExFiles", "Excluded file names");
    auto* btAddEF = NewSmallButton("btAddEF", "+", "Add the file name");
    auto* btRemoveEF = NewSmallButton("btRemoveEF", "-", "Remove the selected file name");
    auto* btClearEF = Named(new QPushButton("Reset"), "btClearEF");
    cbOneFileSystem_ =
        Named(new QCheckBox("Stay on one file system (leave out drives mounted inside the folder)"),
              "cbOneFileSystem");
    // The remove buttons pass a list together with the vector it shows, so the selected row
    // indexes that vector.
    connect(tbAddPath, &QToolButton::clicked, this, &TfrmOptions::AddPath);
    connect(tbRemPath, &QToolButton::clicked, this,
            [this] { RemoveSelected(*lbExPaths_, form_.exPaths); });
    connect(btAddEF, &QToolButton::clicked, this, &TfrmOptions::AddMask);
    connect(btRemoveEF, &QToolButton::clicked, this,
            [this] { RemoveSelected(*lbExFiles_, form_.exFiles); });
    // Reset empties every file name mask at once, with no confirmation, then redraws both lists.
    connect(btClearEF, &QPushButton::clicked, this, [this] {
        form_.exFiles.clear();
        ShowExcludeLists();
    });

    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel("Exclude Paths"), 0, 0);
    layout->addWidget(lbExPaths_, 1, 0);
    auto* pathButtons = new QVBoxLayout;
    pathButtons->addWidget(tbAddPath);
    pathButtons->addWidget(tbRemPath);
    pathButtons->addStretch();
    layout->addLayout(pathButtons, 1, 1);
    layout->addWidget(new QLabel("File Names to exclude (e.g. core, *.o, ??a.txt)"), 2, 0);
    layout->addWidget(edExFiles_, 3, 0);
    layout->addWidget(lbExFiles_, 4, 0);
    auto* maskButtons = new QVBoxLayout;
    maskButtons->addWidget(btAddEF);
    maskButtons->addWidget(btRemoveEF);
    maskButtons->addWidget(btClearEF);
    maskButtons->addStretch();
    layout->addLayout(maskButtons, 4, 1);
    // Spans both grid columns, so the check box lines up under the lists and their buttons.
    layout->addWidget(cbOneFileSystem_, 5, 0, 1, 2);
}

void TfrmOptions::BuildFilters() {
    auto* page = NewPage("Custom Types / Filters", "gbFilters", "Custom Types / Filters");
    lvwTypes_ = Named(new QTreeWidget, "lvwTypes", "Custom types");
    // Column 0 shows the type name and column 1 its masks. Rows cannot be edited in place; they
    // change only through the two fields below.
    lvwTypes_->setHeaderLabels({"Filter", "Types"});
    lvwTypes_->setRootIsDecorated(false);
    lvwTypes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwTypes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwTypes_->header()->resizeSection(0, 150);
    edFilter_ = Named(new QLineEdit, "edFilter", "Filter Name");
    edFilter_->setToolTip("Specify name for the filter");
    edFilterType_ = Named(new QLineEdit, "edFilterType", "File Types");
    edFilterType_->setToolTip("Specify file extensions (e.g. *.EXE *.TXT *.DOC)");
    auto* btnAdd = Named(new QPushButton("&New"), "btnAdd");
    btnAdd->setToolTip(
        "To add a new entry, click this button, enter your filter name and type, click Save "
        "button");
    auto* btnMod = Named(new QPushButton("&Edit Selected"), "btnMod");
    btnMod->setToolTip(
        "Select a filter from the list below first and then hit this button to make changes");
    auto* btnUpdate = Named(new QPushButton("&Save"), "btnUpdate");
    btnUpdate->setToolTip(
        "After you finish making changes to filter, Click this button to update the list");
    auto* btnRemove = Named(new QPushButton("&Delete"), "btnRemove");
    btnRemove->setToolTip(
        "Click this button to delete unwanted filter (Remember: You cannot delete default "
        "filters)");
    connect(btnAdd, &QPushButton::clicked, this, &TfrmOptions::NewType);
    connect(btnMod, &QPushButton::clicked, this, &TfrmOptions::EditType);
    // The signal's item and column are dropped; EditType reads the tree's current item instead.
    connect(lvwTypes_, &QTreeWidget::itemDoubleClicked, this, &TfrmOptions::EditType);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmOptions::SaveType);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmOptions::RemoveType);

    auto* fields = new QFormLayout;
    fields->addRow("Filter Name:", edFilter_);
    fields->addRow("File Types:", edFilterType_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnAdd, btnMod, btnUpdate, btnRemove}) buttons->addWidget(button);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lvwTypes_, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TfrmOptions::BuildMiscFilters() {
    auto* page = NewPage("Misc. Filters", "gbMiscFilt", "Misc. Filters");
    // Both numbers are spin boxes limited to 0..kMaxFilterNumber, while the form keeps them as
    // text; NumberOf and std::to_string convert between the two.
    edBFilesSize_ = NewNumber("edBFilesSize", "Big file size", kMaxFilterNumber);
    cbBFilesUnit_ = NewCombo("cbBFilesUnit", "Big file size unit", {"MB", "GB"});
    cbOFilesDType_ = NewCombo("cbOFilesDType", "Old files date", {"Accessed", "Modified"});
    edOFilesTime_ = NewNumber("edOFilesTime", "Old files age", kMaxFilterNumber);
    cbOFilesUnit_ = NewCombo("cbOFilesUnit", "Old files age unit", {"Days", "Months", "Years"});

    auto* big = new QGroupBox("Big Files Filter");
    auto* bigRow = new QHBoxLayout(big);
    bigRow->addWidget(new QLabel("Search for files bigger than"));
    bigRow->addWidget(edBFilesSize_);
    bigRow->addWidget(cbBFilesUnit_);
    bigRow->addStretch();
    auto* old = new QGroupBox("Old Files Filter");
    auto* oldRow = new QHBoxLayout(old);
    oldRow->addWidget(new QLabel("Search for files not"));
    oldRow->addWidget(cbOFilesDType_);
    oldRow->addWidget(new QLabel("for more than"));
    oldRow->addWidget(edOFilesTime_);
    oldRow->addWidget(cbOFilesUnit_);
    oldRow->addStretch();
    StackWidgets(*page, {big, old});
}

void TfrmOptions::BuildColumns() {
    auto* page = NewPage("Show / Hide Columns", "gbColumns", "Show / Hide Columns");
    // Each list gets one row per column name, and form_.columns, vColumns and allFoldColumns are
    // read and written by row position.
    cbColumns_ = NewCheckList("cbColumns", "File Explorer Columns", Items(kExplorerColumnNames));
    cbVColumns_ = NewCheckList("cbVColumns", "File Viewer Columns", Items(kViewerColumnNames));
    cbAllFold_ = NewCheckList("cbAllFold", "All Folders and SubFolders List columns",
                              Items(kAllFoldersColumnNames));
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel("File Explorer Columns"), 0, 0);
    layout->addWidget(new QLabel("File Viewer Columns"), 0, 1);
    layout->addWidget(new QLabel("All Folders and SubFolders List"), 0, 2);
    layout->addWidget(cbColumns_, 1, 0);
    layout->addWidget(cbVColumns_, 1, 1);
    layout->addWidget(cbAllFold_, 1, 2);
}

void TfrmOptions::BuildExport() {
    auto* page = NewPage("Export Report", "gbExport", "Export Report");
    // names, captions and rbSep_ are indexed alike, and index n matches TCsvSepChoice value n,
    // which ShowForm and ReadControls convert to and from.
    const char* names[] = {"rbSepComma", "rbSepSemi", "rbSepTab", "rbSepOther"};
    const char* captions[] = {"Comma", "Semicolon", "Tab", "Other"};
    auto* separators = new QGroupBox("CSV Seperator");
    auto* sepRow = new QHBoxLayout(separators);
    for (int n = 0; n < 4; ++n)
        sepRow->addWidget(rbSep_[n] = Named(new QRadioButton(captions[n]), names[n]));
    edSep_ = Named(new QLineEdit, "edSep", "Other separator");
    edSep_->setMaximumWidth(60);
    sepRow->addWidget(edSep_);
    sepRow->addStretch();
    auto* path = new QGroupBox("Default Path");
    auto* pathRow = new QHBoxLayout(path);
    edDefPath_ = Named(new QLineEdit, "edDefPath", "Default export path");
    auto* btnBrowse = Named(new QPushButton("Browse"), "btnBrowse");
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmOptions::BrowseExportFolder);
    pathRow->addWidget(edDefPath_, 1);
    pathRow->addWidget(btnBrowse);
    StackWidgets(*page, {separators, path});
}

void TfrmOptions::BuildHistory() {
    auto* page = NewPage("History", "gbHistory", "Snapshot History");
    edHistoryStore_ = Named(new QLineEdit, "edHistoryStore", "History store");
    // The placeholder shows the default history file, which the help text ties to a blank field.
    edHistoryStore_->setPlaceholderText(QString::fromStdString(DefaultHistoryFile()));
    auto* storeHelp =
        Named(new QLabel("Blank: the SQLite file shown. Another SQLite file by its full path, or a "
                         "PostgreSQL connection (service=NAME, or host=... dbname=... user=...). "
                         "Passwords belong in ~/.pgpass, never here."),
              "lblHistoryStore");
    storeHelp->setWordWrap(true);
    edHistoryKeep_ = Named(new QLineEdit, "edHistoryKeep", "Thinning plan");
    edHistoryKeep_->setMaximumWidth(120);
    auto* keepHelp = Named(new QLabel("Thin History (in the History tab) keeps every snapshot for "
                                      "the first number of days, then one a week up to the "
                                      "second, then one a month (such as 14,365)."),
                           "lblHistoryKeep");
    keepHelp->setWordWrap(true);
    auto* store = new QGroupBox("Store");
    auto* storeColumn = new QVBoxLayout(store);
    storeColumn->addWidget(edHistoryStore_);
    storeColumn->addWidget(storeHelp);
    auto* keep = new QGroupBox("Thinning");
    auto* keepColumn = new QVBoxLayout(keep);
    keepColumn->addWidget(edHistoryKeep_);
    keepColumn->addWidget(keepHelp);
    StackWidgets(*page, {store, keep});
}

void TfrmOptions::BuildFont() {
    // Not reachable from the tree: its values are loaded and saved like the others.
    auto* page = Named(new QGroupBox("Font"), "gbFont");
    // Parenting to the dialog gives the page an owner that deletes it with the dialog, and hiding
    // it keeps it off screen. Because it is not in pages_, tree indexes still match page indexes.
    page->setParent(this);
    page->hide();
    lbFontName_ = Named(new QListWidget, "lbFontName", "Font name");
    // Only these names and sizes are offered; a stored font not among them leaves the list without
    // a current item.
    lbFontName_->addItems({"Arial", "MS Sans Serif", "Tahoma", "Times New Roman", "Verdana"});
    lbFontSize_ = Named(new QListWidget, "lbFontSize", "Font size");
    lbFontSize_->addItems({"8", "9", "10", "11", "12"});
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(lbFontName_);
    layout->addWidget(lbFontSize_);
}

void TfrmOptions::ShowForm() {
    // The dialog always opens on the first page, General.
    tvwOptions_->setCurrentItem(tvwOptions_->topLevelItem(0));
    // The stored font is applied to the whole dialog, using the form's name and size strings.
    ApplyWindowFont(*this, form_.fontName, form_.fontSize);
    edDec_->setValue(form_.decimals);
    chkQHelp_->setChecked(form_.quickHelp);
    ShowExcludeLists();
    // Sizes and ages are kept as text in the form; see NumberOf for text that is not a number.
    edBFilesSize_->setValue(NumberOf(form_.bigFileSize));
    SelectText(*cbBFilesUnit_, form_.bigFileUnit);
    SelectText(*cbOFilesDType_, form_.oldFilesDType);
    edOFilesTime_->setValue(NumberOf(form_.oldFilesTime));
    SelectText(*cbOFilesUnit_, form_.oldFilesUnit);
    cbSIcons_->setChecked(form_.sIcons);
    cbLinksOnce_->setChecked(form_.linksOnce);
    cbOneFileSystem_->setChecked(form_.oneFileSystem);
    SelectText(*cbUnitFF_, form_.unitFF);
    SelectText(*cbUnitSB_, form_.unitSB);
    SelectText(*cbUnitFT_, form_.unitFT);
    SelectText(*lbFontName_, form_.fontName);
    SelectText(*lbFontSize_, form_.fontSize);
    // form_.sep is used directly as an index into rbSep_, so it must be one of the four
    // TCsvSepChoice values. Checking one button unchecks the others in the same group box.
    rbSep_[static_cast<int>(form_.sep)]->setChecked(true);
    edSep_->setText(QString::fromStdString(form_.otherSep));
    // PathText turns the stored bytes into display text, and ReadControls turns the text back with
    // PathBytes.
    edDefPath_->setText(PathText(form_.defPath));
    edHistoryStore_->setText(PathText(form_.historyStore));
    edHistoryKeep_->setText(QString::fromStdString(form_.historyKeep));
    ShowTypes();
    ShowChecks(*cbColumns_, form_.columns);
    ShowChecks(*cbVColumns_, form_.vColumns);
    ShowChecks(*cbAllFold_, form_.allFoldColumns);
}

// Both lists are rebuilt from scratch, so row n always shows entry n of its vector, which
// RemoveSelected relies on. Each rebuild drops the selection.
void TfrmOptions::ShowExcludeLists() {
    lbExPaths_->clear();
    for (const std::string& path : form_.exPaths) lbExPaths_->addItem(PathText(path));
    lbExFiles_->clear();
    for (const std::string& mask : form_.exFiles) lbExFiles_->addItem(PathText(mask));
}

void TfrmOptions::ShowTypes() {
    // Keeps the current row by index (-1 when there is none) and restores it after the rebuild
    // only if that row still exists: with 5 types and row 4 current, removing one leaves no
    // current row.
    const int current = lvwTypes_->indexOfTopLevelItem(lvwTypes_->currentItem());
    lvwTypes_->clear();
    for (const TCustTypeInfo& type : form_.types)
        new QTreeWidgetItem(lvwTypes_, {PathText(type.FName), PathText(type.FMasks)});
    if (current >= 0 && current < lvwTypes_->topLevelItemCount())
        lvwTypes_->setCurrentItem(lvwTypes_->topLevelItem(current));
}

void TfrmOptions::ReadControls() {
    // Only the controls are read here. The exclusion and type lists are already in form_, because
    // their buttons change it as they are pressed.
    form_.decimals = edDec_->value();
    form_.quickHelp = chkQHelp_->isChecked();
    // The numbers go back as decimal text, so 250 becomes "250".
    form_.bigFileSize = std::to_string(edBFilesSize_->value());
    form_.bigFileUnit = Std(cbBFilesUnit_->currentText());
    form_.oldFilesDType = Std(cbOFilesDType_->currentText());
    form_.oldFilesTime = std::to_string(edOFilesTime_->value());
    form_.oldFilesUnit = Std(cbOFilesUnit_->currentText());
    form_.unitFT = Std(cbUnitFT_->currentText());
    form_.unitSB = Std(cbUnitSB_->currentText());
    form_.unitFF = Std(cbUnitFF_->currentText());
    // A list without a selection keeps the font as it was.
    if (lbFontName_->currentItem()) form_.fontName = Std(lbFontName_->currentItem()->text());
    if (lbFontSize_->currentItem()) form_.fontSize = Std(lbFontSize_->currentItem()->text());
    form_.sIcons = cbSIcons_->isChecked();
    form_.linksOnce = cbLinksOnce_->isChecked();
    form_.oneFileSystem = cbOneFileSystem_->isChecked();
    // With no button checked, sep keeps the value it had.
    for (int n = 0; n < 4; ++n)
        if (rbSep_[n]->isChecked()) form_.sep = static_cast<TCsvSepChoice>(n);
    form_.otherSep = Std(edSep_->text());
    form_.defPath = PathBytes(edDefPath_->text());
    // Trimming makes a field of only spaces count as blank, which the help text ties to the
    // default SQLite file.
    form_.historyStore = PathBytes(edHistoryStore_->text().trimmed());
    form_.historyKeep = Std(edHistoryKeep_->text().trimmed());
    form_.columns = Checks(*cbColumns_);
    form_.vColumns = Checks(*cbVColumns_);
    form_.allFoldColumns = Checks(*cbAllFold_);
}

void TfrmOptions::Save() {
    // Controls are read first so the checks see what is on screen, and form_ keeps those values
    // even when a check fails. HistorySettingsProblem runs only if CheckOptionsForm found nothing,
    // so at most one message is shown.
    ReadControls();
    std::string problem = CheckOptionsForm(form_);
    if (problem.empty()) problem = HistorySettingsProblem(form_.historyStore, form_.historyKeep);
    if (!problem.empty()) {
        Say(problem);  // nothing is saved; the dialog stays open
        return;
    }
    accept();
}

void TfrmOptions::Say(const std::string& message) {
    // Empty messages are skipped, so callers can pass an editor's answer without testing it first.
    if (!message.empty()) ShowMessageBox(message);
}

void TfrmOptions::AddPath() {
    // The picker starts at "/". AddExcludedPath's message, if any, is shown, and the lists are
    // redrawn either way.
    if (const auto folder = PickFolder("Browse Folder List", "Select folder to exclude !", "/")) {
        Say(AddExcludedPath(form_.exPaths, *folder));
        ShowExcludeLists();
    }
}

void TfrmOptions::AddMask() {
    // The text goes in as bytes, the reverse of PathText. The lists are redrawn only when the mask
    // was taken, and the field is not cleared in either case.
    const std::string message = AddExcludedMask(form_.exFiles, PathBytes(edExFiles_->text()));
    Say(message);
    if (message.empty()) ShowExcludeLists();
}

void TfrmOptions::RemoveSelected(QListWidget& list, std::vector<std::string>& entries) {
    const int row = list.currentRow();
    // With no selection the row is -1 and the method returns early; the upper test also guards
    // against a list and a vector of different lengths.
    if (row < 0 || row >= static_cast<int>(entries.size())) return;
    entries.erase(entries.begin() + row);
    ShowExcludeLists();
}

void TfrmOptions::NewType() {
    // The name field is enabled again, since EditType may have disabled it.
    editor_.New();
    edFilter_->setEnabled(true);
    edFilter_->clear();
    edFilterType_->clear();
    edFilter_->setFocus();
}

void TfrmOptions::EditType() {
    std::string name, masks;
    // With no current item the index is -1 and is passed on as it is. If the editor returns a
    // message, it is shown and the fields are left unchanged.
    const auto answer =
        editor_.Edit(lvwTypes_->indexOfTopLevelItem(lvwTypes_->currentItem()), name, masks);
    if (!answer.message.empty()) return Say(answer.message);
    edFilter_->setText(PathText(name));
    edFilterType_->setText(PathText(masks));
    // The name field is enabled only when the editor says the chosen entry's name may change.
    edFilter_->setEnabled(editor_.NameEditable());
}

void TfrmOptions::SaveType() {
    const auto answer =
        editor_.Save(PathBytes(edFilter_->text()), PathBytes(edFilterType_->text()));
    if (!answer.message.empty()) {
        Say(answer.message);
        // Focus moves to the field the editor named, so the user can correct it at once.
        if (answer.focus == TCustTypeEditor::TFocus::Name) edFilter_->setFocus();
        if (answer.focus == TCustTypeEditor::TFocus::Masks) edFilterType_->setFocus();
        return;
    }
    // On success the fields are cleared and the name field is enabled, ready for another New or
    // Edit, and the list is redrawn from form_.types.
    edFilter_->clear();
    edFilterType_->clear();
    edFilter_->setEnabled(true);
    ShowTypes();
}

void TfrmOptions::RemoveType() {
    // The list is redrawn only when the editor gave no message, and ShowTypes then keeps the same
    // row current if it still exists.
    const auto answer = editor_.Remove(lvwTypes_->indexOfTopLevelItem(lvwTypes_->currentItem()));
    Say(answer.message);
    if (answer.message.empty()) ShowTypes();
}

void TfrmOptions::BrowseExportFolder() {
    auto folder = PickFolder("Browse for Folder", "Please select a drive or folder",
                             PathBytes(edDefPath_->text()));
    if (!folder) return;
    // A missing trailing '/' is added: "/home/me" becomes "/home/me/", "/" stays as it is, and an
    // empty answer becomes "/".
    if (folder->empty() || folder->back() != '/') *folder += '/';
    edDefPath_->setText(PathText(*folder));
}

}  // namespace fscope
