// The History tab over a real SQLite store made in a temporary folder: the recorded times of the
// selected folder, the chart's points, the folders that grew most, two times compared in the
// Changes tab, the host chooser, and a missing or empty store said in the tab.

#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeView>
#include <ctime>

#include "WindowFixture.h"
#include "history/OpenStore.h"
#include "history/SnapshotOf.h"
#include "mainwindow/changes/ChangesModel.h"
#include "mainwindow/changes/ChangesTab.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/foldertree/FolderTreePanel.h"
#include "mainwindow/foldertree/FolderTreeView.h"
#include "mainwindow/history/HistoryChart.h"
#include "mainwindow/history/HistoryTab.h"
#include "workspace/HistoryWorker.h"

namespace fscope::test {
namespace {

constexpr int64_t kDay = 86400;

class HistoryTabTest : public MainWindowTest {
protected:
    HistoryTabTest() {
        root_ = fixture_.Root();
        if (root_.back() != '/') root_ += '/';
        settingsEdit_ = [this, edit = settingsEdit_](TOptions& options) {
            edit(options);
            options.Reginfo.HistoryStore = store_;
        };
    }

    // Records a snapshot of the fixture's root taken `daysAgo` days ago: `sizes` by folder below
    // the root ("" for the root itself).
    void Record(const std::string& host, int64_t daysAgo,
                const std::vector<std::pair<std::string, int64_t>>& sizes) {
        TSnapshotRecord record{host, "3.4", now_ - daysAgo * kDay, {}, {}};
        for (const auto& [folder, size] : sizes)
            record.folders.push_back({root_ + folder, {size, size + 4096, 1, 0}});
        OpenHistoryStore(store_)->Record(record);
    }

    // Brings the History tab to the front with `node` selected and waits for the store's answers.
    void ShowHistory(TfrmMain& window, const QModelIndex& node) {
        window.TreePanel().Tree().setCurrentIndex(node);
        window.Pages().setCurrentWidget(&window.HistoryTab());
        Settle(window);
    }
    static void Settle(TfrmMain& window) {
        THistoryTab& tab = window.HistoryTab();
        for (int round = 0; round < 4 && (round == 0 || tab.Worker().Busy()); ++round)
            tab.Worker().WaitForIdle();
        QCoreApplication::processEvents();
    }
    static std::vector<std::string> Column(const QTreeView& view, int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            texts.push_back(view.model()->index(row, column).data().toString().toStdString());
        return texts;
    }

    TempTree data_;
    std::string store_ = data_.Path("history.db");
    std::string root_;
    int64_t now_ = std::time(nullptr);
};

TEST_F(HistoryTabTest, ShowsTheFoldersRecordedTimesGrowthAndComparesTwoTimes) {
    const std::string host = ThisHostName();
    Record(host, 40, {{"", 1000}, {"Alpha/", 300}, {"beta/", 500}, {"beta/inner/", 100}});
    Record(host, 20,
           {{"", 1700}, {"Alpha/", 300}, {"beta/", 900}, {"beta/inner/", 100}, {"gamma/", 200}});
    Record(host, 1, {{"", 1400}, {"Alpha/", 100}, {"beta/", 1100}, {"beta/inner/", 400}});
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    ShowHistory(*window, ReportNode(*window));
    THistoryTab& tab = window->HistoryTab();

    // One row per recorded time, oldest first, with the root's figures; one chart point each.
    EXPECT_EQ(Column(tab.Times(), 2),
              (std::vector<std::string>{"1000 bytes", "1.66 KB", "1.37 KB"}));
    EXPECT_EQ(Column(tab.Times(), 1), std::vector<std::string>(3, host));
    EXPECT_EQ(Column(tab.Times(), 4), std::vector<std::string>(3, "1"));
    const QList<QPointF> points = tab.Chart().Series().points();
    ASSERT_EQ(points.size(), 3);
    EXPECT_DOUBLE_EQ(points[0].x(), double(now_ - 40 * kDay) * 1000);
    EXPECT_DOUBLE_EQ(points[2].y() * tab.Chart().UnitBytes(), 1400);
    EXPECT_TRUE(tab.Chart().accessibleDescription().contains("3 recorded times"));
    EXPECT_FALSE(tab.HostChooser().isVisible());  // one host

    // The last 30 days at first: from 40 days ago (the newest at least 30 days before the last).
    EXPECT_EQ(tab.ThenRow(), 0);
    EXPECT_EQ(tab.NowRow(), 2);
    EXPECT_EQ(Column(tab.Growth(), 0), (std::vector<std::string>{"beta/", "beta/inner/"}));
    EXPECT_EQ(Column(tab.Growth(), 3), (std::vector<std::string>{"+600 bytes", "+300 bytes"}));
    tab.ChooseTimes(1, 2);
    Settle(*window);
    EXPECT_EQ(Column(tab.Growth(), 0), (std::vector<std::string>{"beta/inner/", "beta/"}));

    // The two times in the Changes tab at folder level: grown, shrunk and removed folders.
    tab.ChangesButton().click();
    Settle(*window);
    TChangesTab& changes = window->ChangesTab();
    ASSERT_EQ(window->Pages().currentWidget(), &changes);
    const TChangesModel& model = changes.Model();
    const QModelIndex top = model.TopIndex();
    EXPECT_EQ(model.index(0, int(TChangesColumn::Then)).data().toString(), "1.66 KB");
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(top); ++row)
        rows.push_back(
            model.index(row, 0, top).data().toString().toStdString() + " " +
            model.index(row, int(TChangesColumn::Change), top).data().toString().toStdString());
    // (The removed gamma lost more on disk than Alpha, which ties with it on size.)
    EXPECT_EQ(rows, (std::vector<std::string>{"gamma -200 bytes", "Alpha -200 bytes",
                                              "beta +200 bytes"}));
    EXPECT_EQ(model.index(0, int(TChangesColumn::New), top).data().toString(), "");  // no files
    EXPECT_TRUE(changes.Heading().text().contains("1 removed folders"))
        << changes.Heading().text().toStdString();
    // It stays on its folder whatever the tree selects.
    window->TreePanel().Tree().setCurrentIndex(
        window->TreeModel().index(0, 0, ReportNode(*window)));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(model.TopIndex()), 3);
    EXPECT_TRUE(prompt_.Messages().empty());
}

