/*
 * Implements the window-test set-up. The fixtures point HOME, XDG_DATA_HOME and XDG_CONFIG_HOME at
 * temporary folders, install the scripted prompt and the recording shell as the program's
 * services, and reset the process-wide options when a test starts and ends. Before Start, a test
 * writes the settings store and filters.dat into the config folder. After Start it waits for the
 * scan. The free helpers then drive the window through the object names of its actions and views.
 */
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <fstream>

#include "common/CustomTypes.h"
#include "common/Prompt.h"
#include "mainwindow/foldertree/FolderTreeModel.h"

namespace fscope::test {

TTempHome::TTempHome() {
    // Each value is saved before it is changed. qgetenv gives a null QByteArray for an unset
    // variable, and the destructor relies on that to unset it again rather than set it empty.
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) saved_.emplace_back(name, qgetenv(name));
    qputenv("HOME", QByteArray::fromStdString(Root()));
    qunsetenv("XDG_DATA_HOME");
}

TTempHome::~TTempHome() {
    for (const auto& [name, value] : saved_) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

WindowTest::WindowTest() {
    oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    // The config variable must point at the temporary tree before anything reads settings.
    // ConfigFolder returns the "Folioscope" folder made inside it.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.Root()));
    config_.Folder("Folioscope");
    // Options() is shared by the whole process, so it is reset here and in the destructor;
    // otherwise one test's options would carry into the next.
    Options() = TOptions{};
    SetPrompt(&prompt_);
    SetShellServices(&shell_);
}

WindowTest::~WindowTest() {
    // The service pointers are cleared before the members they point to (prompt_ and shell_) are
    // destroyed.
    SetPrompt(nullptr);
    SetShellServices(nullptr);
    FreeCustTypes();
    Options() = TOptions{};
    qputenv("XDG_CONFIG_HOME", oldConfigHome_);
}

std::string WindowTest::ConfigFolder() const { return config_.Path("Folioscope"); }

void WindowTest::WriteSettings(const std::function<void(TOptions&)>& edit) {
    TOptions options = DefaultOptions();
    // ShowTips is set before `edit` runs, so `edit` can still change it.
    options.Reginfo.ShowTips = "0";
    if (edit) edit(options);
    SaveSettings(options, ConfigFolder());
}

void WindowTest::WriteFilters() {
    // The source tree's filters.dat is copied byte for byte through the stream buffer.
    std::ifstream in(FSCOPE_SOURCE_DIR "/common/filters.dat", std::ios::binary);
    std::ofstream out(ConfigFolder() + "/filters.dat", std::ios::binary);
    out << in.rdbuf();
}

std::unique_ptr<TfrmMain> WindowTest::Start(const QStringList& arguments, TStartupHooks hooks) {
    return StartProgram(arguments, hooks);
}

void WindowTest::WaitForScan(TfrmMain& window) {
    // A generous bound only so that a broken scan ends the test instead of hanging it.
    for (int round = 0; round < 60000 && window.ScanRunning(); ++round) QTest::qWait(5);
    // One more pass delivers what was posted as the scan ended.
    QCoreApplication::processEvents();
}

void MainWindowTest::BuildFixture() {
    fixture_.File("Alpha/a1.txt", 1000);
    fixture_.File("Alpha/a2.txt", 1000);
    fixture_.File("Alpha/a3.log", 1000);
    fixture_.File("beta/big.bin", 2 * 1024 * 1024);
    fixture_.File("beta/inner/deep.txt", 10);
    fixture_.File("top.txt", 500);
}

std::unique_ptr<TfrmMain> MainWindowTest::StartAndScan(const std::string& path) {
    WriteFilters();
    WriteSettings(settingsEdit_);
    auto window = Start({QString::fromStdString(path)});
    // A null window means start-up refused, and there is no scan to wait for.
    if (window) WaitForScan(*window);
    return window;
}

std::unique_ptr<TfrmMain> MainWindowTest::ScannedWindow() {
    BuildFixture();
    auto window = StartAndScan(fixture_.Root());
    if (!window) return nullptr;
    window->resize(1200, 760);
    window->show();
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    return window;
}

QModelIndex MainWindowTest::ReportNode(TfrmMain& window) {
    TFolderTreeModel& model = window.TreeModel();
    // Row 0 under the model's root index is the first report node.
    return model.index(0, 0, model.RootIndex());
}

void Trigger(TfrmMain& window, const char* name) {
    auto* found = window.findChild<QAction*>(name);
    ASSERT_NE(found, nullptr) << name;
    found->trigger();
    Settle(window);
}

// Only queued slot calls (MetaCall events) posted to the window are delivered; timers and input
// are left waiting.
void Settle(TfrmMain& window) { QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall); }

QString StatusPanel(TfrmMain& window, int n) {
    // The panel is looked up by the name "sbrPanel" followed by `n`; for example, n = 2 finds
    // sbrPanel2.
    return window.findChild<QLabel*>(QString("sbrPanel%1").arg(n))->text();
}

void SelectRow(TfrmMain& window, const std::string& name) {
    auto* list = window.findChild<QTreeView*>("lvwFolders");
    const auto& rows = window.ExplorerRows();
    // ExplorerRows is indexed like the list model's rows, so entry n is model row n.
    for (size_t n = 0; n < rows.size(); ++n) {
        if (rows[n]->FName.view() != name) continue;
        list->selectionModel()->setCurrentIndex(
            list->model()->index(static_cast<int>(n), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    // This is reached only when no row's name matched. FAIL ends the function here.
    FAIL() << "no row " << name;
}

QModelIndex SelectedNode(TfrmMain& window) {
    auto* tree = window.findChild<QTreeView*>("tvwFolders");
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    // When nothing is selected this returns an invalid index.
    return selected.isEmpty() ? QModelIndex() : selected.front();
}

}  // namespace fscope::test
