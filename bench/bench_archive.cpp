// Disk report archive speed and memory, warm cache, in paired rounds with the peers: every
// command a fresh process started the same way, the order rotated from round to round, ratios
// taken within each round.
// - save: fscopecmd /S beside our scan alone (fscope_bench_probe, same threads), `ncdu -0 -o- |
//   gzip -1` and `gdu -n -p -o` when installed;
// - load: the archive loaded by a fresh process (fscope_bench_probe) beside `ncdu -f <export>
//   -o /dev/null` and `gdu -n -p -f <export>`;
// - cold (as root, unless FSCOPE_BENCH_WARM_ONLY is set): fscopecmd /S beside the reference
//   walker on 8 threads and `ncdu -0 -o`, the page cache dropped before every run.
// Then, for tuning, the phases of the save in this process after one scan: the write, the
// document alone on one thread and in parts, and a deflate on one thread.
// FSCOPE_BENCH_BASELINE_CMD names another build's fscopecmd to pair with ours.
//   fscope_bench_archive [file count = 1000000] [rounds = 3]
//   fscope_bench_archive --tree DIR [rounds = 3]

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "LimitWalk.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "engine/ReportXmlWriter.h"
#include "engine/TreeWalk.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

long long FileBytes(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

void PrintRows(const char* title, const std::vector<TRow>& rows) {
    std::printf("%s\n", title);
    for (const TRow& row : rows) PrintRow(row);
}

// Every row after the first set against the first.
void PrintRatios(const std::vector<TRow>& rows) {
    for (size_t i = 1; i < rows.size(); ++i)
        PrintRatio((rows[0].label + " / " + rows[i].label).c_str(), rows[0], rows[i]);
}

void InProcessPhases(const std::string& root, const std::string& work) {
    auto report = std::make_unique<TFolioscope>();
    report->Scan(root + "/");
    const double c0 = ProcessCpu();
    const auto t0 = Clock::now();
    SaveReportArchive(*report, work + "/phases.mxf");
    const double writeWall = Seconds(t0, Clock::now()), writeCpu = ProcessCpu() - c0;
    const double p0 = ProcessCpu();
    const auto t1 = Clock::now();
    SaveReportArchive(*report, work + "/phases-plain.mxf", false);
    const double plainWall = Seconds(t1, Clock::now()), plainCpu = ProcessCpu() - p0;
    double docWall[2], docCpu[2];
    const unsigned partThreads = std::max(2u, std::min(std::thread::hardware_concurrency(), 4u));
    for (const unsigned threads : {1u, partThreads}) {
        size_t bytes = 0;
        const double d0 = ProcessCpu();
        const auto t2 = Clock::now();
        SaveToXml(
            *report, [&](std::string_view text) { bytes += text.size(); }, threads);
        docWall[threads != 1] = Seconds(t2, Clock::now());
        docCpu[threads != 1] = ProcessCpu() - d0;
    }
    std::printf("phases in this process after one scan (single runs, for tuning):\n");
    std::printf("  write archive %.3f s wall %.3f s cpu (%.1f MB)\n", writeWall, writeCpu,
                FileBytes(work + "/phases.mxf") / 1048576.0);
    std::printf("  write archive deflated on one thread %.3f s wall %.3f s cpu (%.1f MB)\n",
                plainWall, plainCpu, FileBytes(work + "/phases-plain.mxf") / 1048576.0);
    std::printf(
        "  document alone: one thread %.3f s wall %.3f s cpu, in parts %.3f s wall %.3f s "
        "cpu\n",
        docWall[0], docCpu[0], docWall[1], docCpu[1]);
    std::printf("  report %.1f MB in the tree's blocks and lists\n",
                report->MemoryBytes() / 1048576.0);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string root = TakeBenchTree(args, 1000000);
    const int rounds = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 3;
    char workName[] = "/tmp/fscope-bench-archive-XXXXXX";
    if (!mkdtemp(workName)) return 1;
    const std::string work = workName;
    std::printf("tree: %s, %d rounds\n", root.c_str(), rounds);
    PrintLoad("before");
    Measure("du -s " + Quoted(root));  // warm the cache

    const std::string cmd = Quoted(FSCOPECMD_PATH), probe = Quoted(FSCOPE_BENCH_PROBE);
    const std::string tree = Quoted(root), archive = work + "/snap.mxf";
    const bool haveNcdu = HaveCommand("ncdu"), haveGdu = HaveCommand("gdu");
    std::vector<TRow> save = {
        {"fscopecmd /S", cmd + " /S " + tree + " " + Quoted(archive), {}, {}},
        {"scan alone",
         probe + " scan " + tree + " " + std::to_string(TTreeWalk::DefaultThreads()),
         {},
         {}}};
    if (const char* baseline = std::getenv("FSCOPE_BENCH_BASELINE_CMD"))
        save.push_back({"baseline fscopecmd /S",
                        Quoted(baseline) + " /S " + tree + " " + Quoted(work + "/base.mxf"),
                        {},
                        {}});
    if (haveNcdu)
        save.push_back(
            {"ncdu -0 -o- | gzip -1",
             "ncdu --ignore-config -0 -x -o- " + tree + " | gzip -1 > " + Quoted(work + "/ncdu.gz"),
             {},
             {}});
    if (haveGdu)
        save.push_back(
            {"gdu -n -p -o", "gdu -n -p -o " + Quoted(work + "/gdu.json") + " " + tree, {}, {}});
    RunRounds(save, rounds);
    PrintRows("save, processes, medians:", save);
    PrintRatios(save);
    std::printf("  archive %.1f MB\n", FileBytes(archive) / 1048576.0);

    std::vector<TRow> load = {{"load (ours)", probe + " load " + Quoted(archive), {}, {}}};
    const std::string ncduExport = work + "/ncdu.json";
    if (haveNcdu &&
        Measure("gzip -dc " + Quoted(work + "/ncdu.gz") + " > " + Quoted(ncduExport)).wall >= 0)
        load.push_back({"ncdu -f export -o /dev/null",
                        "ncdu --ignore-config -f " + Quoted(ncduExport) + " -o /dev/null",
                        {},
                        {}});
    if (haveGdu)
        load.push_back(
            {"gdu -n -p -f (import)", "gdu -n -p -f " + Quoted(work + "/gdu.json"), {}, {}});
    RunRounds(load, rounds);
    PrintRows("load, processes, medians:", load);
    PrintRatios(load);
    std::printf("  the load alone %.3f s wall %.3f s cpu, %.1f MB peak resident\n",
                MedianOf(load[0], OutputField("op")), MedianOf(load[0], OutputField("cpu")),
                MedianOf(load[0], OutputField("hwm")) / 1024);

    if (std::getenv("FSCOPE_BENCH_WARM_ONLY")) {
        std::printf("cold-cache rows skipped: FSCOPE_BENCH_WARM_ONLY is set\n");
    } else if (!DropPageCache()) {
        std::printf("cold-cache rows skipped: dropping the page cache needs root\n");
    } else {
        const auto drop = [] { DropPageCache(); };
        std::vector<TRow> cold = {
            {"fscopecmd /S, cold", cmd + " /S " + tree + " " + Quoted(archive), drop, {}},
            {"limit walker, 8 threads, cold", probe + " limit " + tree + " 8 bare", drop, {}}};
        if (haveNcdu)
            cold.push_back(
                {"ncdu -0 -o, cold",
                 "ncdu --ignore-config -0 -x -o " + Quoted(work + "/ncdu-cold") + " " + tree,
                 drop,
                 {}});
        RunRounds(cold, rounds);
        PrintRows("cold cache, processes, medians:", cold);
        PrintRatios(cold);
    }
    InProcessPhases(root, work);
    PrintLoad("after");
    return std::system(("rm -rf " + Quoted(work)).c_str()) == 0 ? 0 : 1;
}
