#pragma once
// What the window benchmarks share: the fixture tree of the file count given as the first
// argument (default 1,000,000; generated once and reused), and fresh settings kept in a
// temporary config folder so no user's settings are read or written.

#include <QByteArray>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FixtureTree.h"
#include "common/Options.h"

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
    Options().Reginfo.ShowTips = "0";
}

}  // namespace fscope::bench
