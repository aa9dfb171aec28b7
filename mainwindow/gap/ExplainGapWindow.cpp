#include "mainwindow/gap/ExplainGapWindow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <exception>

#include "common/AppPaths.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "common/SizeFormat.h"
#include "gap/GapTable.h"

namespace fscope {

namespace {
constexpr const char* kCaption = "Explain the Gap";

// The parts shown side by side above the list rather than in it.
bool IsHeadline(TGapPart part) {
    // AddFigure shows these three parts in the grid above the list, and FillRows skips them so
    // they do not appear twice.
    return part == TGapPart::DfUsed || part == TGapPart::FoundByScan ||
           part == TGapPart::Difference;
}

// A count the explanation does not know reads "not known" instead of a size, and the Bytes column
// is then left empty.
QString SizeOrUnknown(const std::optional<int64_t>& bytes) {
    return bytes ? GapSizeText(*bytes) : QStringLiteral("not known");
}

// What the "In the difference" column says of a row.
QString Counted(const TGapRow& row) {
    // A row outside the difference reads "no" even when it is an estimate; a row inside reads
    // "estimate" or "yes".
    if (!row.inDifference) return "no";
    return row.estimate ? "estimate" : "yes";
}

// Fills one row of either level; the note is repeated as a tooltip so a note cut off by the column
// width can still be read in full.
void SetTexts(QTreeWidgetItem& item, const QString& part, const std::optional<int64_t>& bytes,
              const QString& counted, const QString& note) {
    item.setText(TfrmExplainGap::Part, part);
    item.setText(TfrmExplainGap::Size, SizeOrUnknown(bytes));
    item.setText(TfrmExplainGap::Bytes, bytes ? GapBytesText(*bytes) : QString());
    item.setText(TfrmExplainGap::InDifference, counted);
    item.setText(TfrmExplainGap::Note, note);
    item.setToolTip(TfrmExplainGap::Note, note);
    for (int column : {TfrmExplainGap::Size, TfrmExplainGap::Bytes})
        item.setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

// A usable explanation names the device, file system and mount point; otherwise the heading gives
// the reason the explanation failed.
QString Heading(const TGapExplanation& explanation) {
    const QString folder = PathText(explanation.folder);
    if (explanation.ok)
        return "The scan of \"" + folder + "\" against df's figures for " +
               PathText(explanation.device) + " (" + PathText(explanation.fileSystem) +
               ") mounted at \"" + PathText(explanation.mountPoint) + "\".";
    return "The space df counts cannot be explained from the scan of \"" + folder +
           "\": " + PathText(explanation.reason) + ".";
}
}  // namespace

// Formats the absolute value and puts the sign back in front, so per the header's example -1536
// reads "-1.50 KB".
QString GapSizeText(int64_t bytes) {
    const QString size = QString::fromStdString(
        FormatSize("GEN", "##########0", "2", static_cast<double>(std::llabs(bytes))));
    return bytes < 0 ? "-" + size : size;
}

// The locale is fixed to English so grouping always uses commas whatever the user's locale: 1536
// gives "1,536", -1536 gives "-1,536".
QString GapBytesText(int64_t bytes) {
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(bytes));
}

// The explanation is moved into explanation_, so everything below must read explanation_ and not
// the moved-from parameter.
TfrmExplainGap::TfrmExplainGap(TGapExplanation explanation, const std::string& loadedFrom,
                               QWidget* parent)
    : QDialog(parent), explanation_(std::move(explanation)) {
    setObjectName("frmExplainGap");
    setWindowTitle(kCaption);

    auto* heading = new QLabel(Heading(explanation_), this);
    heading->setObjectName("lblGapHeading");
    // Plain text keeps a path that looks like markup from being shown as rich text.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* figures = new QWidget(this);
    figures->setObjectName("pnlGapFigures");
    auto* grid = new QGridLayout(figures);
    grid->setContentsMargins(0, 0, 0, 0);
    // The grid columns run left to right: df's figure, the scan's, then their difference.
    AddFigure(*grid, 0, "lblDfUsed", TGapPart::DfUsed);
    AddFigure(*grid, 1, "lblFoundByScan", TGapPart::FoundByScan);
    AddFigure(*grid, 2, "lblDifference", TGapPart::Difference);
    figures->setVisible(explanation_.ok);

    lvwGapRows_ = new QTreeWidget(this);
    lvwGapRows_->setObjectName("lvwGapRows");
    lvwGapRows_->setAccessibleName("Parts of the difference");
    lvwGapRows_->setHeaderLabels({"Part", "Size", "Bytes", "In the difference", "Note"});
    lvwGapRows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwGapRows_->setUniformRowHeights(true);
    lvwGapRows_->setVisible(explanation_.ok);
    // FillRows needs the list and its five header columns to exist first, because it resizes those
    // columns.
    FillRows();

    btnScanMount_ = new QPushButton(this);
    btnScanMount_->setObjectName("btnScanMount");
    btnScanMount_->setText("&Scan \"" + PathText(explanation_.mountToScan) + "\"");
    btnScanMount_->setToolTip(
        "Scan the folder where the whole file system is mounted, then "
        "explain its gap");
    // The flag is set before accept() so a caller reading ScanMountChosen after the dialog returns
    // sees true; Close goes through reject() and leaves it false.
    connect(btnScanMount_, &QPushButton::clicked, this, [this] {
        scanMountChosen_ = true;
        accept();
    });
    btnExportCsv_ = new QPushButton("&Export CSV...", this);
    btnExportCsv_->setObjectName("btnExportCsv");
    btnExportCsv_->setToolTip("Write the table, every part and entry, to a CSV file");
    // Export stays disabled when there is no table; ExportCsv checks the same condition again.
    btnExportCsv_->setEnabled(explanation_.ok);
    connect(btnExportCsv_, &QPushButton::clicked, this, &TfrmExplainGap::ExportCsv);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
    buttons->addButton(btnExportCsv_, QDialogButtonBox::ActionRole);
    buttons->addButton(btnScanMount_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // After the box took it in: adding a button shows it.
    btnScanMount_->setVisible(!explanation_.ok && !explanation_.stopped &&
                              !explanation_.mountToScan.empty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    // This label is added only for a report loaded from an archive; a scan passes "".
    if (!loadedFrom.empty()) {
        auto* loaded = new QLabel("The report was loaded from \"" + PathText(loadedFrom) +
                                      "\": what the disk holds may have changed since its scan.",
                                  this);
        loaded->setObjectName("lblGapLoaded");
        loaded->setWordWrap(true);
        layout->addWidget(loaded);
    }
    layout->addWidget(figures);
    layout->addWidget(lvwGapRows_, 1);
    // With the list hidden, the stretch keeps the heading at the top and the buttons at the
    // bottom.
    if (!explanation_.ok) layout->addStretch(1);
    layout->addWidget(buttons);
    resize(explanation_.ok ? 980 : 560, explanation_.ok ? 520 : 180);
    // The list takes the keys first; Shift+Tab leads to the figures above it.
    if (explanation_.ok) lvwGapRows_->setFocus();
}

// When the explanation has no row for the part, the caption and figure stay empty but still take
// their grid cells, so the columns keep their places.
void TfrmExplainGap::AddFigure(QGridLayout& grid, int column, const char* name, TGapPart part) {
    const TGapRow* row = explanation_.Row(part);
    auto* caption = new QLabel(row ? QString::fromStdString(row->caption) : QString(), this);
    auto* figure = new QLabel(this);
    figure->setObjectName(name);
    figure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    figure->setFocusPolicy(Qt::StrongFocus);  // a screen reader reaches it with Tab
    QFont big = figure->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    figure->setFont(big);
    if (row) {
        figure->setText(SizeOrUnknown(row->bytes));
        const QString exact = row->bytes ? " (" + GapBytesText(*row->bytes) + " bytes)" : "";
        figure->setToolTip(PathText(row->note));
        // A screen reader hears the caption, the shown size and the exact count, e.g. "<caption>:
        // 1.50 KB (1,536 bytes)".
        figure->setAccessibleName(caption->text() + ": " + figure->text() + exact);
        figure->setAccessibleDescription(PathText(row->note));
    }
    // The buddy moves focus to the figure when the caption's mnemonic is used.
    caption->setBuddy(figure);
    grid.addWidget(caption, 0, column);
    grid.addWidget(figure, 1, column);
}

// Adds one bold top-level item per non-headline row, in the explanation's order, with one child
// per entry; children leave "In the difference" blank.
void TfrmExplainGap::FillRows() {
    for (const TGapRow& row : explanation_.rows) {
        if (IsHeadline(row.part)) continue;
        auto* item = new QTreeWidgetItem(lvwGapRows_);
        SetTexts(*item, QString::fromStdString(row.caption), row.bytes, Counted(row),
                 PathText(row.note));
        QFont bold = item->font(Part);
        bold.setBold(true);
        item->setFont(Part, bold);
        for (const TGapItem& entry : row.items) {
            auto* child = new QTreeWidgetItem(item);
            std::optional<int64_t> bytes;
            // Entry sizes are cast to int64_t so rows and entries share SetTexts and the same
            // formatting.
            if (entry.bytes) bytes = static_cast<int64_t>(*entry.bytes);
            SetTexts(*child, PathText(entry.entry), bytes, QString(), PathText(entry.detail));
        }
        // A part with a few entries shows them; a long list waits for the user to open it.
        item->setExpanded(!row.items.empty() && row.items.size() <= 12);
    }
    // Note, the last column, is left out so one long note cannot widen the table; the header
    // stretches it instead.
    for (int column = Part; column < Note; ++column) lvwGapRows_->resizeColumnToContents(column);
}

// Returns without a word when there is no table or the user cancels the file choice.
void TfrmExplainGap::ExportCsv() {
    if (!explanation_.ok) return;
    const std::optional<TSaveChoice> choice =
        AskSaveFile("Export the explanation", HomeFolder() + "/gap.csv", "CSV Files (*.csv)");
    if (!choice) return;
    // A write failure is shown in a message box and the dialog stays open, so the user can try
    // another path.
    try {
        WriteGapCsv(explanation_, choice->path);
    } catch (const std::exception& error) {
        Prompt().MessageBox("The table was not written to " + choice->path + ":\n" + error.what(),
                            kCaption, TMsgIcon::Error);
    }
}

}  // namespace fscope
