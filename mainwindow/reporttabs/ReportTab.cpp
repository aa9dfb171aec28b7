/*
 * Builds one report tab: a bold hint, optional radio buttons that choose a basis, and a tree view
 * over TReportListModel. The tab registers itself with TReports as the view for its kind. Compute
 * sends the tab's kind and the checked radio's index to the matching TReports loader. TReports
 * then reaches back through BeginWait, EndWait and Refill. A wait counter pairs every override
 * cursor with its restore, and the progress panel shows at most once for each nesting. Column
 * clicks go to TReports directly; double-clicks, radio clicks and context menu requests become
 * signals that the owning TReportTabs acts on.
 */
#include "mainwindow/reporttabs/ReportTab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Options.h"
#include "mainwindow/reporttabs/ReportListModel.h"
#include "mainwindow/view/MainView.h"
#include "reports/ReportColumns.h"
#include "uikit/ColumnLayout.h"
#include "uikit/ShareBar.h"
#include "workspace/ReportJobs.h"

namespace fscope {

namespace {

// Object names for the tab page and its list, and the list's accessible name.
struct TTabNames {
    const char* tabName;
    const char* listName;
    const char* accessibleName;
};

// AllFolders breaks out of the switch to the final return, and so does any value the cases do not
// name.
TTabNames NamesOf(TReportKind kind) {
    switch (kind) {
        case TReportKind::FileTypes:
            return {"tsSum", "lvwRB", "File Types report"};
        case TReportKind::Attr:
            return {"tsAttr", "lvwAttr", "Attributes report"};
        case TReportKind::Size:
            return {"tsSize", "lvwSize", "File Size report"};
        case TReportKind::Date:
            return {"tsDate", "lvwDate", "File Date report"};
        case TReportKind::Time:
            return {"tsTime", "lvwTime", "File Time report"};
        case TReportKind::Owner:
            return {"tsOwner", "lvwOwner", "File Ownership report"};
        case TReportKind::Sp:
            return {"tsSp", "lvwSp", "Custom Types Summary report"};
        case TReportKind::AllFolders:
            break;
    }
    return {"tsAllFolders", "lvwAllFolders", "All Folders list"};
}

// The radio buttons of a tab: object name and caption; the first is checked at start.
std::vector<std::pair<const char*, const char*>> RadiosOf(TReportKind kind) {
    switch (kind) {
        case TReportKind::Date:
            return {{"rbCreaDate", "Created Date"},
                    {"rbModDate", "Last Modified"},
                    {"rbAccDate", "Last Accessed"}};
        case TReportKind::Time:
            return {{"rbCreaTime", "Created Date"},
                    {"rbModTime", "Last Modified"},
                    {"rbAccTime", "Last Accessed"}};
        case TReportKind::AllFolders:
            return {{"rbAllFold", "All Folders"},
                    {"rbEmptyFold", "Empty Folders"},
                    {"rbNonEmFold", "Non-Empty Folders"}};
        default:
            return {};
    }
}

// The two lists whose bars sit at the cell's top.
TBarPlacement PlacementOf(TReportKind kind) {
    // Size and Owner get AtTop; every other kind gets BelowTop.
    return kind == TReportKind::Size || kind == TReportKind::Owner ? TBarPlacement::AtTop
                                                                   : TBarPlacement::BelowTop;
}

}  // namespace

TReportTab::TReportTab(TReportKind kind, TReports& reports, IMainView& view, QWidget* parent)
    : QWidget(parent), kind_(kind), reports_(reports), view_(view) {
    const TTabNames names = NamesOf(kind);
    setObjectName(names.tabName);
    auto* hint = new QLabel(
        "Hint: Double Click on desired list item to view files list in File Viewer", this);
    hint->setObjectName("lblHint");
    QFont bold = hint->font();
    bold.setBold(true);
    hint->setFont(bold);

    // Both lambdas hold `view` by reference, so the IMainView must outlive the model. The model
    // asks the percent base and the updating state on each call, not once here.
    model_ = new TReportListModel(
        reports, kind, [&view] { return view.ReportTotal(); },
        [&view] { return view.Jobs().Updating(); }, this);
    list_ = new QTreeView(this);
    list_->setObjectName(names.listName);
    list_->setAccessibleName(names.accessibleName);
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The Custom Types Summary list allows one selected row; the other lists allow multi-row
    // selection.
    list_->setSelectionMode(kind == TReportKind::Sp ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A negative PercentColumn means the kind has no percent column, so no share-bar delegate is
    // set.
    if (const int column = PercentColumn(kind); column >= 0)
        list_->setItemDelegateForColumn(column, new TShareBarDelegate(list_, PlacementOf(kind)));
    QHeaderView* header = list_->header();
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    const std::span<const TReportColumn> columns = ReportColumns(kind);
    TColumnSamples samples;  // dates and percentages at their widest
    // A width of 0 or less leaves the header's default size. Samples are keyed by column index, so
    // only Date and Percent columns get a widest text to keep room for.
    for (size_t n = 0; n < columns.size(); ++n) {
        if (columns[n].width > 0) header->resizeSection(static_cast<int>(n), columns[n].width);
        if (columns[n].role == TReportColumnRole::Date)
            samples[static_cast<int>(n)] = {kDateTimeSample};
        if (columns[n].role == TReportColumnRole::Percent)
            samples[static_cast<int>(n)] = {"100.00 %"};
    }
    KeepColumnsWideEnough(*header, std::move(samples), PercentColumn(kind));
    connect(header, &QHeaderView::sectionClicked, this, &TReportTab::ColumnClicked);
    // An invalid index (a double-click below the last row) emits nothing. The signal carries no
    // row; the receiver reads TargetRow itself.
    connect(list_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit rowActivated();
    });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &TReportTab::ShowContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(hint);
    const auto radios = RadiosOf(kind);
    if (!radios.empty()) {
        auto* row = new QHBoxLayout;
        // Only the first button starts checked, so Basis is 0 until the user picks another.
        for (size_t n = 0; n < radios.size(); ++n)
            row->addWidget(AddRadio(radios[n].first, radios[n].second, n == 0));
        row->addStretch(1);
        layout->addLayout(row);
    }
    layout->addWidget(list_, 1);
    // Registering happens last, after list_ and model_ exist, so a Refill or wait call from
    // TReports finds them built.
    reports_.SetView(kind_, this);
}

TReportTab::~TReportTab() = default;

QRadioButton* TReportTab::AddRadio(const char* name, const char* caption, bool checked) {
    auto* button = new QRadioButton(caption, this);
    button->setObjectName(name);
    button->setChecked(checked);
    // QAbstractButton::clicked comes from user activation, not from setChecked, so the initial
    // check in AddRadio emits no basisChanged.
    connect(button, &QRadioButton::clicked, this, &TReportTab::basisChanged);
    radios_.push_back(button);
    return button;
}

// The index follows radios_, which is in RadiosOf order.
int TReportTab::Basis() const {
    for (size_t n = 0; n < radios_.size(); ++n)
        if (radios_[n]->isChecked()) return static_cast<int>(n);
    return -1;
}

// A Date, Time or All Folders tab with no checked radio returns before loading, and nothing has
// begun a wait yet. BasisChanged clears the Done flag first, so the loader walks the tree again
// rather than keeping the previous basis's list.
void TReportTab::Compute(TReason reason) {
    const bool refresh = reason == TReason::Refresh;
    const int basis = Basis();
    switch (kind_) {
        case TReportKind::FileTypes:
            reports_.LoadFileTypesReport(true);
            break;
        case TReportKind::Attr:
            reports_.LoadAttrReport(true);
            break;
        case TReportKind::Size:
            reports_.LoadSizeReport(true);
            break;
        case TReportKind::Owner:
            reports_.LoadOwnerReport(true);
            break;
        case TReportKind::Sp:
            reports_.LoadSpReport(true);
            break;
        case TReportKind::Date:
        case TReportKind::Time:
            if (basis < 0) return;
            if (reason == TReason::BasisChanged) reports_.DoneFlag(kind_) = false;
            if (kind_ == TReportKind::Date)
                reports_.LoadDateReport(basis, true);
            else
                reports_.LoadTimeReport(basis, true);
            break;
        case TReportKind::AllFolders: {
            if (basis < 0) return;
            if (reason == TReason::BasisChanged) reports_.DoneFlag(kind_) = false;
            // Shown, and "All Folders" chosen: largest first.
            if (reason == TReason::Shown || (reason == TReason::BasisChanged && basis == 0)) {
                Options().LVSort9 = 2;
                Options().LVSortOrder9 = 1;
            }
            reports_.LoadAllFoldersReport(basis);
            reports_.SortAllFolders();
            // Kept for this folder like every other report: showing the tab again sorts the
            // list but does not walk the tree again.
            if (!reports_.AllFoldList().empty()) reports_.MarkDone(kind_);
            break;
        }
    }
    if (refresh) reports_.MarkDone(kind_);
    // A report that threw half-way leaves no hourglass behind.
    while (waits_ > 0) EndWait();
}

// selectedRows() comes in selection order, so the rows are sorted. For example, a click on row 5
// then a ctrl-click on row 2 gives {2, 5}.
std::vector<size_t> TReportTab::SelectedRows() const {
    std::vector<size_t> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(static_cast<size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Example: rows 2 and 5 selected with the current row 5 gives 5. With the current row on an
// unselected row 7, it falls back to the first selected row, 2.
std::optional<size_t> TReportTab::TargetRow() const {
    const QModelIndex current = list_->currentIndex();
    if (current.isValid() && list_->selectionModel()->isRowSelected(current.row(), {}))
        return static_cast<size_t>(current.row());
    const std::vector<size_t> rows = SelectedRows();
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

void TReportTab::BeginWait(std::string_view message) {
    ++waits_;
    // Each call pushes one override cursor, and EndWait pops exactly one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The panel shows only for the first call with a non-empty message while none is up. For
    // example, BeginWait("") then BeginWait("Scanning") shows it on the second call.
    if (!message.empty() && !panelShown_) {
        panelShown_ = true;
        view_.ShowPnlProg(
            QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    }
}

void TReportTab::EndWait() {
    // Without this guard, an extra EndWait would pop an override cursor that some other code had
    // set.
    if (waits_ == 0) return;
    --waits_;
    QApplication::restoreOverrideCursor();
    // Nested waits keep the panel until the outermost one ends.
    if (waits_ == 0 && panelShown_) {
        panelShown_ = false;
        view_.HidePnlProg();
    }
}

void TReportTab::Refill(size_t rowCount) {
    // The selection is cleared before the row count changes, so no selected index outlives the
    // rows it named.
    list_->clearSelection();
    model_->SetRowCount(rowCount);
}

void TReportTab::ColumnClicked(int column) {
    const int basis = Basis();
    // Tabs without radio buttons pass basis 0.
    reports_.ColumnClick(kind_, column, basis < 0 ? 0 : basis);
}

void TReportTab::ShowContextMenu(const QPoint& position) {
    // A tab given no menu ignores the request. contextMenuOpening is emitted before popup, so item
    // states are updated before the menu is drawn.
    if (!menu_) return;
    emit contextMenuOpening();
    menu_->popup(list_->viewport()->mapToGlobal(position));
}

}  // namespace fscope
