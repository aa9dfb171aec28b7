// fscopecmd /H, /HI, /HG and /HP run as a child: what they record into an SQLite store (read
// back through the library), what /HG prints, exit codes and reasons.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "history/SqliteStore.h"

using namespace fscope;
using test::RunFscopecmd;

namespace {

// Seconds in one day.
constexpr int64_t kDay = 86400;

// The tree starts with 1000 + 10 = 1010 bytes.
class HistoryCommand : public ::testing::Test {
protected:
    void SetUp() override {
        t_.File("src/a/one.bin", 1000);
        t_.File("src/b/two.bin", 10);
    }
    test::TChildRun Run(std::vector<std::string> args) { return RunFscopecmd(t_, args); }
    // An archive of the tree as it is now, written `daysAgo` days before now.
    std::string Archive(const std::string& name, int64_t daysAgo) {
        const std::string path = t_.Path(name);
        EXPECT_EQ(Run({"/S", t_.Path("src"), path}).code, 0);
        // The archive's modification time is set back by the given days; the import takes the
        // snapshot time from it, as the first snapshot's check shows.
        const time_t when = std::time(nullptr) - daysAgo * kDay;
        const struct utimbuf times = {when, when};
        EXPECT_EQ(utime(path.c_str(), &times), 0);
        return path;
    }
    // Each call opens the store afresh; an empty host returns the snapshots of every host.
    std::vector<TSnapshotInfo> Snapshots(const std::string& host = {}) {
        return OpenSqliteStore(store_)->Snapshots(host);
    }

    test::TempTree t_;
    // The store path is built from t_, so t_ has to be declared before it.
    std::string store_ = t_.Path("history.db");
};

// The tree is 1010 bytes at the 40-day archive, 6310 at the 2-day one after adding 5000 and 300,
// and 6320 at the scan once two.bin goes from 10 to 20.
TEST_F(HistoryCommand, RecordsScansAndArchivesAndPrintsAFoldersHistory) {
    const std::string older = Archive("older.mxf", 40);
    t_.File("src/a/grown.bin", 5000);
    t_.File("src/c/new.bin", 300);
    const std::string newer = Archive("newer.mxf", 2);
    const test::TChildRun imported = Run({"/HI", older, newer, store_});
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out + imported.err, "");
    // The same archives again add nothing.
    EXPECT_EQ(Run({"/HI", newer, store_}).code, 0);
    t_.File("src/b/two.bin", 20);
    const test::TChildRun scanned = Run({"/H", t_.Path("src"), store_});
    EXPECT_EQ(scanned.code, 0) << scanned.err;
    EXPECT_EQ(scanned.out + scanned.err, "");
    // The same folder recorded under another host name.
    EXPECT_EQ(Run({"/H", "--host=elsewhere", t_.Path("src"), store_}).code, 0);

    const std::vector<TSnapshotInfo> snapshots = Snapshots();
    // Both archives, the scan and the other host's scan; the first three are in the order they
    // were taken.
    ASSERT_EQ(snapshots.size(), 4u);
    const std::string root = t_.Path("src/");
    for (const TSnapshotInfo& s : snapshots) {
        EXPECT_EQ(s.root, root);
        EXPECT_EQ(s.version, FSCOPE_VERSION);
    }
    EXPECT_EQ(snapshots[0].time, [&] {
        struct stat st {};
        stat(older.c_str(), &st);
        return static_cast<int64_t>(st.st_mtime);
    }());
    EXPECT_EQ(snapshots[0].totals.size, 1010);
    EXPECT_EQ(snapshots[1].totals.size, 6310);
    EXPECT_EQ(snapshots[2].totals.size, 6320);
    EXPECT_EQ(Snapshots("elsewhere").size(), 1u);

    const test::TChildRun shown = Run({"/HG", t_.Path("src"), store_});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const std::string& out = shown.out;
    // rfind at position 0 returning 0 means the output starts with this text.
    EXPECT_EQ(out.rfind("Folder\t" + root + "\nHost\t", 0), 0u) << out;
    // Three times of this host, their sizes; then, over the last 30 days (from the archive 40
    // days back: the newest at least 30 days old), the folders that grew most.
    const size_t table = out.find("Time\tSize\tOn disk\tFiles\tFolders\n");
    ASSERT_NE(table, std::string::npos) << out;
    std::vector<std::string> sizes;
    // The loop starts on the first row after the heading and stops at the empty line that ends the
    // table.
    for (size_t line = out.find('\n', table) + 1; out[line] != '\n';
         line = out.find('\n', line) + 1) {
        const size_t tab = out.find('\t', line);
        // Takes the second tab-separated field, Size.
        sizes.push_back(out.substr(tab + 1, out.find('\t', tab + 1) - tab - 1));
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"1010", "6310", "6320"}));
    // Growth since the 40-day archive: a went from 1000 to 6000 with grown.bin, c appeared with
    // 300, and b went from 10 to 20. Rows are ordered by how much they grew.
    const std::string growth = "Path\tThen\tNow\tChange\n" + root + "a/\t1000\t6000\t+5000\n" +
                               root + "c/\t0\t300\t+300\n" + root + "b/\t10\t20\t+10\n";
    EXPECT_NE(out.find("\nGrew most\t"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with(growth)) << out;
}

