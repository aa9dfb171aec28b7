// fscopecmd /C run as a child: the summary on standard output, the CSV file, exit codes and
// reasons, over two snapshots of a fixture tree changed between them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "ChildRun.h"
#include "engine/ReportArchive.h"

using namespace fscope;
using test::RunFscopecmd;

namespace {

// Cuts `text` at each occurrence of `end`. A separator at the very end gives no empty last line,
// while two separators in a row do: "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> LinesOf(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
        const size_t next = text.find(end, pos);
        lines.push_back(text.substr(pos, next - pos));
        // When no separator is left, jumping to the end stops the loop; otherwise the next line
        // starts just past the separator.
        pos = next == std::string::npos ? text.size() : next + end.size();
    }
    return lines;
}

// Two snapshots of one folder: "older.mxf" and "newer.mxf" beside it.
class CompareCommand : public ::testing::Test {
protected:
    // Between the snapshots one.bin grows from 1000 to 4000, two.bin goes, b gains new.txt,
    // old.txt shrinks from 300 to 100, and two new folders appear; e/same.txt stays as it was.
    // Totals are 1817 then and 4192 now.
    void SetUp() override {
        t_.File("src/a/one.bin", 1000);
        t_.File("src/a/two.bin", 500);
        t_.File("src/b/keep.txt", 10);
        t_.File("src/c/old.txt", 300);
        t_.File("src/e/same.txt", 7);
        Snapshot("older.mxf");
        t_.File("src/a/one.bin", 4000);
        // The fixture can only create files, so the removal is done directly; if it fails, SetUp
        // stops.
        ASSERT_EQ(unlink(t_.Path("src/a/two.bin").c_str()), 0);
        t_.File("src/b/new.txt", 20);
        t_.File("src/c/old.txt", 100);
        // The name holds a byte above 0x7F, which the CSV row keeps as it is.
        t_.File("src/d/\xff.bin", 50);
        // The folder name holds a tab: the printed summary shows it escaped as "\x09", while the
        // CSV keeps it raw.
        t_.File("src/t\tab/f", 5);
        Snapshot("newer.mxf");
        // The cluster size is read back from the archive itself, so Alloc rounds by the same unit
        // the scan used rather than the 4096 default.
        TFolioscope loaded;
        ASSERT_TRUE(LoadReportArchive(loaded, t_.Path("newer.mxf")));
        cluster_ = loaded.FClusterSize;
    }
    void Snapshot(const char* name) {
        ASSERT_EQ(RunFscopecmd(t_, {"/S", t_.Path("src"), t_.Path(name)}).code, 0);
    }
    // Rounds a size up to whole clusters: with 4096, Alloc(1000) and Alloc(4000) are both 4096,
    // Alloc(5000) is 8192, and Alloc(0) is 0.
    long long Alloc(double size) const {
        return static_cast<long long>(std::ceil(size / cluster_) * cluster_);
    }
    // A folder's own blocks, which its size on disk holds besides its files' (none of the
    // folders grows between the snapshots).
    long long Blocks(const std::string& folder) const {
        struct stat st {};
        // lstat does not follow a link. EXPECT rather than ASSERT lets the helper still return a
        // value.
        EXPECT_EQ(lstat(t_.Path(folder).c_str(), &st), 0) << folder;
        // st_blocks counts 512-byte units.
        return static_cast<long long>(st.st_blocks) * 512;
    }
    // Extra arguments go after the two archives, such as the CSV path.
    test::TChildRun Compare(std::vector<std::string> more = {}) {
        std::vector<std::string> args{"/C", t_.Path("older.mxf"), t_.Path("newer.mxf")};
        args.insert(args.end(), more.begin(), more.end());
        return RunFscopecmd(t_, args);
    }

    test::TempTree t_;
    uint32_t cluster_ = 4096;
};

}  // namespace

