// fscopecmd /G run as a child over a real ext4 image: the table on standard output, the CSV
// file, exit codes and reasons.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ChildRun.h"
#include "support/Ext4Image.h"

using namespace fscope;
using namespace fscope::test;

TEST(GapCommand, PrintsTheTableOrWritesItAsCsv) {
    Ext4Image image;
    // The test needs a mounted ext4 image; without one it is skipped with the image's own reason.
    if (!image.Mounted()) GTEST_SKIP() << image.SkipReason();
    std::ofstream(image.Path("file")) << std::string(50000, 'x');
    // sync lets df count the new file's blocks before the command runs.
    sync();
    TempTree t;
    const TChildRun printed = RunFscopecmd(t, {"/G", image.MountPoint()});
    ASSERT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    EXPECT_TRUE(printed.out.starts_with("Explained\t" + image.MountPoint() + "/\nFile system\t" +
                                        image.Device() + "\text4\n\nPart\tEntry\tBytes\t"))
        << printed.out;
    // With -B1, df prints a heading line and then the used bytes as a plain number.
    std::istringstream df(CommandOutput("df -B1 --output=used '" + image.MountPoint() + "'"));
    std::string heading;
    uint64_t used = 0;
    std::getline(df, heading);
    df >> used;
    // The "Used (df)" row has an empty Entry field, and its Bytes must equal df's count.
    EXPECT_NE(printed.out.find("\nUsed (df)\t\t" + std::to_string(used) + "\t"), std::string::npos)
        << printed.out;

    // The switch also works in lower case; a CSV path moves the table into the file.
    const TChildRun written = RunFscopecmd(t, {"/g", image.MountPoint(), t.Path("gap.csv")});
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_TRUE(ReadWholeFile(t.Path("gap.csv"))
                    .starts_with("Part,Entry,Bytes,In the difference,Note\r\nUsed (df),,"));
}

TEST(GapCommand, WrongArgumentsAndFoldersThatAreNoMountPoint) {
    TempTree t;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/G"}, {"/G", "/", "table.txt"}, {"/G", "/", "a.csv", "b"}}) {
        const TChildRun run = RunFscopecmd(t, args);
        EXPECT_EQ(run.code, 2) << args.size();
        EXPECT_NE(run.out.find("SYNTAX:"), std::string::npos);
    }
    // A missing path exits 1 with the system's error text.
    const TChildRun missing = RunFscopecmd(t, {"/G", t.Path("missing")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;

    // A folder inside a file system: the reason names where to scan, and no file is written.
    const TChildRun inside = RunFscopecmd(t, {"/G", t.Root(), t.Path("gap.csv")});
    EXPECT_EQ(inside.code, 1);
    EXPECT_NE(inside.err.find("is not where its file system is mounted"), std::string::npos)
        << inside.err;
    // The reason also says where to scan instead.
    EXPECT_NE(inside.err.find("; scan \""), std::string::npos) << inside.err;
    // No CSV file was left behind after the refusal.
    EXPECT_NE(access(t.Path("gap.csv").c_str(), F_OK), 0);
}
