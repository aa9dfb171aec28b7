// fscopecmd: usage text, argument errors and exit codes, relative paths, silent success.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <tuple>

#include "ChildRun.h"
#include "cmdline/ByteSize.h"
#include "cmdline/CommandLine.h"
#include "engine/ReportArchive.h"
#include "platform/AtomicFile.h"
#include "support/ScopedMount.h"
#include "support/TempTree.h"

using namespace fscope;

namespace {

// The in-process counterpart of TChildRun, with the exit code kept as the enum.
struct TRun {
    TExitCode code;
    std::string out, err;
};

// Runs the command line inside the test process, writing to string streams, so no executable or
// fork is involved.
TRun RunWith(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    TExitCode code = RunCommandLine(args, out, err);
    return {code, out.str(), err.str()};
}

// The expected usage output: every usage line followed by a newline.
std::string Usage() {
    std::string text;
    for (const std::string& line : UsageLines()) text += line + "\n";
    return text;
}

}  // namespace

TEST(CommandLine, UsageTextIsTheTwentyFourLines) {
    const auto& lines = UsageLines();
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "Folioscope Pro Command-line Tool");
    EXPECT_EQ(lines[1], "Version " FSCOPE_VERSION);
    EXPECT_FALSE(lines[2].empty());
    for (size_t i : {3, 8, 10, 22}) EXPECT_EQ(lines[i], "") << i;
    for (size_t i : {4, 5, 6}) EXPECT_EQ(lines[i].back(), ' ') << i;
    EXPECT_EQ(lines[6],
              "Folioscope Pro using \"Load from Disk\" command from DiskReport Menu. You ");
    EXPECT_EQ(lines[9], "SYNTAX:");
    EXPECT_EQ(lines[11], "fscopecmd /S [--one-file-system] drivefolderpath destinationfilename");
    EXPECT_EQ(lines[12],
              "fscopecmd /C olderfilename newerfilename [changesfilename.csv] [--csv-limit=SIZE]");
    EXPECT_EQ(lines[13], "fscopecmd /G mountpointfolder [tablefilename.csv]");
    EXPECT_EQ(lines[14], "fscopecmd /N drivefolderpath-or-filename exportfilename.json[.gz]");
    EXPECT_EQ(lines[15], "fscopecmd /H [--host=NAME] drivefolderpath [store]");
    EXPECT_EQ(lines[18], "fscopecmd /HP everydays,weeklydays [store]");
    EXPECT_EQ(lines[23], "e.g. fscopecmd /S /home/me /backup/home.mxf");
}

TEST(CommandLine, ByteSizes) {
    // Suffixes k, M, G and T (either case) shift by 10, 20, 30 and 40 bits. 16777215T is (2^24 -
    // 1) * 2^40 and fits; 16777216T is 2^64 and overflows. Signs, spaces, fractions, two-letter
    // units, P and hex are all rejected.
    const std::pair<const char*, std::optional<uint64_t>> cases[] = {
        {"0", 0},
        {"1000", 1000},
        {"64k", 64 << 10},
        {"500M", 500ull << 20},
        {"2g", 2ull << 30},
        {"3T", 3ull << 40},
        {"18446744073709551615", UINT64_MAX},
        {"16777215T", 16777215ull << 40},
        {"16777216T", std::nullopt},  // 2^64: one byte too many
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"G", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5G", std::nullopt},
        {"1GB", std::nullopt},
        {"1P", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, size] : cases) EXPECT_EQ(ParseByteSize(text), size) << text;
}

// An empty argument list shows the usage too.
TEST(CommandLine, NoArgumentsAndTheHelpOptionsShowTheUsageWithExitZero) {
    // Only the first argument counts: "--help" anywhere else is a wrong argument list.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--help"}, {"-h"}, {"--help", "/S", "/tmp", "/tmp/a.mxf"}}) {
        TRun r = RunWith(args);
        EXPECT_EQ(r.code, TExitCode::Success);
        EXPECT_EQ(r.out, Usage());
        EXPECT_EQ(r.err, "");
    }
    // After a switch, "--help" is just a wrong operand.
    EXPECT_EQ(RunWith({"/S", "--help"}).code, TExitCode::WrongArguments);
}

