// What a recording takes of a report: every folder with its subtree totals, depth-first from
// the root, and the largest files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/SnapshotOf.h"

using namespace fscope;

namespace {

TFoldInfo* File(TFolioscope& report, TFoldInfo* folder, const std::string& name, double size) {
    TFoldInfo* file = report.NewFile(folder, name);
    file->SetFileSizes(size, report.AllocSizeOf(size));
    return file;
}

TEST(SnapshotOf, RecordsEveryFolderWithItsSubtreeTotalsRootFirst) {
    TFolioscope report;
    report.FRootPath = "/r/";
    report.FItems.SetOwnAlloc(4096);
    TFoldInfo* a = report.NewFolder(nullptr, "a");
    a->FItems->SetOwnAlloc(4096);
    TFoldInfo* b = report.NewFolder(a, "b\xff");
    TFoldInfo* empty = report.NewFolder(nullptr, "empty");
    File(report, nullptr, "top", 10);
    File(report, a, "x", 5000);
    File(report, b, "y", 1);
    // A later name of a hard-linked file counts as a file but adds no size, and is no large
    // file of its own.
    File(report, b, "y-again", 1)->SetLinkRepeat(true);
    (void)empty;

    const TSnapshotRecord record = SnapshotOf(report, "host", 1234, "3.4");
    EXPECT_EQ(record.host, "host");
    EXPECT_EQ(record.time, 1234);
    EXPECT_EQ(record.version, "3.4");
    const std::vector<TRecordedFolder> expected = {
        {"/r/", {5011, 4096 + 4096 + 8192 + 4096 + 4096, 4, 3}},
        {"/r/a/", {5001, 4096 + 8192 + 4096, 3, 1}},
        {"/r/a/b\xff/", {1, 4096, 2, 0}},
        {"/r/empty/", {0, 0, 0, 0}},
    };
    EXPECT_EQ(record.folders, expected);
    EXPECT_EQ(record.largestFiles,
              (std::vector<TRecordedFile>{
                  {"/r/a/x", 5000, 8192}, {"/r/top", 10, 4096}, {"/r/a/b\xff/y", 1, 4096}}));
}

TEST(SnapshotOf, KeepsTheThousandLargestFilesLargestFirst) {
    TFolioscope report;
    report.FRootPath = "/r/";
    TFoldInfo* folder = report.NewFolder(nullptr, "f");
    // Sizes 0 .. 2,499 in a shuffled order.
    for (int i = 0; i < 2500; ++i) File(report, folder, std::to_string(i), (i * 7919) % 2500);
    const TSnapshotRecord record = SnapshotOf(report, "h", 0, "3.4");
    ASSERT_EQ(record.largestFiles.size(), kLargestFilesKept);
    for (size_t i = 0; i < kLargestFilesKept; ++i)
        EXPECT_EQ(record.largestFiles[i].size, static_cast<int64_t>(2499 - i)) << i;
    EXPECT_EQ(record.folders.front().figures.files, 2500);
}

}  // namespace