TEST_F(HistoryCommand, ThinsOldSnapshotsByThePlanGiven) {
    std::vector<std::string> args{"/HI"};
    // Two a day for a week a month back, and a week ago: one per week stays of the first.
    for (int day : {40, 39, 38, 37, 36, 35, 34, 7}) {
        args.push_back(Archive("d" + std::to_string(day) + ".mxf", day));
        args.push_back(Archive("d" + std::to_string(day) + "b.mxf", day));
        struct stat st {};
        stat(args.back().c_str(), &st);
        // The second archive of each day is moved an hour later so the two times differ.
        const struct utimbuf later = {st.st_mtime + 3600, st.st_mtime + 3600};
        utime(args.back().c_str(), &later);
    }
    args.push_back(store_);
    ASSERT_EQ(Run(args).code, 0);
    const std::vector<TSnapshotInfo> before = Snapshots();
    ASSERT_EQ(before.size(), 16u);
    // The plan is the pair "14,365" of days.
    const test::TChildRun thinned = Run({"/HP", "14,365", store_});
    EXPECT_EQ(thinned.code, 0) << thinned.err;
    EXPECT_EQ(thinned.out + thinned.err, "");
    const std::vector<TSnapshotInfo> left = Snapshots();
    // Days 40 to 34 span one or two weeks (the oldest of each stays), day 7 keeps both.
    EXPECT_GE(left.size(), 3u);
    EXPECT_LE(left.size(), 4u);
    ASSERT_FALSE(left.empty());
    // The oldest snapshot survives, and so do both day-7 snapshots, which are the last two.
    EXPECT_EQ(left.front().time, before.front().time);
    EXPECT_EQ(left.back().time, before.back().time);
    EXPECT_EQ(left[left.size() - 2].time, before[before.size() - 2].time);
}

TEST_F(HistoryCommand, WrongArgumentsShowTheUsageText) {
    // The cases are: missing arguments, a plan with its numbers in falling order, a plan that is
    // not a number, a plan with one number, an empty host, one argument too many for /HG, and an
    // /HI run given no existing archive.
    const std::vector<std::vector<std::string>> cases = {
        {"/H"},
        {"/HG"},
        {"/HI"},
        {"/HP", "365,14"},
        {"/HP", "x"},
        {"/HP", "14"},
        {"/H", "--host=", "/tmp"},
        {"/HG", "a", "b", "c"},
        {"/HI", t_.Path("none.mxf"), t_.Path("typo.mxf")},
    };
    for (const auto& args : cases) {
        const test::TChildRun r = Run(args);
        // The switch and last argument are printed to tell the cases apart.
        EXPECT_EQ(r.code, 2) << args[0] << " " << args.back();
        EXPECT_NE(r.out.find("SYNTAX:"), std::string::npos) << args.back();
    }
}

TEST_F(HistoryCommand, FailuresNameTheirCauseAndRecordNothingWrong) {
    struct TCase {
        std::vector<std::string> args;
        std::string reason;  // a part of the one line on standard error
    };
    // One readable archive, for the import beside the damaged file.
    const std::string archive = Archive("one.mxf", 1);
    t_.File("damaged.mxf", 100);
    const TCase cases[] = {
        {{"/HG", t_.Path("src"), store_}, "recorded \"" + t_.Path("src/") + "\""},
        {{"/H", t_.Path("missing"), store_}, "Nothing to record"},
        {{"/H", t_.Path("src"), t_.Path("no/such/folder/h.db")}, "no/such/folder/h.db"},
        {{"/H", t_.Path("src"), "host=/nonexistent dbname=h password=s3cret"}, "password=****"},
        {{"/HI", t_.Path("damaged.mxf"), archive, store_}, "\"" + t_.Path("damaged.mxf") + "\""},
    };
    for (const TCase& c : cases) {
        const test::TChildRun r = Run(c.args);
        EXPECT_EQ(r.code, 1) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // The password may not appear anywhere in the reason.
        EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The readable archive beside the damaged one was recorded.
    ASSERT_EQ(Snapshots().size(), 1u);
}

TEST_F(HistoryCommand, WithoutAStoreRecordsIntoTheDefaultFile) {
    const std::string data = t_.Path("data");
    // The default store goes under XDG_DATA_HOME, so the variable is pointed into the temporary
    // tree for the child run.
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    const test::TChildRun r = Run({"/H", t_.Path("src")});
    // Removed straight away so later tests in this process do not see it.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.code, 0) << r.err;
    // The default store file is Folioscope/history.db under the data folder.
    EXPECT_EQ(OpenSqliteStore(data + "/Folioscope/history.db")->Snapshots().size(), 1u);
}

}  // namespace
