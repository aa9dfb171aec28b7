#pragma once
// The set-up of the window tests: a temporary config folder (XDG_CONFIG_HOME) holding
// filters.dat and a settings store, a scripted prompt, desktop services that record what they
// would open, and helpers to start the program and wait for its scans.

#include <gtest/gtest.h>

#include <QDialog>
#include <QModelIndex>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedModalHost.h"
#include "common/Options.h"
#include "common/ScriptedPrompt.h"
#include "common/ShellServices.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/frame/MainWindow.h"
#include "mainwindow/frame/Startup.h"
#include "support/TempTree.h"
#include "uikit/AppTexts.h"
#include "workspace/ReportJobs.h"

namespace fscope::test {

class TRecordingShell : public IShellServices {
public:
    std::vector<std::string> opened;
    bool fails = false;  // the desktop has no application for anything
    bool OpenPath(const std::string& path) override { return Record(path); }
    bool ExplorePath(const std::string& folder) override { return Record(folder); }
    bool OpenUrl(const std::string& url) override { return Record(url); }

private:
    bool Record(const std::string& what) {
        if (fails) return false;
        opened.push_back(what);
        return true;
    }
};

// A home of the test's own while it lives: HOME is the temporary folder and XDG_DATA_HOME is
// unset, so the trash and the desktop entries are the test's; both are restored after.
class TTempHome : public TempTree {
public:
    TTempHome();
    ~TTempHome();

private:
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    std::string ConfigFolder() const;
    // Writes the settings store with the defaults changed by `edit` (ShowTips "0" unless set).
    void WriteSettings(const std::function<void(TOptions&)>& edit = {});
    void WriteFilters();
    // Starts the program as its main would; null when the start-up refused.
    std::unique_ptr<TfrmMain> Start(const QStringList& arguments = {}, TStartupHooks hooks = {});
    // Runs the event loop until the window has no scan running.
    static void WaitForScan(TfrmMain& window);

    TempTree config_;
    TScriptedPrompt prompt_;
    TRecordingShell shell_;
    TScriptedModalHost modals_;
    QByteArray oldConfigHome_;
};

// A window that has scanned a small fixture tree given on the command line.
class MainWindowTest : public WindowTest {
protected:
    // A small tree: Alpha holds 3 files of 1000 bytes, beta one file of 2 MB and a subfolder,
    // and one file at the top.
    void BuildFixture();
    // Starts the program with `path` as its argument and waits for that scan.
    std::unique_ptr<TfrmMain> StartAndScan(const std::string& path);
    // The fixture scanned in a window of 1200 x 760 that is shown and active.
    std::unique_ptr<TfrmMain> ScannedWindow();
    static QModelIndex ReportNode(TfrmMain& window);

    TempTree fixture_;
    std::function<void(TOptions&)> settingsEdit_ = [](TOptions& options) {
        options.SizeType = options.FTSizeType = options.SBSizeType = "GEN";
        options.Reginfo.Decimals = "2";
        options.TreeFilter = 0;
        options.TreeSort = 0;
    };
};

// Triggers the window's action (or menu item) named `name`, then settles the window.
void Trigger(TfrmMain& window, const char* name);
// Runs what the window queued for its event loop's next turn (the commands' enabling after a
// command), as the loop does after every user event; nothing else that waits is run.
void Settle(TfrmMain& window);
QString StatusPanel(TfrmMain& window, int n);
// Selects the File Explorer row whose item is named `name`.
void SelectRow(TfrmMain& window, const std::string& name);
QModelIndex SelectedNode(TfrmMain& window);

}  // namespace fscope::test
