// ncdu's JSON export beside ncdu itself, on a generated tree (warm cache):
// - load: ncdu's own export of the tree loaded into a report, by a fresh process of this
//   program ("load" mode), beside `ncdu -f <export> -o /dev/null` (ncdu reads the whole
//   export and writes it out again as a stream);
// - write: `fscopecmd /N <tree> <out.json>` (scan and write) beside `ncdu -0 -o <out.json>`.
// Every command runs as a fresh process through the shell, without a terminal, once per
// round, the order rotated from round to round; the medians are printed.
//   fscope_bench_ncdu [file count = 1000000] [rounds = 5]
//   fscope_bench_ncdu load <export>   (the load alone; exits non-zero on failure)

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "engine/Folioscope.h"
#include "ncdu/ReportFile.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

struct TRow {
    const char* label;
    std::string command;
    std::vector<TMeasure> runs;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintMedians(const TRow& row) {
    std::vector<double> wall, cpu, peak;
    for (const TMeasure& m : row.runs) {
        if (m.wall < 0) {
            std::printf("%-40s failed or not installed\n", row.label);
            return;
        }
        wall.push_back(m.wall);
        cpu.push_back(m.cpu);
        peak.push_back(static_cast<double>(m.peakKb) / 1024.0);
    }
    std::printf("%-40s %7.2f s wall  %7.2f s cpu  %8.1f MB peak  (median of %zu)\n", row.label,
                Median(wall), Median(cpu), Median(peak), row.runs.size());
}

// Runs every row once per round, starting one row further each round.
void RunPaired(std::vector<TRow>& rows, int rounds) {
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < rows.size(); ++i) {
            TRow& row = rows[(i + static_cast<size_t>(r)) % rows.size()];
            row.runs.push_back(Measure(row.command));
        }
    for (const TRow& row : rows) PrintMedians(row);
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "load") {
        TFolioscope report;
        try {
            LoadReportFile(report, argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return report.FFileCount > 0 ? 0 : 1;
    }
    const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string tree = DefaultFixturePath(files);
    GenerateFixtureTree(tree, files, 1);
    const std::string work = std::filesystem::temp_directory_path() / "fscope-bench-ncdu";
    std::filesystem::create_directories(work);
    const std::string theirs = work + "/ncdu.json";
    if (std::system(
            ("ncdu --ignore-config -0 -o " + Quoted(theirs) + " " + Quoted(tree)).c_str()) != 0) {
        std::printf("ncdu is not installed (apt-get install -y ncdu): nothing to compare with\n");
        return 0;
    }
    std::printf("tree %s (%llu files), ncdu's export %.1f MB, %d rounds\n", tree.c_str(),
                static_cast<unsigned long long>(files),
                static_cast<double>(std::filesystem::file_size(theirs)) / 1e6, rounds);
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    std::vector<TRow> load = {
        {"load: ours (ncdu's export)", Quoted(self) + " load " + Quoted(theirs), {}},
        {"load: ncdu -f export -o /dev/null",
         "ncdu --ignore-config -f " + Quoted(theirs) + " -o /dev/null",
         {}},
    };
    RunPaired(load, rounds);
    std::vector<TRow> write = {
        {"write: fscopecmd /N tree out.json",
         std::string(FSCOPECMD_PATH) + " /N " + Quoted(tree) + " " + Quoted(work + "/ours.json"),
         {}},
        {"write: ncdu -0 -o out.json tree",
         "ncdu --ignore-config -0 -o " + Quoted(work + "/theirs.json") + " " + Quoted(tree),
         {}},
    };
    RunPaired(write, rounds);
    std::filesystem::remove_all(work);
    return 0;
}
