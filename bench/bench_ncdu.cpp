// ncdu's JSON export beside ncdu itself, on a generated tree (warm cache):
// - load: ncdu's own export of the tree loaded into a report, by a fresh process of this
//   program ("load" mode), beside `ncdu -f <export> -o /dev/null` (ncdu reads the whole
//   export and writes it out again as a stream);
// - write: `fscopecmd /N <tree> <out.json>` (scan and write) beside `ncdu -0 -o <out.json>`.
// Every command runs as a fresh process through the shell, without a terminal, once per
// round, the order rotated from round to round; the medians are printed.
//   fscope_bench_ncdu [file count = 1000000] [rounds = 5] | --tree DIR [rounds = 5]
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

// Runs every row once per round (order rotated) and prints the medians.
void RunPaired(std::vector<TRow>& rows, int rounds) {
    RunRounds(rows, rounds);
    for (const TRow& row : rows) PrintRow(row);
    PrintRatio((rows[0].label + " / " + rows[1].label).c_str(), rows[0], rows[1]);
}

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
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string tree = TakeBenchTree(args, 1000000);
    const int rounds = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 5;
    const std::string work = std::filesystem::temp_directory_path() / "fscope-bench-ncdu";
    std::filesystem::create_directories(work);
    const std::string theirs = work + "/ncdu.json";
    if (std::system(
            ("ncdu --ignore-config -0 -o " + Quoted(theirs) + " " + Quoted(tree)).c_str()) != 0) {
        std::printf("ncdu is not installed (apt-get install -y ncdu): nothing to compare with\n");
        return 0;
    }
    std::printf("tree %s, ncdu's export %.1f MB, %d rounds\n", tree.c_str(),
                static_cast<double>(std::filesystem::file_size(theirs)) / 1e6, rounds);
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    std::vector<TRow> load = {
        {"load: ours (ncdu's export)", Quoted(self) + " load " + Quoted(theirs), {}, {}},
        {"load: ncdu -f export -o /dev/null",
         "ncdu --ignore-config -f " + Quoted(theirs) + " -o /dev/null",
         {},
         {}},
    };
    RunPaired(load, rounds);
    std::vector<TRow> write = {
        {"write: fscopecmd /N tree out.json",
         std::string(FSCOPECMD_PATH) + " /N " + Quoted(tree) + " " + Quoted(work + "/ours.json"),
         {},
         {}},
        {"write: ncdu -0 -o out.json tree",
         "ncdu --ignore-config -0 -o " + Quoted(work + "/theirs.json") + " " + Quoted(tree),
         {},
         {}},
    };
    RunPaired(write, rounds);
    std::filesystem::remove_all(work);
    return 0;
}
