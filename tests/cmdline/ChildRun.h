#pragma once
// Runs the built fscopecmd as a child process and captures what it prints and its exit code,
// for what only the real executable shows.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "support/TempTree.h"

namespace fscope::test {

struct TChildRun {
    int code;
    std::string out, err;
};

// Standard output and error go through files in `tree`. A `dataLimit` (bytes) is set as the
// child's RLIMIT_DATA.
inline TChildRun RunFscopecmd(const TempTree& tree, std::vector<std::string> args,
                              uint64_t dataLimit = 0) {
    const std::string outPath = tree.Path("stdout"), errPath = tree.Path("stderr");
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr))
            _exit(125);
        unsetenv("XDG_RUNTIME_DIR");
        const struct rlimit limit = {dataLimit, dataLimit};
        if (dataLimit && setrlimit(RLIMIT_DATA, &limit) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(FSCOPECMD_PATH)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(FSCOPECMD_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(outPath),
            ReadWholeFile(errPath)};
}

}  // namespace fscope::test
