// The snapshot side of deleting many selected files: 10,000 files of a 1,000,000-file report
// leave the folder totals up to the report root, the type totals and the lists. The trash is
// left out (a stand-in reports every entry as sent), so the figures are what the program adds
// to the time the trash itself takes.
//   fscope_bench_file_commands [file count = 1000000] [selected = 10000]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FixtureTree.h"
#include "engine/Folioscope.h"
#include "engine/SnapshotEdits.h"
#include "fileops/FileCommands.h"
#include "reports/FolderTotals.h"

using namespace fscope;
using Clock = std::chrono::steady_clock;

namespace {

double Millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void CollectFiles(TFoldList& list, std::vector<TFoldInfo*>& files, TFoldInfo*& biggest) {
    std::vector<TFoldList*> stack{&list};
    size_t most = 0;
    while (!stack.empty()) {
        TFoldList* current = stack.back();
        stack.pop_back();
        size_t here = 0;
        for (TFoldInfo* node : *current) {
            if (node->IsFolder())
                stack.push_back(static_cast<TFoldList*>(node->FItems));
            else
                files.push_back(node), ++here;
        }
        if (here > most && current != &list) {
            most = here;
            biggest = (*current)[0]->FParent;
        }
    }
}

// One run: a fresh scan with its folder totals computed (as the tree panel leaves them), then
// `pick` chooses the selection and the removal is timed.
template <typename Pick, typename Act>
void Run(const std::string& root, const char* label, Pick pick, Act act) {
    TFolioscope report;
    report.Scan(root + "/");
    FolderTotals(report.FItems);
    std::vector<TFoldInfo*> files;
    TFoldInfo* biggest = nullptr;
    CollectFiles(report.FItems, files, biggest);
    const std::vector<TFoldInfo*> selected = pick(files, biggest);
    const auto t0 = Clock::now();
    act(report, selected);
    const auto t1 = Clock::now();
    std::printf("%-58s %6zu files  %8.1f ms  (report now %d files)\n", label, selected.size(),
                Millis(t0, t1), report.FFileCount);
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const size_t wanted = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000;
    const std::string root = bench::DefaultFixturePath(count);
    const bench::TFixtureStats stats = bench::GenerateFixtureTree(root, count, 1);
    std::printf("tree: %s (%llu files, %llu folders)\n", root.c_str(),
                static_cast<unsigned long long>(stats.files),
                static_cast<unsigned long long>(stats.folders));

    // A File Viewer selection: files spread over the whole tree.
    auto spread = [&](std::vector<TFoldInfo*>& files, TFoldInfo*) {
        std::mt19937_64 rng(7);
        std::shuffle(files.begin(), files.end(), rng);
        files.resize(std::min(wanted, files.size()));
        return files;
    };
    // A File Explorer selection: the files of the fullest folder, padded with the next files
    // met when it holds fewer.
    auto oneFolder = [&](std::vector<TFoldInfo*>& files, TFoldInfo* biggest) {
        std::vector<TFoldInfo*> selected;
        for (TFoldInfo* node : *biggest->FItems)
            if (!node->IsFolder() && selected.size() < wanted) selected.push_back(node);
        for (TFoldInfo* node : files)
            if (selected.size() < wanted && node->FParent != biggest) selected.push_back(node);
        return selected;
    };
    auto editOnly = [](TFolioscope& report, const std::vector<TFoldInfo*>& selected) {
        TSnapshotEdit edit(report);
        for (TFoldInfo* node : selected) edit.Remove(node);
    };
    auto command = [](TFolioscope& report, const std::vector<TFoldInfo*>& selected) {
        DeleteEntries(report, selected, [](const std::string&, std::string&) { return true; });
    };
    Run(root, "snapshot edit, files spread over the tree", spread, editOnly);
    Run(root, "snapshot edit, the fullest folder first", oneFolder, editOnly);
    Run(root, "DeleteEntries (lstat per entry, trash stand-in), spread", spread, command);
    Run(root, "DeleteEntries (lstat per entry, trash stand-in), fullest folder", oneFolder,
        command);
    return 0;
}
