// Loading a disk report archive beside ncdu loading its own export of the same folder, warm
// cache, in paired rounds: every command a fresh process started the same way (no terminal for
// either), the order rotated from round to round, the ratios taken within each round. Ours is
// fscope_bench_probe loading the archive into a report (its first and only load); ncdu's is
// `ncdu -f <export> -o /dev/null`, which reads and parses the whole export and writes it out
// again as a stream without keeping the tree, so the comparison does not favour us. Beside
// them, once and untimed, the peak resident memory of ncdu holding the imported tree
// (`ncdu -0 -f` on a pseudo terminal, read from its /proc status at its first screen) against
// the load's.
//   fscope_bench_load --tree DIR [rounds = 5]     (the archive and the export are made of DIR)
//   fscope_bench_load <archive.mxf> [rounds = 5] [folder the archive was made from]

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"

using namespace fscope::bench;

namespace {

// The peak resident set of `ncdu -0 -f <exportFile>` holding the imported tree, read when it
// first draws its screen; -1 when it fails. Its time is not used: a process on a terminal of
// its own is scheduled apart from ours.
long NcduHeldPeakKb(const std::string& exportFile) {
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return -1;
    if (pid == 0) {
        setenv("TERM", "xterm", 1);
        execlp("ncdu", "ncdu", "--ignore-config", "-0", "-f", exportFile.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    long peak = -1;
    char buffer[4096];
    for (;;) {
        struct pollfd pfd {
            master, POLLIN, 0
        };
        if (poll(&pfd, 1, 120000) <= 0) break;
        if (read(master, buffer, sizeof buffer) <= 0) break;
        if (peak < 0) {
            peak = StatusKb(std::to_string(pid), "VmHWM");
            if (write(master, "q", 1) != 1) break;  // the browser quits on q
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

long long FileBytes(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::vector<std::string> trees = TakeTreeOptions(args);
    std::string archive, folder;
    if (!trees.empty()) {
        folder = trees.front();
        archive = "/tmp/fscope-bench-load.mxf";
        if (Measure(std::string(FSCOPECMD_PATH) + " /S " + Quoted(folder) + " " + Quoted(archive))
                .wall < 0) {
            std::fprintf(stderr, "fscopecmd /S %s failed\n", folder.c_str());
            return 1;
        }
    } else if (!args.empty()) {
        archive = args.front();
        args.erase(args.begin());
        if (args.size() > 1) folder = args[1];
    } else {
        std::fprintf(stderr, "usage: %s --tree DIR [rounds] | <archive.mxf> [rounds] [folder]\n",
                     argv[0]);
        return 2;
    }
    const int rounds = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 5;
    PrintLoad("before");
    std::vector<TRow> rows = {{"load (ours, fresh process)",
                               Quoted(FSCOPE_BENCH_PROBE) + " load " + Quoted(archive),
                               {},
                               {}}};
    std::string exportFile;
    if (!folder.empty()) {
        exportFile = archive + ".ncdu-export";
        if (Measure("ncdu --ignore-config -0 -x -o " + Quoted(exportFile) + " " + Quoted(folder))
                .wall < 0) {
            std::printf("ncdu is not installed or failed: its rows are skipped\n");
            exportFile.clear();
        } else {
            rows.push_back({"ncdu -f export -o /dev/null",
                            "ncdu --ignore-config -f " + Quoted(exportFile) + " -o /dev/null",
                            {},
                            {}});
        }
    }
    std::printf("archive %s (%.1f MB)", archive.c_str(), FileBytes(archive) / 1048576.0);
    if (!exportFile.empty())
        std::printf(", ncdu export %.1f MB", FileBytes(exportFile) / 1048576.0);
    std::printf(", %d rounds\n", rounds);
    RunRounds(rows, rounds);
    for (const TRow& row : rows) PrintRow(row);
    std::printf("  %-40s %7.3f s wall %7.3f s cpu, %.0f entries, %.1f B heap per entry\n",
                "load alone (in the fresh process)", MedianOf(rows[0], OutputField("op")),
                MedianOf(rows[0], OutputField("cpu")), MedianOf(rows[0], OutputField("entries")),
                MedianOf(rows[0], OutputField("heap")) / MedianOf(rows[0], OutputField("entries")));
    if (rows.size() > 1) {
        PrintRatio("load (ours) / ncdu -f -o /dev/null", rows[0], rows[1]);
        const long held = NcduHeldPeakKb(exportFile);
        std::printf("  peak resident: our load %.1f MB, ncdu holding the imported tree %.1f MB\n",
                    MedianOf(rows[0], OutputField("hwm")) / 1024, held / 1024.0);
        std::remove(exportFile.c_str());
    }
    PrintLoad("after");
    return 0;
}
