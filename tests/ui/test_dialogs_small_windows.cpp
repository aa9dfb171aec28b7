// The small windows: progress (polling and Stop), Getting Started (its setting and links), the
// error window's report address, About. Each test also saves a screenshot of its window into
// screenshots/ below the test's working folder, for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "common/Options.h"
#include "common/ScriptedPrompt.h"
#include "common/ShellServices.h"
#include "engine/Folioscope.h"
#include "mainwindow/windows/AboutWindow.h"
#include "mainwindow/windows/ErrorWindow.h"
#include "mainwindow/windows/ProgressWindow.h"
#include "mainwindow/windows/TipsWindow.h"
#include "ui/test_dialogs_helpers.h"

namespace fscope {
namespace {

using test::Child;
using test::EnsureApplication;
using test::SaveScreenshot;

// Records what would be opened instead of starting a browser.
class TRecordingShell : public IShellServices {
public:
    std::vector<std::string> opened;
    bool OpenPath(const std::string& path) override { return Record(path); }
    bool ExplorePath(const std::string& folder) override { return Record(folder); }
    bool OpenUrl(const std::string& url) override { return Record(url); }

private:
    bool Record(const std::string& what) {
        opened.push_back(what);
        return true;
    }
};

class SmallWindows : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        SetShellServices(&shell);
    }
    void TearDown() override { SetShellServices(nullptr); }

    static void Click(QWidget& window, const char* button) {
        QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    }

    TRecordingShell shell;
};

TEST(ProgressCounts, RatesAreAveragedOnceASecondHasPassed) {
    const struct {
        TScanCounts counts;
        double seconds;
        const char* text;  // with the C locale's numbers and two decimals
    } cases[] = {
        {{0, 0, 0}, 5, ""},
        {{90, 10, 2048}, 0.5, "90 files, 10 folders, 2.00 KB"},
        {{90, 10, 2048}, 2, "90 files, 10 folders, 2.00 KB   (50 entries/s, 1.00 KB/s)"},
        {{3, 0, 10}, 4, "3 files, 0 folders, 10 bytes   (1 entries/s, 3 bytes/s)"},
    };
    QLocale::setDefault(QLocale::c());
    const std::string decimals = std::exchange(Options().Reginfo.Decimals, "2");
    for (const auto& c : cases)
        EXPECT_EQ(ProgressCountsText(c.counts, c.seconds).toStdString(), c.text);
    Options().Reginfo.Decimals = decimals;
    QLocale::setDefault(QLocale::system());
}

TEST_F(SmallWindows, ProgressShowsTheFolderEnteredAndStopsOnce) {
    auto progress = std::make_shared<TScanProgress>();
    std::atomic<bool> stop{false};
    TfrmProg window;
    window.SetHeadline(
        "Please wait while collecting file / folder details and preparing disk space reports...");
    window.Watch(progress);
    window.SetStopFlag(&stop);
    window.show();
    EXPECT_EQ(window.windowTitle(), "File Search");

    progress->SetFolder("/home/user/Music/caf\xe9/");
    window.PollProgress();
    auto* lblSearch = Child<QLabel>(window, "lblSearch");
    EXPECT_EQ(lblSearch->text(), "/home/user/Music/caf\uFFFD/");
    progress->SetFolder("/home/user/" + std::string(300, 'x') + "/end/");
    window.PollProgress();
    EXPECT_TRUE(lblSearch->text().endsWith("/end/"));  // shortened in the middle
    EXPECT_LE(lblSearch->fontMetrics().horizontalAdvance(lblSearch->text()), lblSearch->width());
    // The counts so far, as the walker threads handed them over.
    progress->Add({123456, 789, 5u * 1024 * 1024});
    window.PollProgress();
    const QString counts = Child<QLabel>(window, "lblCounts")->text();
    EXPECT_TRUE(counts.startsWith(QLocale().toString(123456) + " files, 789 folders, 5"))
        << counts.toStdString();
    SaveScreenshot(window, "progress");

    // Esc and the window manager's close do not take Stop off the screen.
    QTest::keyClick(&window, Qt::Key_Escape);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(stop);

    QSignalSpy stopped(&window, &TfrmProg::stopRequested);
    Click(window, "btnStop");
    EXPECT_TRUE(stop);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(stopped.count(), 1);

    // A second window over a report already stopping (or none) does nothing on Stop.
    TfrmProg second;
    second.SetStopFlag(&stop);
    second.show();
    QSignalSpy again(&second, &TfrmProg::stopRequested);
    Click(second, "btnStop");
    TfrmProg unattached;
    unattached.show();
    Click(unattached, "btnStop");
    EXPECT_EQ(again.count(), 0);
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(unattached.isVisible());
}

TEST_F(SmallWindows, GettingStartedEditsShowTipsAndOpensTheGuide) {
    std::string showTips = "0";
    TfrmTip window(showTips);
    window.show();
    auto* chkShowTip = Child<QCheckBox>(window, "chkShowTip");
    EXPECT_FALSE(chkShowTip->isChecked());
    EXPECT_EQ(Child<QPushButton>(window, "btnClose")->text(), "Let me Search");
    SaveScreenshot(window, "getting_started");

    chkShowTip->click();
    EXPECT_EQ(showTips, "1");
    chkShowTip->click();
    EXPECT_EQ(showTips, "0");

    // The user guide is not installed beside the test program: the user is told so, for the
    // whole guide and for its tutorial alike.
    TScriptedPrompt prompt;
    TPromptScope scope(prompt);
    Click(window, "btnManual");
    Click(window, "btnTutorials");
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>(2, "The user guide is not installed."));
    EXPECT_TRUE(shell.opened.empty());

    QTest::keyClick(&window, Qt::Key_Escape);  // Esc presses "Let me Search"
    EXPECT_FALSE(window.isVisible());

    showTips = "1";
    TfrmTip fromHelp(showTips);
    fromHelp.SetCloseCaption("Close");
    fromHelp.show();
    EXPECT_TRUE(Child<QCheckBox>(fromHelp, "chkShowTip")->isChecked());
    EXPECT_EQ(Child<QPushButton>(fromHelp, "btnClose")->text(), "Close");
    Click(fromHelp, "btnClose");
    EXPECT_FALSE(fromHelp.isVisible());
}

TEST_F(SmallWindows, ErrorWindowShowsTheErrorTextIntact) {
    const std::string error = "Access denied: a&b=c #1 + 50% done";
    TfrmErrorMsg window;
    window.SetError(error, "TfrmMain", "actDeleteExecute");
    window.show();
    EXPECT_EQ(Child<QLabel>(window, "lblError")->text().toStdString(), error);
    EXPECT_EQ(Child<QLabel>(window, "lblError")->toolTip(), "In TfrmMain, actDeleteExecute");
    SaveScreenshot(window, "error_window");

    Click(window, "btClose");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SmallWindows, AboutClosesOnEsc) {
    TfrmAbout window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "About");
    SaveScreenshot(window, "about");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace fscope