// Folders are listed by the size of their change: a +2500, c -200, d +50, b +20, then the tab
// folder +5; e is absent because it did not change. New files are new.txt, the \xff file and
// t\tab/f; the changed files are one.bin and old.txt.
TEST_F(CompareCommand, PrintsTheTotalsCountsAndTheFoldersThatChangedMost) {
    const test::TChildRun r = Compare();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string src = t_.Path("src/");
    EXPECT_EQ(r.out, "Compared\t" + src +
                         "\n"
                         "Size then\t1817\n"
                         "Size now\t4192\n"
                         "Size change\t+2375\n"
                         "New files\t3\n"
                         "Removed files\t1\n"
                         "Changed files\t2\n"
                         "New folders\t2\n"
                         "Removed folders\t0\n"
                         "\n"
                         "Path\tThen\tNow\tChange\n" +
                         src + "a/\t1500\t4000\t+2500\n" + src + "c/\t300\t100\t-200\n" + src +
                         "d/\t0\t50\t+50\n" + src + "b/\t10\t30\t+20\n" + src +
                         "t\\x09ab/\t0\t5\t+5\n");
    // A script cuts every row into the same four fields.
    for (const std::string& line : LinesOf(r.out, "\n"))
        EXPECT_LE(std::count(line.begin(), line.end(), '\t'), 3) << line;
}