TEST(CommandLine, WrongArgumentsShowTheMessageAndUsageWithExitTwo) {
    // Missing operands, an unknown switch, a switch without its slash, the option alone or before
    // /C, and an unknown option all count as wrong arguments.
    const std::vector<std::vector<std::string>> cases = {
        {"/S"},
        {"/S", "/tmp"},
        {"/X", "/tmp", "/tmp/a.mxf"},
        {"S", "/tmp", "/tmp/a.mxf"},
        {"--one-file-system"},
        {"/S", "--one-file-system", "/tmp"},
        {"/X", "--one-file-system", "/tmp", "/tmp/a.mxf"},
        {"--one-file-system", "/C", "/tmp/a.mxf", "/tmp/b.mxf"},
        {"-x", "/S", "/tmp", "/tmp/a.mxf"}};
    for (const auto& args : cases) {
        TRun r = RunWith(args);
        EXPECT_EQ(r.code, TExitCode::WrongArguments);
        EXPECT_EQ(r.out, "Please specify correct parameters\n\n" + Usage());
        EXPECT_EQ(r.err, "");
    }
    // The destination must end in exactly lower-case ".mxf" after a non-empty name; a trailing
    // slash fails too.
    for (const char* dest : {"/tmp/a.zip", "/tmp/a.MXF", "/tmp/.mxf", "/tmp/x.mxf/"}) {
        TRun r = RunWith({"/S", "/tmp", dest});
        EXPECT_EQ(r.code, TExitCode::WrongArguments) << dest;
        EXPECT_NE(r.out.find("must end in \".mxf\""), std::string::npos) << dest;
    }
}

TEST(CommandLine, NothingToRecordFailsWithOneLineSayingWhyAndNoArchive) {
    test::TempTree tree;
    tree.Folder("empty");
    tree.File("plain.txt", 1);
    // Each failure exits with Failed, prints nothing on standard output, gives one error line
    // containing its reason, and leaves no archive behind.
    const std::pair<std::string, std::string> cases[] = {
        {tree.Path("empty"), "is empty"},
        {tree.Path("missing"), "does not exist"},
        {tree.Path("plain.txt"), "is not a folder"},
        {"/proc", "is on the kernel's pseudo file system proc"},
    };
    for (const auto& [path, why] : cases) {
        TRun r = RunWith({"/S", path, tree.Path("snap.mxf")});
        EXPECT_EQ(r.code, TExitCode::Failed);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
        EXPECT_NE(access(tree.Path("snap.mxf").c_str(), F_OK), 0);
    }
    tree.File("src/a.txt", 3);
    // The switch is accepted in lower case; a destination whose folder does not exist fails with
    // an error that names that folder.
    TRun r = RunWith({"/s", tree.Path("src"), tree.Path("nofolder/snap.mxf")});
    EXPECT_EQ(r.code, TExitCode::Failed);
    EXPECT_NE(r.err.find("nofolder"), std::string::npos) << r.err;
}

// The option, before or after /S, keeps the scan off a file system mounted below the folder.
TEST(CommandLine, OneFileSystemLeavesOtherFileSystemsOut) {
    test::TempTree tree;
    tree.File("src/a.txt", 3);
    tree.Folder("src/mnt");
    std::string why;
    // Mounting tmpfs can be refused, for example without privileges, so the test is skipped with
    // the reason rather than failed.
    auto mount = test::ScopedMount::Tmpfs(tree.Path("src/mnt"), why);
    if (!mount) GTEST_SKIP() << why;
    tree.File("src/mnt/inside.txt", 4);
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"/S", tree.Path("src"), tree.Path("snap.mxf")}, false},
        {{"/S", "--one-file-system", tree.Path("src"), tree.Path("snap.mxf")}, true},
        {{"--one-file-system", "/s", tree.Path("src"), tree.Path("snap.mxf")}, true},
    };
    for (const auto& [args, stays] : cases) {
        // The first two arguments tell the three cases apart in failure messages.
        SCOPED_TRACE(args[0] + " " + args[1]);
        TRun r = RunWith(args);
        ASSERT_EQ(r.code, TExitCode::Success) << r.err;
        TFolioscope loaded;
        ASSERT_TRUE(LoadReportArchive(loaded, tree.Path("snap.mxf")));
        const TFoldInfo* mnt = nullptr;
        for (const TFoldInfo* n : loaded.FItems)
            if (n->FName == "mnt") mnt = n;
        ASSERT_NE(mnt, nullptr);  // the mount point itself is recorded either way
        // Without the option, inside.txt is recorded under mnt; with it, mnt has no files.
        EXPECT_EQ(mnt->FItems->size(), stays ? 0u : 1u);
    }
}

TEST(CommandLine, RelativeFolderBecomesAnAbsoluteRoot) {
    test::TempTree tree;
    tree.File("src/a.txt", 3);
    tree.Folder("src/sub");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working directory is the whole process's, so it is restored before any assertion that
    // could end the test early.
    ASSERT_EQ(chdir(tree.Path("src/sub").c_str()), 0);
    TRun r = RunWith({"/s", "..", "../../snap.mxf"});
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(r.code, TExitCode::Success) << r.err;
    TFolioscope loaded;
    ASSERT_TRUE(LoadReportArchive(loaded, tree.Path("snap.mxf")));
    // ".." from src/sub resolves to src, and the stored root ends in a slash.
    EXPECT_EQ(loaded.FRootPath, tree.Path("src/"));
    // Two folders are recorded: src and sub.
    EXPECT_EQ(loaded.FItems.size(), 2u);
}

