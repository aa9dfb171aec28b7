#pragma once
// What the window benchmarks share: the fixture tree of the file count given as the first
// argument (default 1,000,000; generated once and reused), and fresh settings kept in a
// temporary config folder so no user's settings are read or written.

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FixtureTree.h"
#include "common/Options.h"
#include "mainwindow/commands/ScanCommands.h"
#include "mainwindow/frame/MainWindow.h"

namespace fscope::bench {

inline std::string WindowBenchFixture(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::string root = DefaultFixturePath(files);
    std::printf("fixture: %s (%llu files)\n", root.c_str(), static_cast<unsigned long long>(files));
    GenerateFixtureTree(root, files, 1);
    return root;
}

inline void UseFreshSettings(const QTemporaryDir& config) {
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    Options() = DefaultOptions();
    Options().Reginfo.ShowTips.assign(1, '0');  // not a literal: g++ 12's false -Wrestrict
}

// Shows `window` at 1200 x 760 and scans `root` in it, returning once the report is shown.
inline void ScanInWindow(QApplication& app, TfrmMain& window, const std::string& root) {
    window.resize(1200, 760);
    window.show();
    window.ScanCommands().ScanPath(root);
    while (window.ScanRunning()) app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    app.processEvents();
}

}  // namespace fscope::bench
