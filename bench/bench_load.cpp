// Loading a disk report archive, alone: wall and CPU time of each run and the best, for tuning
// the load path without scanning. Given the folder the archive was made from, ncdu importing its
// own export of that folder into memory is timed in the same rounds, alternating with ours.
// ncdu only shows an imported tree in a terminal: it runs `ncdu -0 -f <export>` on a pseudo
// terminal (-0 keeps the screen untouched until the import is done), its time is up to its
// first screen output, its CPU time that of the whole process (the first screen and the quit
// included). Beside it, `ncdu -f <export> -0 -o /dev/null`, which converts the export as a
// stream without holding the tree, for reference. Ours is the load in this process, and the
// archive's member inflated alone beside it.
//   fscope_bench_load <archive.mxf> [runs = 3] [folder]

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "platform/ZipArchive.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

double Lowest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// `ncdu -0 -f <exportFile>` on a pseudo terminal: wall time to its first screen output, CPU
// time and peak memory of the whole run; wall -1 when it fails.
TMeasure NcduImport(const std::string& exportFile) {
    TMeasure m;
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    const auto t0 = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return m;
    if (pid == 0) {
        setenv("TERM", "xterm", 1);
        execlp("ncdu", "ncdu", "-0", "-f", exportFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double toScreen = -1;
    char buffer[4096];
    for (;;) {
        struct pollfd pfd {
            master, POLLIN, 0
        };
        if (poll(&pfd, 1, 60000) <= 0) break;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        if (toScreen < 0) {
            toScreen = Seconds(t0, Clock::now());
            (void)!write(master, "q", 1);  // the browser quits on q
        }
    }
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || toScreen < 0) return m;
    m.wall = toScreen;
    m.cpu =
        ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    m.peakKb = ru.ru_maxrss;
    return m;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <archive.mxf> [runs] [folder]\n", argv[0]);
        return 2;
    }
    const std::string archive = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string folder = argc > 3 ? argv[3] : "";
    std::printf("load average now: ");
    std::fflush(stdout);
    if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::printf("(unknown)\n");

    std::string exportFile;
    if (!folder.empty()) {
        exportFile = archive + ".ncdu-export";
        if (Measure("ncdu -0 -x -o '" + exportFile + "' '" + folder + "'").wall < 0) {
            std::printf("ncdu is not installed or failed: its rows are skipped\n");
            exportFile.clear();
        }
    }

    // The member inflated alone (on the stream's thread, copied out here), as often.
    std::vector<double> inflateWalls, inflateCpus;
    for (int r = 0; r < runs; ++r) {
        const double c0 = ProcessCpu();
        const auto t0 = Clock::now();
        TZipReader zip(archive);
        std::unique_ptr<TZipReader::TStream> member = zip.Open(0);
        std::vector<char> buffer(64u << 10);
        while (member->Read(buffer.data(), buffer.size()) > 0) {
        }
        inflateWalls.push_back(Seconds(t0, Clock::now()));
        inflateCpus.push_back(ProcessCpu() - c0);
    }

    std::vector<double> walls, cpus;
    std::vector<TMeasure> imports, streams;
    for (int r = 0; r < runs; ++r) {
        auto report = std::make_unique<TFolioscope>();
        const double c0 = ProcessCpu();
        const auto t0 = Clock::now();
        LoadReportArchive(*report, archive);
        const double wall = Seconds(t0, Clock::now());
        const double cpu = ProcessCpu() - c0;
        std::printf("run %d: %.3f s wall, %.3f s cpu, %llu files, %llu folders\n", r + 1, wall, cpu,
                    static_cast<unsigned long long>(report->FFileCount),
                    static_cast<unsigned long long>(report->FFolderCount));
        walls.push_back(wall);
        cpus.push_back(cpu);
        report.reset();
        if (exportFile.empty()) continue;
        const TMeasure import = NcduImport(exportFile);
        const TMeasure stream = Measure("ncdu -f '" + exportFile + "' -0 -o /dev/null");
        std::printf(
            "       ncdu import %.3f s wall %.3f s cpu %.0f MB; stream %.3f s wall %.3f s cpu\n",
            import.wall, import.cpu, import.peakKb / 1024.0, stream.wall, stream.cpu);
        if (import.wall >= 0) imports.push_back(import);
        if (stream.wall >= 0) streams.push_back(stream);
    }
    auto line = [](const char* label, const std::vector<double>& wall,
                   const std::vector<double>& cpu) {
        if (wall.empty()) return;
        std::printf("%-30s best %.3f s wall %.3f s cpu, median %.3f s wall %.3f s cpu\n", label,
                    Lowest(wall), Lowest(cpu), Median(wall), Median(cpu));
    };
    auto peerLine = [&](const char* label, const std::vector<TMeasure>& measured) {
        std::vector<double> wall, cpu;
        for (const TMeasure& m : measured) {
            wall.push_back(m.wall);
            cpu.push_back(m.cpu);
        }
        line(label, wall, cpu);
        if (!wall.empty())
            std::printf("%-30s ours / ncdu (medians): %.2f wall, %.2f cpu\n", "",
                        Median(walls) / Median(wall), Median(cpus) / Median(cpu));
    };
    line("inflate alone (ours):", inflateWalls, inflateCpus);
    line("load (ours):", walls, cpus);
    peerLine("ncdu -0 -f (into memory):", imports);
    peerLine("ncdu -f -0 -o /dev/null:", streams);
    std::printf("load average now: ");
    std::fflush(stdout);
    if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::printf("(unknown)\n");
    return 0;
}
