/*
 * Builds the History tab and drives its reads of the history store. Each read is a job run on the
 * worker: Read hands it a shared TRead to fill, and ShowRead, its answer, fills points_, the times
 * table and both time choosers in the same order, so row i of each is points_[i], then the chart.
 * Choosing two times, by chooser or by selecting two table rows, runs ReadGrowth for the grew-most
 * table; Show Changes and Thin History run jobs of their own. reads_ counts reads so that a growth
 * or changes answer arriving after a newer read is dropped; stale_ marks a folder not read yet,
 * and reading happens only while the tab is the current page.
 */
#include "mainwindow/history/HistoryTab.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>

#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "common/SizeFormat.h"
#include "history/HistoryText.h"
#include "history/SnapshotOf.h"
#include "history/StoredChanges.h"
#include "history/Thinning.h"
#include "mainwindow/changes/ChangesTab.h"
#include "mainwindow/history/HistoryChart.h"
#include "mainwindow/view/MainView.h"
#include "uikit/ColumnLayout.h"
#include "uikit/NamedWidget.h"
#include "workspace/HistoryWorker.h"

namespace fscope {

namespace {

// The mask handed to FormatSize for every size this tab writes.
constexpr const char* kSizeMask = "##########0";
// Item role holding a recorded time's snapshot id on the Time cell of the times table.
constexpr int kSnapshotRole = Qt::UserRole + 1;
// The worker's topics: a newer piece of a topic makes the older one's answer moot.
enum TTopic { kFolderTopic, kGrowthTopic, kChangesTopic, kThinTopic };

// A flat, read-only table over `model` that selects whole rows.
QTreeView* NewTable(const char* name, const QString& accessible, QStandardItemModel* model) {
    auto* table = Named(new QTreeView, name, accessible);
    table->setModel(model);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

// A right-aligned cell for numbers and sizes.
QStandardItem* NumberItem(const std::string& text) {
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

// What one read of the store found for a folder.
struct THistoryTab::TRead {
    // Filled by the worker's job and then read by ShowRead; folder and wantedHost are copied in
    // before the job starts, so the job needs nothing from the tab.
    std::string folder;
    std::string wantedHost;
    std::string storeName;
    std::vector<std::string> hosts;
    // The host whose history was read: wantedHost if the store holds it, else this machine, else
    // the store's first; empty when the store has no host.
    std::string host;
    std::vector<TFolderPoint> points;
};

THistoryTab::THistoryTab(IMainView& view, TChangesTab& changes, QTabWidget& pages)
    : QWidget(&pages), view_(view), changes_(changes), pages_(pages) {
    setObjectName("tsHistory");
    setAccessibleName("History");
    worker_ = new THistoryWorker(this);

    lblHistory_ = Named(new QLabel, "lblHistory");
    lblHistory_->setTextFormat(Qt::PlainText);
    lblHistory_->setWordWrap(true);
    QFont bold = lblHistory_->font();
    bold.setBold(true);
    lblHistory_->setFont(bold);
    cbHistoryHost_ = Named(new QComboBox, "cbHistoryHost", "Host");
    cbHistoryHost_->view()->setAccessibleName("Hosts");
    lblHistoryHost_ = Named(new QLabel("&Host:"), "lblHistoryHost");
    lblHistoryHost_->setBuddy(cbHistoryHost_);

    // The chart writes sizes through Size(), so its summary matches the tables; the layout below
    // makes it a child of the tab.
    chvHistory_ = new THistoryChart([this](double bytes) { return Size(bytes); });
    times_ = new QStandardItemModel(0, 6, this);
    times_->setHorizontalHeaderLabels({"Time", "Host", "Size", "Size on Disk", "Files", "Folders"});
    tvwHistoryTimes_ = NewTable("tvwHistoryTimes", "Recorded times", times_);
    // Two rows selected choose the two times compared.
    tvwHistoryTimes_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    cbHistoryThen_ = Named(new QComboBox, "cbHistoryThen", "Compare from");
    cbHistoryNow_ = Named(new QComboBox, "cbHistoryNow", "Compare to");
    for (QComboBox* times : {cbHistoryThen_, cbHistoryNow_})
        times->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbHistoryThen_->view()->setAccessibleName("Times to compare from");
    cbHistoryNow_->view()->setAccessibleName("Times to compare to");
    auto* lblThen = new QLabel("&From:");
    lblThen->setBuddy(cbHistoryThen_);
    auto* lblNow = new QLabel("&to:");
    lblNow->setBuddy(cbHistoryNow_);
    btnHistoryChanges_ = Named(new QPushButton("Show &Changes"), "btnHistoryChanges");
    btnHistoryChanges_->setToolTip(
        "Compare the two times in the Changes tab, folder by folder, from the history store");
    btnHistoryThin_ = Named(new QPushButton("&Thin History..."), "btnHistoryThin");
    btnHistoryThin_->setToolTip(
        "Remove old snapshots from the store as the thinning plan of Options > History says");
    lblHistoryGrowth_ = Named(new QLabel, "lblHistoryGrowth");
    lblHistoryGrowth_->setTextFormat(Qt::PlainText);
    lblHistoryGrowth_->setWordWrap(true);
    growth_ = new QStandardItemModel(0, 4, this);
    growth_->setHorizontalHeaderLabels({"Folder", "Then", "Now", "Growth"});
    tvwHistoryGrowth_ = NewTable("tvwHistoryGrowth", "Folders that grew most", growth_);
    // The Folder column keeps this fixed width; ReadGrowth sizes only the other columns to their
    // contents.
    tvwHistoryGrowth_->setColumnWidth(0, 140);
    // Captions, times and sizes whole in any font.
    const QStringList sizes{"1023.99 MB"};
    KeepColumnsWideEnough(*tvwHistoryTimes_->header(),
                          {{0, {kDateTimeSample}}, {2, sizes}, {3, sizes}, {4, {"9999999"}}});
    KeepColumnsWideEnough(*tvwHistoryGrowth_->header(),
                          {{1, sizes}, {2, sizes}, {3, {"+1023.99 MB"}}});

    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(lblHistoryHost_);
    hostRow->addWidget(cbHistoryHost_);
    hostRow->addStretch(1);
    hostRow->addWidget(btnHistoryThin_);
    auto* compareRow = new QHBoxLayout;
    compareRow->addWidget(lblThen);
    compareRow->addWidget(cbHistoryThen_);
    compareRow->addWidget(lblNow);
    compareRow->addWidget(cbHistoryNow_);
    compareRow->addWidget(btnHistoryChanges_);
    compareRow->addStretch(1);
    auto* growthPanel = new QWidget;
    auto* growthColumn = new QVBoxLayout(growthPanel);
    growthColumn->setContentsMargins(0, 0, 0, 0);
    growthColumn->addWidget(lblHistoryGrowth_);
    growthColumn->addWidget(tvwHistoryGrowth_, 1);
    auto* tables = Named(new QSplitter(Qt::Horizontal), "splHistory");
    tables->addWidget(tvwHistoryTimes_);
    tables->addWidget(growthPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHistory_);
    layout->addLayout(hostRow);
    layout->addWidget(chvHistory_, 2);
    layout->addLayout(compareRow);
    layout->addWidget(tables, 3);

    // activated fires only on a user's choice, not on the setCurrentText or setCurrentIndex calls
    // of ShowRead and ChooseTimes, so refilling the choosers starts no new read.
    connect(cbHistoryHost_, &QComboBox::activated, this, [this] {
        host_ = PathBytes(cbHistoryHost_->currentText());
        Read();
    });
    // A chooser changed by the user reads the grew-most table again for the new pair.
    connect(cbHistoryThen_, &QComboBox::activated, this, &THistoryTab::ReadGrowth);
    connect(cbHistoryNow_, &QComboBox::activated, this, &THistoryTab::ReadGrowth);
    connect(btnHistoryChanges_, &QPushButton::clicked, this, &THistoryTab::ShowChanges);
    connect(btnHistoryThin_, &QPushButton::clicked, this, &THistoryTab::Thin);
    connect(tvwHistoryTimes_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                const QModelIndexList rows = tvwHistoryTimes_->selectionModel()->selectedRows();
                // Only a selection of exactly two rows chooses, and the upper row becomes From:
                // rows 5 and 2 compare row 2 to row 5.
                if (rows.size() != 2) return;
                const int a = rows[0].row(), b = rows[1].row();
                ChooseTimes(std::min(a, b), std::max(a, b));
            });
    // Read whenever the tab comes to the front, so a snapshot recorded meanwhile shows.
    connect(&pages_, &QTabWidget::currentChanged, this, [this] {
        // Unlike showEvent, this reads even when nothing is stale.
        if (Shown()) Read();
    });
    ShowNothing({});
}

THistoryTab::~THistoryTab() = default;

// True when this tab is the current page of pages_.
bool THistoryTab::Shown() const { return pages_.currentWidget() == this; }

void THistoryTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A change that came while the tab was hidden is read now.
    if (stale_ && Shown()) Read();
}

std::string THistoryTab::Size(double bytes) const {
    return FormatSize(Options().SizeType, kSizeMask, Options().Reginfo.Decimals, bytes);
}

void THistoryTab::FollowSelection() {
    const TScope scope = view_.SelectedScope();
    if (scope == TScope::Root) return;  // "My Reports": the folder shown stays
    const std::string folder =
        scope == TScope::Report || scope == TScope::Folder ? view_.CurrentPath() : std::string();
    // The same folder, already read: nothing to do.
    if (folder == folder_ && !stale_) return;
    folder_ = folder;
    stale_ = true;
    if (Shown()) Read();
}

void THistoryTab::Reload() {
    stale_ = true;
    if (Shown()) Read();
}

void THistoryTab::ShowNothing(const QString& why) {
    lblHistory_->setText(why);
    // points_ empties with the table and both choosers, keeping them row for row; UpdateButtons
    // then sees no chosen time and no points and disables both buttons.
    points_.clear();
    times_->removeRows(0, times_->rowCount());
    growth_->removeRows(0, growth_->rowCount());
    chvHistory_->Show(folder_, points_);
    cbHistoryThen_->clear();
    cbHistoryNow_->clear();
    lblHistoryGrowth_->clear();
    UpdateButtons();
}

void THistoryTab::Read() {
    // Cleared first, so showEvent does not read again, even after a read that fails.
    stale_ = false;
    if (folder_.empty()) {
        // No folder: the host chooser hides and the hint shows without touching the store.
        cbHistoryHost_->setVisible(false);
        lblHistoryHost_->setVisible(false);
        ShowNothing(
            "Select a report or one of its folders in the folder tree: this tab shows how its "
            "size changed over the snapshots recorded in the history store.");
        emit answered();
        return;
    }
    // Clears the tab at once, so no chooser still points into the old points_ while the read runs.
    ShowNothing("Reading the history of \"" + PathText(folder_) + "\"...");
    ++reads_;  // the answers due about the times shown so far are moot
    auto read = std::make_shared<TRead>();
    read->folder = folder_;
    read->wantedHost = host_;
    worker_->Run(
        kFolderTopic, Options().Reginfo.HistoryStore,
        [read](IHistoryStore& store) {
            read->storeName = store.Name();
            read->hosts = store.Hosts();
            const auto holds = [&read](const std::string& host) {
                return std::find(read->hosts.begin(), read->hosts.end(), host) != read->hosts.end();
            };
            // The host chosen before, else this machine, else the first.
            if (holds(read->wantedHost))
                read->host = read->wantedHost;
            else if (holds(ThisHostName()))
                read->host = ThisHostName();
            else if (!read->hosts.empty())
                read->host = read->hosts.front();
            // No host means no points; ShowRead then says the store holds no snapshot.
            if (!read->host.empty()) read->points = store.FolderHistory(read->host, read->folder);
        },
        [this, read](const THistoryEnd& end) { ShowRead(*read, end); });
}

void THistoryTab::ShowRead(const TRead& read, const THistoryEnd& end) {
    // The host chooser shows only after a read that succeeded and found several hosts.
    const bool hosts = end.kind == THistoryEnd::kDone && read.hosts.size() > 1;
    cbHistoryHost_->setVisible(hosts);
    lblHistoryHost_->setVisible(hosts);
    // end.message is quoted as the store that does not exist.
    if (end.kind == THistoryEnd::kNoStore) {
        ShowNothing("No snapshot history yet: \"" + PathText(end.message) +
                    "\" does not exist. \"fscopecmd /H FOLDER\" records a snapshot of a folder "
                    "into it, \"fscopecmd /HI FILE.mxf...\" records saved snapshots, and the "
                    "nightly snapshot records one every night.");
        emit answered();
        return;
    }
    if (end.kind == THistoryEnd::kFailed) {
        ShowNothing("The snapshot history cannot be read: " + PathText(end.message));
        emit answered();
        return;
    }
    // host_, storeName_ and the host chooser are set before the empty checks, so their messages
    // can name the store and host, and the next read asks for this host.
    host_ = read.host;
    storeName_ = read.storeName;
    cbHistoryHost_->clear();
    for (const std::string& host : read.hosts) cbHistoryHost_->addItem(PathText(host));
    cbHistoryHost_->setCurrentText(PathText(host_));
    if (read.hosts.empty()) {
        ShowNothing("The snapshot history \"" + PathText(storeName_) +
                    "\" holds no snapshot yet. \"fscopecmd /H FOLDER\" records one.");
        emit answered();
        return;
    }
    if (read.points.empty()) {
        ShowNothing("No snapshot of " + PathText(host_) + " in \"" + PathText(storeName_) +
                    "\" recorded \"" + PathText(folder_) + "\".");
        emit answered();
        return;
    }
    points_ = read.points;
    // Each point adds a table row and an entry to both choosers, so table row, chooser index and
    // points_ index stay the same number.
    for (const TFolderPoint& point : points_) {
        const TFolderFigures& f = point.figures;
        auto* time = new QStandardItem(QString::fromStdString(RecordedTimeText(point.time)));
        time->setData(QVariant::fromValue<qint64>(point.snapshot), kSnapshotRole);
        times_->appendRow({time, new QStandardItem(PathText(host_)),
                           NumberItem(Size(static_cast<double>(f.size))),
                           NumberItem(Size(static_cast<double>(f.alloc))),
                           NumberItem(std::to_string(f.files)),
                           NumberItem(std::to_string(f.folders))});
        const QString text = time->text();
        cbHistoryThen_->addItem(text);
        cbHistoryNow_->addItem(text);
    }
    for (int column = 0; column < times_->columnCount(); ++column)
        tvwHistoryTimes_->resizeColumnToContents(column);
    // The newest time is the last row.
    tvwHistoryTimes_->scrollToBottom();
    chvHistory_->Show(folder_, points_);
    const TFolderPoint &first = points_.front(), &last = points_.back();
    lblHistory_->setText("\"" + PathText(folder_) + "\" on " + PathText(host_) + ": " +
                         QString::number(points_.size()) +
                         (points_.size() == 1 ? " recorded time, " : " recorded times, ") +
                         QString::fromStdString(RecordedTimeText(first.time)) + " (" +
                         PathText(Size(static_cast<double>(first.figures.size))) + ") to " +
                         QString::fromStdString(RecordedTimeText(last.time)) + " (" +
                         PathText(Size(static_cast<double>(last.figures.size))) + ").");
    // The last 30 days, as fscopecmd /HG compares them.
    ChooseTimes(static_cast<int>(GrowthStart(points_, 30)), static_cast<int>(points_.size()) - 1);
    emit answered();
}

// A chooser index is a times-table row, since both are filled from points_ in the same order; -1
// while empty.
int THistoryTab::ThenRow() const { return cbHistoryThen_->currentIndex(); }
int THistoryTab::NowRow() const { return cbHistoryNow_->currentIndex(); }

void THistoryTab::ChooseTimes(int thenRow, int nowRow) {
    // setCurrentIndex emits no activated, so ReadGrowth is called here.
    cbHistoryThen_->setCurrentIndex(thenRow);
    cbHistoryNow_->setCurrentIndex(nowRow);
    ReadGrowth();
}

// `row` must index points_.
std::string THistoryTab::SnapshotCaption(int row) const {
    return "the snapshot of " + RecordedTimeText(points_[static_cast<size_t>(row)].time) + " (" +
           host_ + ")";
}

void THistoryTab::UpdateButtons() {
    const int then = ThenRow(), now = NowRow();
    // Show Changes needs two different chosen times.
    btnHistoryChanges_->setEnabled(then >= 0 && now >= 0 && then != now);
    btnHistoryThin_->setEnabled(!points_.empty());
}

void THistoryTab::Thin() {
    const std::string keep = Options().Reginfo.HistoryKeep;
    // A plan that does not parse stops here with the rule and where to set it; nothing is removed.
    const std::optional<TThinPlan> plan = ParseThinPlan(keep);
    if (!plan) {
        ShowMessageBox(std::string(kThinPlanRule) + ": Tools > Options > History.");
        return;
    }
    // Nothing runs unless the user answers Yes.
    if (Prompt().AskYesNo("Thin the snapshot history \"" + storeName_ +
                              "\"?\n\nEvery snapshot of the last " +
                              std::to_string(plan->everyDays) + " days stays; up to " +
                              std::to_string(plan->weeklyDays) +
                              " days one a week, older ones one a month (the newest of each "
                              "folder of each host always stays). The others are removed from "
                              "the store for good.",
                          kCaption) != TAnswer::Yes)
        return;
    lblHistory_->setText("Thinning the snapshot history...");
    worker_->Run(
        kThinTopic, Options().Reginfo.HistoryStore,
        [plan = *plan](IHistoryStore& store) { ThinStore(store, plan, std::time(nullptr)); },
        [this](const THistoryEnd& end) {
            if (end.kind != THistoryEnd::kDone) {
                lblHistory_->setText("The snapshot history cannot be thinned: " +
                                     PathText(end.message));
                emit answered();
                return;
            }
            // Thinned: read again, at once if the tab is shown, and that read emits answered.
            Reload();
        });
}

void THistoryTab::ReadGrowth() {
    // The old rows go and the buttons follow the current choice before any early return.
    growth_->removeRows(0, growth_->rowCount());
    UpdateButtons();
    const int then = ThenRow(), now = NowRow();
    // -1 while the choosers are empty.
    if (then < 0 || now < 0) return;
    if (then == now) {
        lblHistoryGrowth_->setText(points_.size() == 1
                                       ? "One recorded time: nothing to compare yet."
                                       : "Choose two different times to see which folders grew.");
        return;
    }
    const QString from = cbHistoryThen_->currentText(), to = cbHistoryNow_->currentText();
    lblHistoryGrowth_->setText("Reading which folders grew from " + from + " to " + to + "...");
    auto rows = std::make_shared<std::vector<TFolderGrowth>>();
    worker_->Run(
        kGrowthTopic, Options().Reginfo.HistoryStore,
        [rows, then = points_[static_cast<size_t>(then)].snapshot,
         now = points_[static_cast<size_t>(now)].snapshot, folder = folder_](IHistoryStore& store) {
            *rows = store.Growth(then, now, folder, kGrowthRows);
        },
        [this, rows, from, to, reads = reads_](const THistoryEnd& end) {
            // A read started after this request made these times moot: the answer is dropped
            // without emitting answered.
            if (reads != reads_) return;
            if (end.kind != THistoryEnd::kDone) {
                lblHistoryGrowth_->setText("The folders that grew cannot be read: " +
                                           PathText(end.message));
            } else if (rows->empty()) {
                lblHistoryGrowth_->setText("No folder below \"" + PathText(folder_) +
                                           "\" grew from " + from + " to " + to + ".");
            } else {
                lblHistoryGrowth_->setText("The folders below \"" + PathText(folder_) +
                                           "\" that grew most from " + from + " to " + to + ":");
                for (const TFolderGrowth& row : *rows) {
                    // Paths show below folder_: with folder_ "/data/", a row "/data/logs/" reads
                    // "logs/"; the tooltip holds the full path.
                    auto* name = new QStandardItem(PathText(row.path.substr(folder_.size())));
                    name->setToolTip(PathText(row.path));
                    growth_->appendRow({name, NumberItem(Size(static_cast<double>(row.then.size))),
                                        NumberItem(Size(static_cast<double>(row.now.size))),
                                        NumberItem("+" + Size(static_cast<double>(row.Growth())))});
                }
                // Column 0 keeps its fixed width.
                for (int column = 1; column < growth_->columnCount(); ++column)
                    tvwHistoryGrowth_->resizeColumnToContents(column);
            }
            emit answered();
        });
}

void THistoryTab::ShowChanges() {
    const int then = ThenRow(), now = NowRow();
    if (then < 0 || now < 0 || then == now) return;
    auto comparison = std::make_shared<TComparison>();
    // Captions come from points_ now, before the job runs.
    comparison->olderCaption = SnapshotCaption(then);
    comparison->newerCaption = SnapshotCaption(now);
    worker_->Run(
        kChangesTopic, Options().Reginfo.HistoryStore,
        [comparison, then = points_[static_cast<size_t>(then)].snapshot,
         now = points_[static_cast<size_t>(now)].snapshot, folder = folder_](IHistoryStore& store) {
            // The change tree is built on the worker, under `folder`, from FoldersInBoth of the
            // two snapshots.
            comparison->tree = ChangeTreeOf(folder, FoldersInBoth(store, then, now, folder));
        },
        [this, comparison, reads = reads_](const THistoryEnd& end) {
            // Dropped if a newer read started.
            if (reads != reads_) return;
            if (end.kind != THistoryEnd::kDone) {
                lblHistoryGrowth_->setText("The two times cannot be compared: " +
                                           PathText(end.message));
            } else {
                // Both lambdas hold the shared comparison, so its contents move into a new object
                // that TChangesTab::Show takes over.
                auto shown = std::make_unique<TComparison>();
                shown->olderCaption = comparison->olderCaption;
                shown->newerCaption = comparison->newerCaption;
                shown->tree = std::move(comparison->tree);
                changes_.Show(std::move(shown));
            }
            emit answered();
        });
}

}  // namespace fscope