TEST(CommandLine, ArchiveRecordsFilesWithSeveralNames) {
    test::TempTree tree;
    tree.File("src/a/x.bin", 6000);
    tree.Folder("src/b");
    // A hard link gives the same file a second name in another folder.
    ASSERT_EQ(link(tree.Path("src/a/x.bin").c_str(), tree.Path("src/b/y.bin").c_str()), 0);
    TRun r = RunWith({"/s", tree.Path("src"), tree.Path("snap.mxf")});
    ASSERT_EQ(r.code, TExitCode::Success) << r.err;
    TFolioscope loaded;
    ASSERT_TRUE(LoadReportArchive(loaded, tree.Path("snap.mxf")));
    EXPECT_EQ(loaded.Links().size(), 2u);
    double size = 0;
    for (const auto& type : loaded.FExtList) size += type->FSize;
    EXPECT_EQ(size, 6000);  // the file counts once
}

// Only the real executable shows exit codes as integers and what goes to the real standard
// streams.
TEST(CommandLine, TheProgramPrintsNothingOnSuccessAndReportsExitCodes) {
    test::TempTree tree;
    tree.File("src/a b/c.txt", 3);
    auto run = [&](std::vector<std::string> args) {
        const test::TChildRun r = test::RunFscopecmd(tree, std::move(args));
        return std::tuple{r.code, r.out, r.err};
    };
    auto [code, out, err] = run({"/S", tree.Path("src"), tree.Path("snap.mxf")});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(access(tree.Path("snap.mxf").c_str(), F_OK), 0);
    // No arguments: the usage text with exit 0.
    EXPECT_EQ(std::get<0>(run({})), 0);
    for (const char* help : {"--help", "-h"}) {
        auto [helpCode, helpOut, helpErr] = run({help});
        EXPECT_EQ(helpCode, 0) << help;
        EXPECT_EQ(helpOut, Usage()) << help;
    }
    // --version is checked only here, through the child process.
    auto [versionCode, versionOut, versionErr] = run({"--version"});
    EXPECT_EQ(versionCode, 0);
    EXPECT_EQ(versionOut, "fscopecmd " FSCOPE_VERSION "\n");
    EXPECT_EQ(versionErr, "");
    // Exit code 2 is what WrongArguments becomes, and exit code 1 is what Failed becomes.
    EXPECT_EQ(std::get<0>(run({"/S", "x"})), 2);
    EXPECT_EQ(std::get<0>(run({"/S", tree.Path("none"), tree.Path("n.mxf")})), 1);
}

// Sparse files of 2^63 - 1 bytes, the longest a file may be: the snapshot exits 0 only with an
// archive that loads back with their sizes, and the comparison's totals pass 2^64 unwrapped.
TEST(CommandLine, SnapshotOfTheLongestSparseFilesLoadsAndCompares) {
    // Null when no available file system accepts a file of INT64_MAX bytes.
    const std::unique_ptr<test::TempTree> tree = test::TreeTakingLength(INT64_MAX);
    if (!tree) GTEST_SKIP() << "no file system here takes a file of 2^63 - 1 bytes";
    for (const char* name : {"src/largest", "src/two/a", "src/two/b"})
        ASSERT_TRUE(tree->SparseFile(name, INT64_MAX)) << name;
    const test::TChildRun older =
        test::RunFscopecmd(*tree, {"/S", tree->Path("src"), tree->Path("older.mxf")});
    ASSERT_EQ(older.code, 0) << older.err;
    TFolioscope loaded;
    ASSERT_TRUE(LoadReportArchive(loaded, tree->Path("older.mxf")));
    ASSERT_EQ(loaded.FFileCount, 3);
    double total = 0;
    for (const auto& type : loaded.FExtList) total += type->FSize;
    // INT64_MAX has no exact double; it rounds to 2^63, so the three files sum to exactly 3 *
    // 2^63.
    EXPECT_EQ(total, 3 * 0x1p63);  // each file held as 2^63, the nearest double

    // Shrinking b to 0 leaves two full files, so the newer total is 2 * 2^63 = 2^64, one more than
    // UINT64_MAX.
    ASSERT_TRUE(tree->SparseFile("src/two/b", 0));
    ASSERT_EQ(RunWith({"/S", tree->Path("src"), tree->Path("newer.mxf")}).code, TExitCode::Success);
    const test::TChildRun compared =
        test::RunFscopecmd(*tree, {"/C", tree->Path("older.mxf"), tree->Path("newer.mxf")});
    ASSERT_EQ(compared.code, 0) << compared.err;
    // 3 * 2^63 = 27670116110564327424, 2^64 = 18446744073709551616, and their difference is -2^63;
    // 64-bit unsigned totals could not print any of these.
    for (const char* line :
         {"Size then\t27670116110564327424\n", "Size now\t18446744073709551616\n",
          "Size change\t-9223372036854775808\n"})
        EXPECT_NE(compared.out.find(line), std::string::npos) << line << "\nin:\n" << compared.out;
}
