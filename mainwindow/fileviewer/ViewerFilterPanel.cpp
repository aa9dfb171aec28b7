/*
 * Builds the File Viewer's filter panel and reads it back. The constructor lays out the File,
 * Size, Date, Attributes and Top Files groups; Reset puts the controls back for a new showing;
 * Input gathers their raw state into a TViewerFilterInput. The panel decides nothing itself: its
 * buttons only emit the apply, remove and chooser signals, and the viewer answers through
 * SetTypeText, SetPathText or FocusField. Which controls are enabled follows the date radio
 * buttons and the "All or any attribute" box, through ShowDateEdits and ShowAttributeBoxes.
 */
#include "mainwindow/fileviewer/ViewerFilterPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/DateTimeText.h"
#include "uikit/NamedWidget.h"

namespace fscope {

namespace {

// Five digits: the size boxes accept at most this many characters, and FitSizeBoxes makes them
// just wide enough for this many zeros.
constexpr int kSizeBoxLength = 5;

QLineEdit* SizeBox(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* box = Named(new QLineEdit(parent), name, accessibleName);
    box->setMaxLength(kSizeBoxLength);
    return box;
}

// As wide as its widest unit needs in the current font: the layout never squeezes it.
QComboBox* UnitBox(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* box = Named(new QComboBox(parent), name, accessibleName);
    box->addItems({"KB", "MB", "GB"});
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// The edits show only the date, but the time they hold (set by Reset to the moment of showing) is
// carried along too, to the second; milliseconds are dropped.
TDateTime DateTimeOf(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

TViewerFilterPanel::TViewerFilterPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("pnlFilter");
    setAccessibleName("File filters");
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);

    auto* head = new QHBoxLayout;
    auto* caption = new QLabel("File Filters", this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // Closing only hides the panel; the criteria stay as typed and no filter is removed.
    auto* btClose = Named(new QToolButton(this), "btClose", "Close Filter Window");
    btClose->setText("X");
    btClose->setToolTip("Close Filter Window");
    connect(btClose, &QToolButton::clicked, this, &QWidget::hide);
    head->addWidget(caption, 1);
    head->addWidget(btClose);
    layout->addLayout(head);

    // File
    auto* file = new QGroupBox("File", this);
    auto* fileGrid = new QGridLayout(file);
    edName_ = Named(new QLineEdit(file), "edName", "File Name");
    edName_->setToolTip("Enter file name (e.g. *.exe, abcd.txt, ab*.doc, a?b*.do* etc.)");
    edType_ = Named(new QLineEdit(file), "edType", "Type");
    edType_->setToolTip("Click on the button to the right side to select file types");
    edPath_ = Named(new QLineEdit(file), "edPath", "Path");
    edPath_->setToolTip("Click on the button to the right side to select the path from list");
    auto* tbTypeSel = Named(new QToolButton(file), "tbTypeSel", "Select file types");
    tbTypeSel->setText("...");
    auto* tbBrowse = Named(new QToolButton(file), "tbBrowse", "Select the path");
    tbBrowse->setText("...");
    // The choosers are the viewer's: these buttons only signal, and the result comes back through
    // SetTypeText or SetPathText.
    connect(tbTypeSel, &QToolButton::clicked, this, &TViewerFilterPanel::typeChooserRequested);
    connect(tbBrowse, &QToolButton::clicked, this, &TViewerFilterPanel::pathChooserRequested);
    fileGrid->addWidget(new QLabel("File Name", file), 0, 0);
    // The name box spans both columns because it has no chooser button beside it.
    fileGrid->addWidget(edName_, 0, 1, 1, 2);
    fileGrid->addWidget(new QLabel("Type", file), 1, 0);
    fileGrid->addWidget(edType_, 1, 1);
    fileGrid->addWidget(tbTypeSel, 1, 2);
    fileGrid->addWidget(new QLabel("Path", file), 2, 0);
    fileGrid->addWidget(edPath_, 2, 1);
    fileGrid->addWidget(tbBrowse, 2, 2);
    layout->addWidget(file);

    // Size
    auto* size = new QGroupBox("Size", this);
    auto* sizeGrid = new QGridLayout(size);
    // The three size buttons share the group box as parent, so Qt's auto-exclusivity keeps only
    // one checked; the date buttons work the same way in their own box.
    rbAllSizes_ = Named(new QRadioButton("All Sizes", size), "rbAllSizes");
    rbSizeBet_ = Named(new QRadioButton("Between", size), "rbSizeBet");
    rbSizeFilter_ = Named(new QRadioButton("Size is", size), "rbSizeFilter");
    edSizeFrom_ = SizeBox("edSizeFrom", "Size from", size);
    edSizeTo_ = SizeBox("edSizeTo", "Size to", size);
    cbSizeUnit1_ = UnitBox("cbSizeUnit1", "Unit of the size range", size);
    cbFZ_ = Named(new QComboBox(size), "cbFZ", "Size comparison");
    cbFZ_->addItems({"=", ">", "<", ">=", "<="});
    edSize_ = SizeBox("edSize", "Size", size);
    cbSizeUnit2_ = UnitBox("cbSizeUnit2", "Unit of the size", size);
    auto* between = new QHBoxLayout;
    between->addWidget(edSizeFrom_);
    between->addWidget(new QLabel("and", size));
    between->addWidget(edSizeTo_);
    between->addWidget(cbSizeUnit1_);
    between->addStretch();
    auto* compare = new QHBoxLayout;
    compare->addWidget(cbFZ_);
    compare->addWidget(edSize_);
    compare->addWidget(cbSizeUnit2_);
    compare->addStretch();
    sizeGrid->addWidget(rbAllSizes_, 0, 0, 1, 2);
    sizeGrid->addWidget(rbSizeBet_, 1, 0);
    sizeGrid->addLayout(between, 1, 1);
    sizeGrid->addWidget(rbSizeFilter_, 2, 0);
    sizeGrid->addLayout(compare, 2, 1);
    layout->addWidget(size);

    // Date
    auto* date = new QGroupBox("Date", this);
    auto* dateGrid = new QGridLayout(date);
    rbAllDates_ = Named(new QRadioButton("All ", date), "rbAllDates");
    rbMFiles_ = Named(new QRadioButton("Modified", date), "rbMFiles");
    rbAFiles_ = Named(new QRadioButton("Last Accessed", date), "rbAFiles");
    rbCFiles_ = Named(new QRadioButton("Created", date), "rbCFiles");
    deFrom_ = Named(new QDateTimeEdit(date), "deFrom", "Dates from");
    deTo_ = Named(new QDateTimeEdit(date), "deTo", "Dates to");
    for (QDateTimeEdit* edit : {deFrom_, deTo_}) {
        edit->setDisplayFormat("yyyy-MM-dd");
        edit->setCalendarPopup(true);
    }
    dateGrid->addWidget(rbAllDates_, 0, 0);
    dateGrid->addWidget(rbMFiles_, 0, 1);
    dateGrid->addWidget(rbAFiles_, 1, 0);
    dateGrid->addWidget(rbCFiles_, 1, 1);
    dateGrid->addWidget(new QLabel("Between", date), 2, 0);
    dateGrid->addWidget(deFrom_, 2, 1);
    dateGrid->addWidget(new QLabel("and ", date), 3, 0);
    dateGrid->addWidget(deTo_, 3, 1);
    // toggled fires for the button being unchecked as well as the one being checked, so
    // ShowDateEdits runs twice per change; it only reads the current state, so the result is the
    // same.
    for (QRadioButton* button : {rbAllDates_, rbMFiles_, rbAFiles_, rbCFiles_})
        connect(button, &QRadioButton::toggled, this, &TViewerFilterPanel::ShowDateEdits);
    layout->addWidget(date);

    // Attributes
    auto* attributes = new QGroupBox("Attributes", this);
    auto* attrGrid = new QGridLayout(attributes);
    cbAllAttr_ = Named(new QCheckBox("All or any attribute", attributes), "cbAllAttr");
    attrGrid->addWidget(cbAllAttr_, 0, 0, 1, 2);
    // Each box carries the bit it adds to the attribute mask when checked; Input ORs them
    // together.
    const std::tuple<const char*, const char*, uint32_t> boxes[] = {
        {"cbReadonly", "Readonly", 0x1},     {"cbHidden", "Hidden", 0x2},
        {"cbSystem", "System", 0x4},         {"cbArchive", "Archive", 0x20},
        {"cbCompress", "Compressed", 0x800}, {"cbTemp", "Temporary", 0x100},
        {"cbOffline", "Offline", 0x1000}};
    // Row 0 belongs to cbAllAttr across both columns, so counting starts at 2: place 2 gives row
    // 1, column 0, place 3 gives row 1, column 1, and the seventh box, place 8, lands in row 4,
    // column 0.
    int place = 2;
    for (const auto& [name, text, bit] : boxes) {
        auto* box = Named(new QCheckBox(text, attributes), name);
        box->setChecked(true);
        attributeBoxes_.emplace_back(box, bit);
        attrGrid->addWidget(box, place / 2, place % 2);
        ++place;
    }
    // Connected before setChecked(true), so that switching the box on from its unchecked start
    // emits toggled and disables the attribute boxes right away.
    connect(cbAllAttr_, &QCheckBox::toggled, this, &TViewerFilterPanel::ShowAttributeBoxes);
    cbAllAttr_->setChecked(true);
    layout->addWidget(attributes);

    // Top Files
    auto* top = new QGroupBox("Top Files", this);
    auto* topRow = new QHBoxLayout(top);
    cbTop_ = Named(new QComboBox(top), "cbTop", "Top files");
    cbTop_->setEditable(true);
    cbTop_->addItems(
        {"10", "20", "40", "80", "100", "200", "500", "1000", "2000", "5000", "10000", "20000"});
    // Starts empty rather than at the first item, so no Top Files number is set until the user
    // picks or types one.
    cbTop_->setCurrentText("");
    topRow->addWidget(new QLabel("Select ", top));
    topRow->addWidget(cbTop_, 1);
    layout->addWidget(top);

    auto* btnFilter = Named(new QPushButton("&Apply Filter", this), "btnFilter");
    btnFilter->setToolTip("Click here to apply your filters");
    auto* btnRFilter = Named(new QPushButton("&Remove Filter", this), "btnRFilter");
    btnRFilter->setToolTip("Click here to remove your filters");
    connect(btnFilter, &QPushButton::clicked, this, &TViewerFilterPanel::applyRequested);
    connect(btnRFilter, &QPushButton::clicked, this, &TViewerFilterPanel::removeRequested);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnFilter);
    buttons->addWidget(btnRFilter);
    layout->addLayout(buttons);
    layout->addStretch();
    // Sized once the boxes exist; changeEvent repeats this on a font change.
    FitSizeBoxes();
    // Reset finishes the set-up: empty texts, "All" for sizes and dates, and both dates at the
    // current time.
    Reset(QDateTime::currentDateTime());
}

void TViewerFilterPanel::FitSizeBoxes() {
    for (QLineEdit* box : {edSizeFrom_, edSizeTo_, edSize_}) {
        // The digits, the text margins and the frame of the box.
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        const QMargins margins = box->textMargins();
        // The width is the advance of five zeros plus both frame sides, both text margins and 8
        // spare pixels; with a 7-pixel zero, a 1-pixel frame and no margins that is 35 + 2 + 0 + 8
        // = 45.
        box->setFixedWidth(
            box->fontMetrics().horizontalAdvance(QString(kSizeBoxLength, QLatin1Char('0'))) +
            2 * frame + margins.left() + margins.right() + 8);
    }
}

void TViewerFilterPanel::changeEvent(QEvent* event) {
    // The base handler runs first; only a font change needs the widths redone, since they depend
    // on the width of the font's digits.
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitSizeBoxes();
}

void TViewerFilterPanel::Reset(const QDateTime& now) {
    // edType_ is left out, so the chosen types survive a new showing.
    for (QLineEdit* box : {edName_, edPath_, edSize_, edSizeFrom_, edSizeTo_}) box->clear();
    rbAllSizes_->setChecked(true);
    rbAllDates_->setChecked(true);
    cbSizeUnit1_->setCurrentIndex(0);
    cbSizeUnit2_->setCurrentIndex(0);
    cbFZ_->setCurrentIndex(0);
    // The boxes are disabled directly, without touching cbAllAttr, so no toggled signal runs here.
    for (const auto& [box, bit] : attributeBoxes_) box->setEnabled(false);
    deFrom_->setDateTime(now);
    deTo_->setDateTime(now);
    // Called directly because setChecked on an already checked rbAllDates emits nothing, and the
    // date edits must still end up disabled.
    ShowDateEdits();
}

TViewerFilterInput TViewerFilterPanel::Input() const {
    TViewerFilterInput input;
    input.name = Text(edName_);
    input.type = Text(edType_);
    input.path = Text(edPath_);
    // Between wins over Compare; with neither checked the rule is All. The size texts and units
    // are read whatever the rule, and nothing here checks them.
    input.sizeRule = rbSizeBet_->isChecked()      ? TSizeRule::Between
                     : rbSizeFilter_->isChecked() ? TSizeRule::Compare
                                                  : TSizeRule::All;
    input.sizeFrom = Text(edSizeFrom_);
    input.sizeTo = Text(edSizeTo_);
    input.betweenUnit = cbSizeUnit1_->currentText().toStdString();
    input.sizeOperator = cbFZ_->currentText().toStdString();
    input.size = Text(edSize_);
    input.compareUnit = cbSizeUnit2_->currentText().toStdString();
    input.dateRule = rbMFiles_->isChecked()   ? TDateRule::Modified
                     : rbAFiles_->isChecked() ? TDateRule::Accessed
                     : rbCFiles_->isChecked() ? TDateRule::Created
                                              : TDateRule::All;
    // Both dates are read even under "All" dates; dateRule says whether they count.
    input.dateFrom = DateTimeOf(deFrom_->dateTime());
    input.dateTo = DateTimeOf(deTo_->dateTime());
    input.anyAttributes = cbAllAttr_->isChecked();
    // Every checked box adds its bit, enabled or not: with Readonly and Hidden checked the mask
    // gains 0x1 | 0x2 = 0x3. anyAttributes is passed beside the mask.
    for (const auto& [box, bit] : attributeBoxes_)
        if (box->isChecked()) input.attributes |= bit;
    // The Top Files text is passed as it stands and may be empty.
    input.top = cbTop_->currentText().toStdString();
    return input;
}

void TViewerFilterPanel::FocusField(TFilterField field) {
    // The name box is also the target for any field the switch does not list.
    QWidget* target = edName_;
    switch (field) {
        case TFilterField::SizeFrom:
            target = edSizeFrom_;
            break;
        case TFilterField::SizeTo:
            target = edSizeTo_;
            break;
        case TFilterField::Size:
            target = edSize_;
            break;
        case TFilterField::Name:
            target = edName_;
            break;
        case TFilterField::Top:
            target = cbTop_;
            break;
    }
    target->setFocus();
}

void TViewerFilterPanel::SetTypeText(const QString& text) { edType_->setText(text); }
void TViewerFilterPanel::SetPathText(const QString& text) { edPath_->setText(text); }

void TViewerFilterPanel::ShowAttributeBoxes() {
    // The attribute boxes can be changed only while "All or any attribute" is off.
    for (const auto& [box, bit] : attributeBoxes_) box->setEnabled(!cbAllAttr_->isChecked());
}

void TViewerFilterPanel::ShowDateEdits() {
    // The date edits are enabled when any of Modified, Last Accessed or Created is chosen.
    const bool byDate = !rbAllDates_->isChecked();
    deFrom_->setEnabled(byDate);
    deTo_->setEnabled(byDate);
}

}  // namespace fscope
