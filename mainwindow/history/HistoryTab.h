#pragma once
// The History tab of the main window: how the folder selected in the folder tree grew over the
// snapshots recorded in the history store (Options > History names the store). A chart of its
// size over time, the table of its recorded times (time, host, size, size on disk, files,
// folders), the folders below it that grew most between two chosen times, and Show Changes,
// which opens the Changes tab on those two times at folder level straight from the store. A
// host chooser appears when the store holds several hosts. Thin History thins the store with
// the plan of Options > History once the user agreed.
//
// The store is read off the window thread (THistoryWorker) and only while the tab is shown; a
// missing or empty store, or one that cannot be read, is said in the tab's heading.

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "history/HistoryStore.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTreeView;

namespace fscope {

class IMainView;
class TChangesTab;
class THistoryChart;
class THistoryWorker;
struct THistoryEnd;

class THistoryTab : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "History";
    // The rows of the grew-most table.
    static constexpr size_t kGrowthRows = 20;

    // A page of `pages` (added by the caller); Show Changes shows `changes`.
    THistoryTab(IMainView& view, TChangesTab& changes, QTabWidget& pages);
    ~THistoryTab() override;

    // The folder tree's selection changed: the tab follows it (read when shown).
    void FollowSelection();
    // Reads the store again (its setting changed, or a snapshot was recorded).
    void Reload();
    // Compares the two chosen times in the Changes tab.
    void ShowChanges();
    // Asks, then removes the snapshots the settings' thinning plan thins, and reads again.
    void Thin();

    // The chosen times, as rows of the times table (-1: none).
    int ThenRow() const;
    int NowRow() const;
    void ChooseTimes(int thenRow, int nowRow);

    QLabel& Heading() const { return *lblHistory_; }
    QComboBox& HostChooser() const { return *cbHistoryHost_; }
    QTreeView& Times() const { return *tvwHistoryTimes_; }
    QTreeView& Growth() const { return *tvwHistoryGrowth_; }
    QLabel& GrowthHeading() const { return *lblHistoryGrowth_; }
    THistoryChart& Chart() const { return *chvHistory_; }
    QPushButton& ChangesButton() const { return *btnHistoryChanges_; }
    QPushButton& ThinButton() const { return *btnHistoryThin_; }
    THistoryWorker& Worker() const { return *worker_; }
    const std::vector<TFolderPoint>& Points() const { return points_; }

signals:
    // An answer of the store has been shown (tests wait for it).
    void answered();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TRead;
    void Read();
    void ShowRead(const TRead& read, const THistoryEnd& end);
    void ShowNothing(const QString& why);
    void ReadGrowth();
    void ShowGrowth(const std::vector<TFolderGrowth>& rows, const THistoryEnd& end);
    bool Shown() const;
    std::string Size(double bytes) const;
    std::string SnapshotCaption(int row) const;
    void UpdateButtons();

    IMainView& view_;
    TChangesTab& changes_;
    QTabWidget& pages_;
    THistoryWorker* worker_;
    std::string folder_;  // the folder shown (ending in '/'); "" when none is selected
    bool stale_ = true;   // the store was not read for folder_ yet
    uint64_t reads_ = 0;  // reads started: an answer about the times of an earlier one is moot
    std::string host_;    // the host shown
    std::string storeName_;
    std::vector<TFolderPoint> points_;

    QLabel* lblHistory_;
    QComboBox* cbHistoryHost_;
    QLabel* lblHistoryHost_;
    THistoryChart* chvHistory_;
    QTreeView* tvwHistoryTimes_;
    QStandardItemModel* times_;
    QComboBox* cbHistoryThen_;
    QComboBox* cbHistoryNow_;
    QPushButton* btnHistoryChanges_;
    QPushButton* btnHistoryThin_;
    QLabel* lblHistoryGrowth_;
    QTreeView* tvwHistoryGrowth_;
    QStandardItemModel* growth_;
};

}  // namespace fscope