TEST_F(HistoryTabTest, FollowsTheSelectedFolderAndChoosesAmongHosts) {
    Record(ThisHostName(), 2, {{"", 900}, {"beta/", 600}});
    Record(ThisHostName(), 1, {{"", 1000}, {"beta/", 700}});
    Record("zz-other", 1, {{"", 50}, {"beta/", 5}});
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    THistoryTab& tab = window->HistoryTab();
    const QModelIndex report = ReportNode(*window);
    QModelIndex beta;
    for (int row = 0; row < window->TreeModel().rowCount(report); ++row)
        if (window->TreeModel().index(row, 0, report).data().toString().contains("beta"))
            beta = window->TreeModel().index(row, 0, report);
    ASSERT_TRUE(beta.isValid());
    ShowHistory(*window, beta);
    EXPECT_EQ(Column(tab.Times(), 2), (std::vector<std::string>{"600 bytes", "700 bytes"}));
    EXPECT_TRUE(tab.Heading().text().contains(QString::fromStdString(root_ + "beta/")));

    // Several hosts: the chooser shows them; this machine first, the other on request.
    EXPECT_TRUE(tab.HostChooser().isVisible());
    ASSERT_EQ(tab.HostChooser().count(), 2);
    EXPECT_EQ(tab.HostChooser().currentText().toStdString(), ThisHostName());
    tab.HostChooser().setCurrentIndex(tab.HostChooser().findText("zz-other"));
    emit tab.HostChooser().activated(tab.HostChooser().currentIndex());
    Settle(*window);
    EXPECT_EQ(Column(tab.Times(), 1), std::vector<std::string>{"zz-other"});
    EXPECT_EQ(Column(tab.Times(), 2), std::vector<std::string>{"5 bytes"});
    EXPECT_TRUE(tab.Growth().model()->rowCount() == 0);
    EXPECT_FALSE(tab.ChangesButton().isEnabled());  // one time: nothing to compare
}

TEST_F(HistoryTabTest, ThinHistoryThinsWithThePlanOfTheSettingsOnceAgreed) {
    // The 1st, 2nd and 3rd of the month three months ago (UTC): with the plan "0,0" one a month
    // stays, and the newest.
    std::tm month{};
    gmtime_r(&now_, &month);
    month.tm_mon -= 3;
    month.tm_hour = 12;
    for (int day = 1; day <= 3; ++day) {
        month.tm_mday = day;
        Record(ThisHostName(), (now_ - timegm(&month)) / kDay, {{"", 100 * day}});
    }
    settingsEdit_ = [this, edit = settingsEdit_](TOptions& options) {
        edit(options);
        options.Reginfo.HistoryKeep = "0,0";
    };
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    ShowHistory(*window, ReportNode(*window));
    THistoryTab& tab = window->HistoryTab();
    ASSERT_EQ(tab.Times().model()->rowCount(), 3);
    for (const TAnswer answer : {TAnswer::No, TAnswer::Yes}) {
        prompt_.yesNoAnswers = {answer};
        tab.ThinButton().click();
        Settle(*window);
    }
    EXPECT_EQ(Column(tab.Times(), 2), (std::vector<std::string>{"100 bytes", "300 bytes"}));
}

TEST_F(HistoryTabTest, AMissingOrEmptyStoreIsSaidInTheTabWithoutAMessageBox) {
    struct TCase {
        bool create;
        const char* said;
    };
    for (const TCase& c : {TCase{false, "does not exist"}, TCase{true, "holds no snapshot yet"}}) {
        if (c.create) OpenHistoryStore(store_);
        auto window = ScannedWindow();
        ASSERT_NE(window, nullptr);
        ShowHistory(*window, ReportNode(*window));
        const QString heading = window->HistoryTab().Heading().text();
        EXPECT_TRUE(heading.contains(c.said)) << heading.toStdString();
        EXPECT_EQ(window->HistoryTab().Times().model()->rowCount(), 0);
        EXPECT_TRUE(prompt_.Messages().empty());
    }
}

}  // namespace
}  // namespace fscope::test
