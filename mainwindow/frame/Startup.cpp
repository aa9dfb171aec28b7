#include "mainwindow/frame/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "common/AppPaths.h"
#include "common/CustomTypes.h"
#include "common/Options.h"
#include "common/PathText.h"
#include "common/Prompt.h"
#include "common/ShellServices.h"
#include "dialogs/FolderPickerPrompt.h"
#include "mainwindow/commands/DiskReportCommands.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/frame/MainWindow.h"
#include "mainwindow/windows/ErrorWindow.h"
#include "mainwindow/windows/TipsWindow.h"
#include "uikit/AppTexts.h"
#include "uikit/DesktopShell.h"
#include "workspace/ReportJobs.h"
#include "workspace/ReportStore.h"

namespace fscope {

namespace {

constexpr const char* kFiltersMissing =
    "Folioscope Pro is not installed properly, Filters file missing !";
constexpr const char* kSettingsMissing = "Folioscope is not installed properly, please reinstall !";

void ShowStartupError(const std::string& text) {
    Prompt().MessageBox(text, "Error", TMsgIcon::Error);
}

}  // namespace

TFolioscopeApp::TFolioscopeApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool TFolioscopeApp::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Prompt().MessageBox(error.what(), kAppTitle, TMsgIcon::Error);
    }
    return false;
}

std::unique_ptr<TfrmMain> StartProgram(const QStringList& arguments, const TStartupHooks& hooks) {
    QCoreApplication::setApplicationName(kAppTitle);
    const std::string filters = CustTypesReadPath(ConfigFolder());
    if (filters.empty()) {
        ShowStartupError(kFiltersMissing);
        return nullptr;
    }
    try {
        ReadCustTypes(filters);
    } catch (const ECustTypesError& error) {
        // It is there but cannot be read: say so and why, rather than call it missing.
        ShowStartupError("Folioscope Pro cannot read its filters file " + filters + ":\n" +
                         error.what());
        return nullptr;
    }
    std::string error;
    if (!LoadSettings(error)) {
        ShowStartupError(kSettingsMissing);
        FreeCustTypes();
        return nullptr;
    }
    auto window = std::make_unique<TfrmMain>();
    // Dialogs of the start (the Folder Browser) open centred on the main window.
    if (auto* qtPrompt = dynamic_cast<TQtPrompt*>(&Prompt())) qtPrompt->SetOwner(window.get());
    // The error window lives as long as the main window and stays hidden: errors that commands
    // do not handle are shown by the application's message box instead.
    new TfrmErrorMsg(window.get());
    window->showMaximized();
    // The window takes its maximised size before any start-up dialog centres itself on it.
    QCoreApplication::processEvents();
    if (arguments.isEmpty()) {
        if (Options().Reginfo.ShowTips == "1") {
            if (hooks.showGettingStarted) hooks.showGettingStarted(*window);
            window->RunCommand([&window] { window->ScanCommands().AnalyzeDrive(); });
        }
        return window;
    }
    // The user already said what to open (a file manager's Open With, a command line): no
    // Getting Started window and no Folder Browser stand before it. A saved report (an archive
    // or an ncdu export) is loaded; anything else is scanned.
    const std::string path = PathBytes(arguments.front());
    window->RunCommand([&window, &path] {
        if (IsSavedReportFile(path))
            window->DiskReportCommands().LoadSavedReport(path);
        else
            window->ScanCommands().ScanPath(path);
    });
    return window;
}

bool EndProgram(std::unique_ptr<TfrmMain> window) {
    const bool workerLeftRunning = window->WorkerLeftRunning();
    // Millions of entries freed one list at a time kept the program on screen for seconds after
    // its window closed; the process's end returns all their memory at once. The views that
    // point into the reports go with the window, before anything else could use them.
    window->Reports().KeepAllUntilExit();
    window.reset();  // writes the settings
    FreeCustTypes();
    return !workerLeftRunning;
}

int RunProgram(int argc, char** argv) {
    TFolioscopeApp app(argc, argv);
    TFolderPickerPrompt prompt;
    SetPrompt(&prompt);
    TDesktopShell shell;
    SetShellServices(&shell);
    TStartupHooks hooks;
    hooks.showGettingStarted = [](TfrmMain& window) {
        ShowGettingStarted(&window, "Let me Search");
    };
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    std::unique_ptr<TfrmMain> window = StartProgram(arguments, hooks);
    if (!window) return 1;
    const int code = app.exec();
    prompt.SetOwner(nullptr);
    if (!EndProgram(std::move(window))) {
        // A scan that does not answer still uses the report and the shared tables: end the
        // process here rather than run the destructors under it.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    SetPrompt(nullptr);
    SetShellServices(nullptr);
    return code;
}

}  // namespace fscope
