// The ncdu export beside the real ncdu and du (Debian's packages): ncdu's exports of a tree of
// awkward entries load with the totals du gives, ncdu loads ours with the same totals, and
// fscopecmd /N and /C take either format. ncdu and du run as an unprivileged user, for whom one
// folder of the tree is unreadable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "NcduTestSupport.h"
#include "cmdline/ChildRun.h"
#include "common/RunAsNobody.h"
#include "engine/ReportArchive.h"
#include "ncdu/NcduWriter.h"
#include "ncdu/ReportFile.h"
#include "platform/AtomicFile.h"
#include "platform/DirEntry.h"
#include "support/TempTree.h"

using namespace fscope;
using namespace fscope::test;

namespace {

bool HaveNcdu() { return std::system("ncdu --version >/dev/null 2>&1") == 0; }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs `command` through the shell as the unprivileged user; its standard output, which must
// not be empty (du's exit code tells of the unreadable folder, so it is not asked).
std::string RunAsNobodyForOutput(const std::string& command, const std::string& outFolder) {
    const std::string out = outFolder + "nobody-output", err = out + ".err";
    const int code = RunAsNobody([&] {
        const std::string line = command + " >" + Quoted(out) + " 2>" + Quoted(err);
        return std::system(line.c_str()) == -1 ? 1 : 0;
    });
    EXPECT_EQ(code, 0) << command;
    std::string output = ReadWholeFile(out);
    EXPECT_FALSE(output.empty()) << command << ": " << ReadWholeFile(err);
    return output;
}

// Totals of an export's text as ncdu counts them, read without our reader: every "asize" and
// "dsize" (one entry per line, as ncdu writes them), a shared file's inode once.
TTotals ExportTextTotals(const std::string& text) {
    static const std::regex size(",\"asize\":([0-9]+)"), disk(",\"dsize\":([0-9]+)"),
        inode(",\"ino\":([0-9]+).*\"hlnkc\":true");
    TTotals totals;
    std::set<std::string> inodes;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        std::smatch m;
        if (std::regex_search(line, m, inode) && !inodes.insert(m[1]).second) continue;
        if (std::regex_search(line, m, size)) totals.size += std::stod(m[1]);
        if (std::regex_search(line, m, disk)) totals.alloc += std::stod(m[1]);
    }
    return totals;
}

class NcduPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveNcdu()) GTEST_SKIP() << "ncdu is not installed (Debian package ncdu)";
        chmod(tree_.Root().c_str(), 0755);
        chmod(out_.Root().c_str(), 0777);
        root_ = tree_.Folder("t");
        tree_.File("t/a.txt", 6);
        tree_.File("t/big", 100000);
        tree_.File("t/sub/b", 5000);
        ASSERT_EQ(link(tree_.Path("t/sub/b").c_str(), tree_.Path("t/hl").c_str()), 0);
        tree_.Link("t/link", "a.txt");
        tree_.File("t/bad\xff\xfename", 3);
        tree_.File("t/new\nline", 10);
        tree_.File("t/q\"uote\\back", 7);
        tree_.File("t/excl/f", 100);
        tree_.File("t/unr/secret", 2);
        chmod(tree_.Path("t/unr").c_str(), 0700);
        for (const char* folder : {"t", "t/sub", "t/unr"}) {
            struct stat st;
            lstat(tree_.Path(folder).c_str(), &st);
            folderOwn_.size += static_cast<double>(st.st_size);
        }
    }

    // du's totals of the tree as the unprivileged user sees it, without "excl"; the size less
    // the folders' own lengths, which a report does not hold (its folders' own blocks it holds).
    TTotals DuTotals() {
        const std::string du = "du -s -B1 --exclude=excl " + Quoted(root_);
        const TTotals all{std::stod(RunAsNobodyForOutput(du + " --apparent-size", out_.Root())),
                          std::stod(RunAsNobodyForOutput(du, out_.Root()))};
        return {all.size - folderOwn_.size, all.alloc};
    }

    // ncdu's export of the tree as the unprivileged user, with "excl" excluded.
    std::string NcduExport() {
        return RunAsNobodyForOutput("ncdu --ignore-config -e -o - --exclude excl " + Quoted(root_),
                                    out_.Root());
    }

    TempTree tree_, out_;
    std::string root_;
    TTotals folderOwn_;
};

TEST_F(NcduPeer, NcduExportsLoadWithTheTotalsDuGives) {
    const std::string text = NcduExport();
    const TTotals du = DuTotals();
    const std::pair<const char*, std::string> files[] = {
        {"plain.json", text}, {"zipped.json.gz", Gzipped(text)}, {"zstd.json.zst", Zstded(text)}};
    for (const auto& [name, bytes] : files) {
        WriteFileAtomically(out_.Path(name), bytes);
        TFolioscope report;
        ASSERT_TRUE(LoadReportFile(report, out_.Path(name))) << name;
        EXPECT_EQ(report.FRootPath, root_);
        EXPECT_EQ(ReportTotals(report), du) << name;
        EXPECT_NE(EntriesText(report).find(root_ + "bad\xff\xfename F 3 "), std::string::npos);
        EXPECT_NE(EntriesText(report).find(root_ + "new\nline F 10 "), std::string::npos);
        EXPECT_NE(EntriesText(report).find(root_ + "q\"uote\\back F 7 "), std::string::npos);
        const std::string marks = EntriesText(report);
        EXPECT_NE(marks.find(root_ + "unr/ D 0 0 mark 0"), std::string::npos) << marks;
        EXPECT_NE(marks.find(root_ + "excl F 0 0 mark 1"), std::string::npos) << marks;
        EXPECT_EQ(marks.find("secret"), std::string::npos);
    }
}