TEST_F(CompareCommand, WritesEveryChangedFolderAndFileAsCsvInstead) {
    // Giving a CSV path moves all output into that file, so standard output stays empty.
    const test::TChildRun r = Compare({t_.Path("changes.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string csv = ReadWholeFile(t_.Path("changes.csv"));
    // Rows end in CR LF, the last one too, so splitting leaves no empty trailing row.
    ASSERT_TRUE(csv.ends_with("\r\n"));
    const std::vector<std::string> lines = LinesOf(csv, "\r\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "Type,Change,Path,Size then,Size now,Size change,On disk then,On disk now,"
              "On disk change,Files then,Files now,Folders then,Folders now");
    const std::string s = t_.Path("src/");
    // ",then,now,change" of one figure, and the figures on disk of sizes then and now.
    auto figure = [](long long then, long long now) {
        return "," + std::to_string(then) + "," + std::to_string(now) + "," +
               (now > then ? "+" : "") + std::to_string(now - then);
    };
    // Files by size, folders by their own blocks.
    using Sizes = std::initializer_list<double>;
    using Folders = std::initializer_list<const char*>;
    // With 4096-byte clusters, onDisk({1000, 500}, {4000}, {"src/a"}, {"src/a"}) compares 8192
    // plus a's blocks with 4096 plus a's blocks.
    auto onDisk = [&](Sizes then, Sizes now, Folders foldersThen = {}, Folders foldersNow = {}) {
        long long a = 0, b = 0;
        for (double size : then) a += Alloc(size);
        for (double size : now) b += Alloc(size);
        for (const char* folder : foldersThen) a += Blocks(folder);
        for (const char* folder : foldersNow) b += Blocks(folder);
        return figure(a, b);
    };
    // The last four fields are files then and now, then folders then and now, counted over the
    // whole subtree. The root's 5 and 7 are every file, and its 4 and 6 are every folder below it.
    // File rows leave these four fields empty.
    const std::set<std::string> expected = {
        "Folder,Changed," + s + figure(1817, 4192) +
            onDisk({1000, 500, 10, 300, 7}, {4000, 10, 20, 100, 50, 5, 7},
                   {"src", "src/a", "src/b", "src/c", "src/e"},
                   {"src", "src/a", "src/b", "src/c", "src/e", "src/d", "src/t\tab"}) +
            ",5,7,4,6",
        "Folder,Changed," + s + "a/" + figure(1500, 4000) +
            onDisk({1000, 500}, {4000}, {"src/a"}, {"src/a"}) + ",2,1,0,0",
        "File,Grown," + s + "a/one.bin" + figure(1000, 4000) + onDisk({1000}, {4000}) + ",,,,",
        "File,Removed," + s + "a/two.bin" + figure(500, 0) + onDisk({500}, {}) + ",,,,",
        "Folder,Changed," + s + "b/" + figure(10, 30) +
            onDisk({10}, {10, 20}, {"src/b"}, {"src/b"}) + ",1,2,0,0",
        "File,New," + s + "b/new.txt" + figure(0, 20) + onDisk({}, {20}) + ",,,,",
        "Folder,Changed," + s + "c/" + figure(300, 100) +
            onDisk({300}, {100}, {"src/c"}, {"src/c"}) + ",1,1,0,0",
        "File,Shrunk," + s + "c/old.txt" + figure(300, 100) + onDisk({300}, {100}) + ",,,,",
        "Folder,New," + s + "d/" + figure(0, 50) + onDisk({}, {50}, {}, {"src/d"}) + ",0,1,0,0",
        "File,New," + s + "d/\xff.bin" + figure(0, 50) + onDisk({}, {50}) + ",,,,",
        "Folder,New," + s + "t\tab/" + figure(0, 5) + onDisk({}, {5}, {}, {"src/t\tab"}) +
            ",0,1,0,0",
        "File,New," + s + "t\tab/f" + figure(0, 5) + onDisk({}, {5}) + ",,,,",
    };
    // The set compares rows in any order but would hide a duplicate row, so the count is checked
    // as well.
    EXPECT_EQ(std::set<std::string>(lines.begin() + 1, lines.end()), expected);
    EXPECT_EQ(lines.size(), expected.size() + 1);
    EXPECT_TRUE(lines[1].starts_with("Folder,Changed," + s + ",")) << "the root first";
    // Each file row follows its own folder's row (or a file row of the same folder).
    std::string folder;
    for (size_t i = 1; i < lines.size(); ++i) {
        // The path is the third field, so it starts after the second comma and ends at the next
        // one; no path in this fixture holds a comma.
        const size_t pathStart = lines[i].find(',', lines[i].find(',') + 1) + 1;
        const std::string path =
            lines[i].substr(pathStart, lines[i].find(',', pathStart) - pathStart);
        // Folder paths end in "/", so cutting a file path after its last "/" gives its folder:
        // ".../b/new.txt" becomes ".../b/".
        if (lines[i].starts_with("Folder,"))
            folder = path;
        else
            EXPECT_EQ(path.substr(0, path.rfind('/') + 1), folder) << lines[i];
    }
}

// The cases are: no archives, only one archive, an output name not ending in .csv, a bare ".csv",
// a trailing slash, an extra argument, a zero limit, a fractional limit with a unit, and an empty
// limit placed before the archives.
TEST_F(CompareCommand, WrongArgumentsShowTheUsageWithExitTwo) {
    const std::string older = t_.Path("older.mxf"), newer = t_.Path("newer.mxf");
    const std::vector<std::vector<std::string>> cases = {
        {"/C"},
        {"/c", older},
        {"/C", older, newer, t_.Path("changes.txt")},
        {"/C", older, newer, t_.Path(".csv")},
        {"/C", older, newer, t_.Path("x.csv/")},
        {"/C", older, newer, t_.Path("a.csv"), "extra"},
        {"/C", older, newer, t_.Path("a.csv"), "--csv-limit=0"},
        {"/C", older, newer, t_.Path("a.csv"), "--csv-limit=1.5G"},
        {"/C", "--csv-limit=", older, newer, t_.Path("a.csv")},
    };
    for (const auto& args : cases) {
        const test::TChildRun r = RunFscopecmd(t_, args);
        // The argument count is printed so a failure shows which case it came from.
        EXPECT_EQ(r.code, 2) << args.size();
        EXPECT_NE(r.out.find("fscopecmd /C olderfilename newerfilename"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
    // None of the refused runs created the CSV file.
    EXPECT_EQ(access(t_.Path("a.csv").c_str(), F_OK), -1);
    // The switch takes either letter case, as /S does.
    EXPECT_EQ(RunFscopecmd(t_, {"/c", older, newer}).code, 0);
}

// Each case needs its own cause: a missing older archive, a newer file that is no archive, two
// snapshots of unrelated folders, and a CSV in a folder that does not exist.
TEST_F(CompareCommand, FailuresGiveOneReasonAndLeaveNoFile) {
    t_.File("other/x.txt", 1);
    ASSERT_EQ(RunFscopecmd(t_, {"/S", t_.Path("other"), t_.Path("other.mxf")}).code, 0);
    WriteFileAtomically(t_.Path("kept.csv"), "before");
    t_.File("not-an-archive.mxf", 100);
    struct Case {
        std::vector<std::string> args;
        std::string reasonHolds;
    };
    const std::string older = t_.Path("older.mxf"), newer = t_.Path("newer.mxf");
    const Case cases[] = {
        {{"/C", t_.Path("missing.mxf"), newer}, "missing.mxf"},
        {{"/C", older, t_.Path("not-an-archive.mxf")}, "not-an-archive.mxf"},
        {{"/C", older, t_.Path("other.mxf"), t_.Path("kept.csv")}, "neither inside the other"},
        {{"/C", older, newer, t_.Path("nofolder/c.csv")}, "nofolder"},
    };
    for (const Case& c : cases) {
        const test::TChildRun r = RunFscopecmd(t_, c.args);
        EXPECT_EQ(r.code, 1) << c.reasonHolds;
        EXPECT_EQ(r.out, "");
        // The reason is exactly one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("fscopecmd: ")) << r.err;
        EXPECT_NE(r.err.find(c.reasonHolds), std::string::npos) << r.err;
    }
    // The unrelated-folders case named kept.csv as its output, and its contents are unchanged.
    EXPECT_EQ(ReadWholeFile(t_.Path("kept.csv")), "before");
    // The missing folder was not created on the way.
    EXPECT_EQ(access(t_.Path("nofolder").c_str(), F_OK), -1);
}

// The CSV file stops at a limit (1 GiB unless --csv-limit says otherwise): a document that would
// pass it is not written, nor is a file there before replaced, and the reason names the option.
TEST_F(CompareCommand, ChangesFileBeyondTheLimitIsRefused) {
    // Adds 2000 files of 0 to 1999 bytes in a folder that older.mxf lacks, so every one of them
    // becomes a row.
    for (int i = 0; i < 2000; ++i) t_.File("src/many/file-" + std::to_string(i), i);
    Snapshot("many.mxf");
    const std::string csv = t_.Path("changes.csv");
    auto compare = [&](std::vector<std::string> options) {
        std::vector<std::string> args{"/C", t_.Path("older.mxf"), t_.Path("many.mxf"), csv};
        // Options go right after "/C", before the archives.
        args.insert(args.begin() + 1, options.begin(), options.end());
        return RunFscopecmd(t_, args);
    };
    ASSERT_EQ(compare({}).code, 0);
    const std::string whole = ReadWholeFile(csv);
    // The full document is over 128 KiB, so it is written in more than one piece.
    ASSERT_GT(whole.size(), 2 * 64 * 1024u) << "written in several pieces";

    WriteFileAtomically(csv, "before");
    // One byte under the full size, and 64K, both refuse the write.
    for (const std::string& limit : {std::to_string(whole.size() - 1), std::string("64K")}) {
        const test::TChildRun r = compare({"--csv-limit=" + limit});
        EXPECT_EQ(r.code, 1) << limit;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("fscopecmd: \"" + csv + "\" would be larger than ")) << r.err;
        EXPECT_NE(r.err.find("--csv-limit=SIZE"), std::string::npos) << r.err;
        EXPECT_EQ(ReadWholeFile(csv), "before");
    }
    std::set<std::string> names;
    // Only the fixture's own entries may remain, including the stdout and stderr files the child
    // runs leave there.
    for (const auto& entry : std::filesystem::directory_iterator(t_.Root()))
        names.insert(entry.path().filename().string());
    const std::set<std::string> expected = {"src",         "older.mxf", "newer.mxf", "many.mxf",
                                            "changes.csv", "stdout",    "stderr"};
    EXPECT_EQ(names, expected) << "no temporary file left behind";

    // A limit equal to the document's size is still allowed, so the limit includes its own value.
    const test::TChildRun exact = compare({"--csv-limit=" + std::to_string(whole.size())});
    EXPECT_EQ(exact.code, 0) << exact.err;
    EXPECT_EQ(ReadWholeFile(csv), whole);
}

// Under a process data limit a load that would pass it fails early with the reason naming the
// limit, and exit 1, instead of being refused memory midway or killed.
TEST_F(CompareCommand, ALoadBeyondTheDataLimitFailsWithTheReason) {
    std::string lines;
    // A million entries make the loaded tree far larger than the archive itself.
    for (int i = 0; i < 1000000; ++i) lines += "<File Name=\"f" + std::to_string(i) + "\"/>\n";
    const std::string big = t_.Path("big.mxf");
    int err = 0;
    zip_t* z = zip_open(big.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // The document holds the Drive and CustScan elements followed by the file lines.
    const std::string doc = "<Root>\n<Drive>" + t_.Path("src") +
                            "</Drive>\n<CustScan>0</CustScan>\n" + lines + "</Root>\n";
    // With freep 0, libzip does not free the buffer, so doc has to outlive zip_close, which it
    // does here.
    ASSERT_GE(zip_file_add(z, "big.xml", zip_source_buffer(z, doc.data(), doc.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);

    // The tree needs some 60 MB, more than the limit leaves.
    const test::TChildRun r = RunFscopecmd(t_, {"/C", t_.Path("older.mxf"), big}, 64u << 20);
    // The run is refused with exit 1 rather than crashing.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Not enough memory to load the disk report: it needs about"),
              std::string::npos)
        << r.err;
    // The reason names the limit that was hit.
    EXPECT_NE(r.err.find("(RLIMIT_DATA)"), std::string::npos) << r.err;
}