// ncdu's marks (the excluded entry, the unreadable folder) are kept in a disk report archive
// and written back into an export from it, which ncdu reads with the same marks.
TEST_F(NcduPeer, MarksSurviveAnArchiveAndGoBackIntoAnExport) {
    WriteFileAtomically(out_.Path("theirs.json"), NcduExport());
    TFolioscope theirs, archived;
    ASSERT_TRUE(LoadReportFile(theirs, out_.Path("theirs.json")));
    ASSERT_EQ(theirs.Marks().size(), 2u);
    SaveReportArchive(theirs, out_.Path("kept.mxf"));
    ASSERT_TRUE(LoadReportFile(archived, out_.Path("kept.mxf")));
    EXPECT_EQ(EntriesText(archived), EntriesText(theirs));

    ASSERT_EQ(RunFscopecmd(out_, {"/N", out_.Path("kept.mxf"), out_.Path("back.json")}).code, 0);
    const std::string back = ReadWholeFile(out_.Path("back.json"));
    EXPECT_NE(back.find("\"excluded\":\"pattern\""), std::string::npos) << back;
    EXPECT_NE(back.find("\"read_error\":true"), std::string::npos) << back;
    const std::string again = RunAsNobodyForOutput(
        "ncdu --ignore-config -f " + Quoted(out_.Path("back.json")) + " -o -", out_.Root());
    WriteFileAtomically(out_.Path("again.json"), again);
    TFolioscope throughNcdu;
    ASSERT_TRUE(LoadReportFile(throughNcdu, out_.Path("again.json")));
    EXPECT_EQ(EntriesText(throughNcdu), EntriesText(theirs));
}

TEST_F(NcduPeer, NcduLoadsOurExportWithTheSameTotals) {
    WriteFileAtomically(out_.Path("theirs.json"), NcduExport());
    TFolioscope report;
    LoadReportFile(report, out_.Path("theirs.json"));
    // Ours, from the loaded report (plain and gzip) and from fscopecmd's own scan of the tree.
    SaveNcduFile(report, out_.Path("ours.json"));
    SaveNcduFile(report, out_.Path("ours.json.gz"));
    ASSERT_EQ(RunFscopecmd(out_, {"/N", root_, out_.Path("scan.json")}).code, 0);
    for (const char* name : {"ours.json", "ours.json.gz", "scan.json"}) {
        // ncdu 1.x reads a compressed export from a pipe, as its manual shows.
        const std::string again = RunAsNobodyForOutput(
            "gzip -dcf " + Quoted(out_.Path(name)) + " | ncdu --ignore-config -f - -o -",
            out_.Root());
        TFolioscope mine, theirs;
        LoadReportFile(mine, out_.Path(name));
        WriteFileAtomically(out_.Path("again.json"), again);
        LoadReportFile(theirs, out_.Path("again.json"));
        EXPECT_EQ(ExportTextTotals(again), ReportTotals(mine)) << name;
        // Every name and size comes back through ncdu.
        EXPECT_EQ(EntriesText(theirs), EntriesText(mine)) << name;
    }
    // Our scan (as root) reads the folder the unprivileged ncdu could not, and holds "excl".
    TFolioscope scanned;
    LoadReportFile(scanned, out_.Path("scan.json"));
    EXPECT_NE(EntriesText(scanned).find("unr/secret F 2 "), std::string::npos);
}

TEST_F(NcduPeer, CompareTakesArchivesAndExportsInAnyPairing) {
    const std::string theirs = out_.Path("theirs.json.gz");
    WriteFileAtomically(theirs, Gzipped(NcduExport()));
    const std::string ours = out_.Path("ours.json");
    ASSERT_EQ(RunFscopecmd(out_, {"/N", theirs, ours}).code, 0);
    const TChildRun same = RunFscopecmd(out_, {"/C", theirs, ours});
    ASSERT_EQ(same.code, 0) << same.err;
    EXPECT_NE(same.out.find("Size change\t0\n"), std::string::npos) << same.out;
    EXPECT_NE(same.out.find("New files\t0\n"), std::string::npos) << same.out;

    // fscopecmd's archive of the tree (read as root) beside ncdu's export (as nobody): the
    // unreadable folder's file is new, nothing else.
    const std::string archive = out_.Path("scan.mxf");
    ASSERT_EQ(RunFscopecmd(out_, {"/S", root_, archive}).code, 0);
    const TChildRun mixed = RunFscopecmd(out_, {"/C", theirs, archive});
    ASSERT_EQ(mixed.code, 0) << mixed.err;
    EXPECT_NE(mixed.out.find("New files\t2\n"), std::string::npos) << mixed.out;      // secret, f
    EXPECT_NE(mixed.out.find("Removed files\t1\n"), std::string::npos) << mixed.out;  // excl

    const TChildRun wrong = RunFscopecmd(out_, {"/N", root_, out_.Path("out.txt")});
    EXPECT_EQ(wrong.code, 2);
    WriteFileAtomically(out_.Path("junk"), "junk");
    const TChildRun junk = RunFscopecmd(out_, {"/C", out_.Path("junk"), ours});
    EXPECT_EQ(junk.code, 1);
    EXPECT_NE(junk.err.find("is neither a disk report archive (.mxf) nor an ncdu export"),
              std::string::npos)
        << junk.err;
}

}  // namespace
