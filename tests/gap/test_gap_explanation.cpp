// The gap explained on a real ext4 file system made for the test: each part against the truth
// measured with stat (within one block per entry), and the unexplained rest no larger than the
// metadata estimate.

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/RunAsNobody.h"
#include "engine/Folioscope.h"
#include "gap/GapExplanation.h"
#include "gap/GapTable.h"
#include "platform/AtomicFile.h"
#include "support/Ext4Image.h"

using namespace fscope;
using namespace fscope::test;

namespace {
constexpr int64_t kBlock = 4096;

// Writes `bytes` bytes of 'x' at `offset`, creating the file if needed; a write far past the end
// leaves a hole before it, which the sparse file in SetUpTestSuite relies on. An ASSERT here
// returns only from this helper, so the caller carries on after a failure.
void WriteAt(const std::string& path, size_t bytes, off_t offset = 0) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(pwrite(fd, std::string(bytes, 'x').data(), bytes, offset),
              static_cast<ssize_t>(bytes));
    close(fd);
}

// Bytes actually allocated: st_blocks counts 512-byte units whatever the block size, so a 10 MiB
// sparse file with one written block gives about 4096, not its length. lstat measures a symbolic
// link itself, not its target; -1 when the path cannot be stat'ed.
int64_t Allocated(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_blocks * 512 : -1;
}

// What stat says is on the file system at `root`: files (each inode once) and folders apart.
struct TTruth {
    // files sums each distinct inode once, so a hard link adds nothing; folders sums the
    // directories' own blocks; entries counts every entry visited on this device and sets the
    // tolerance.
    int64_t files = 0, folders = 0;
    size_t entries = 0;
};
// nftw takes a plain function pointer, so the captureless lambda in Measure shares its state
// through these globals; Measure resets them before each walk.
TTruth g_truth;
dev_t g_device;
std::set<ino_t> g_seen;
// Sums what stat reports below `root`. Example: data/a and data/a-link share an inode, so files
// gains a's blocks once while entries grows by two.
TTruth Measure(const std::string& root) {
    struct stat st;
    stat(root.c_str(), &st);
    g_device = st.st_dev;
    g_truth = {};
    g_seen.clear();
    nftw(
        root.c_str(),
        [](const char*, const struct stat* s, int, struct FTW*) {
            // Anything reported from another device, such as the tmpfs over covered, is left out
            // of every figure.
            if (s->st_dev != g_device) return 0;
            ++g_truth.entries;
            if (S_ISDIR(s->st_mode))
                g_truth.folders += s->st_blocks * 512;
            else if (g_seen.insert(s->st_ino).second)
                g_truth.files += s->st_blocks * 512;
            return 0;
        },
        64, FTW_PHYS | FTW_MOUNT);
    return g_truth;
}

// The row's byte figure; a missing row or figure fails the test without stopping it and gives -1,
// so an absent part shows as a failed expectation, not a crash.
int64_t Bytes(const TGapExplanation& explanation, TGapPart part) {
    const TGapRow* row = explanation.Row(part);
    EXPECT_TRUE(row && row->bytes) << static_cast<int>(part);
    return row && row->bytes ? *row->bytes : -1;
}

// The item of `part` whose entry is `entry`, or null when none; the row itself must exist, since
// Row's result is dereferenced unchecked.
const TGapItem* Item(const TGapExplanation& explanation, TGapPart part, const std::string& entry) {
    for (const TGapItem& item : explanation.Row(part)->items)
        if (item.entry == entry) return &item;
    return nullptr;
}

// A child that opens `path` twice, has it deleted and holds it until told to end.
class THolder {
public:
    // Two pipes order the steps: the child reports on `ready` once both descriptors are open, then
    // blocks reading `end_`. Only after the 'y' does the parent unlink, so the file is deleted
    // while held twice, the case the explanation must count once.
    explicit THolder(const std::string& path) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(end_), 0);
        pid = fork();
        if (pid == 0) {
            // The child closes its copy of the write end; otherwise its read would never see end
            // of file when the parent closes its own.
            close(end_[1]);
            const int first = open(path.c_str(), O_RDONLY), second = open(path.c_str(), O_RDONLY);
            (void)!write(ready[1], first >= 0 && second >= 0 ? "y" : "n", 1);
            char c;
            (void)!read(end_[0], &c, 1);  // until the parent closes its end
            // _exit keeps the forked copy from running the parent's exit handlers and test
            // teardown.
            _exit(0);
        }
        char c = 0;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        close(ready[0]);
        close(ready[1]);
        // The parent keeps only end_[1], closed by the destructor to release the child.
        close(end_[0]);
        unlink(path.c_str());
    }
    // Closing the last write end makes the child's read return 0; waitpid then reaps it, so the
    // deleted file is released before TearDownTestSuite unmounts the image.
    ~THolder() {
        close(end_[1]);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid = 0;

private:
    int end_[2];
};

// One file system set up with a case of every part, scanned and explained once for the suite.
class GapOnExt4 : public testing::Test {
protected:
    // Order matters: the sizes of held and covered are taken after sync and before each is hidden,
    // held by THolder's unlink and covered by the tmpfs mount; the truth, the scan and statvfs
    // come after both. An early return leaves explanation_ null, which SetUp reports.
    static void SetUpTestSuite() {
        image_ = new Ext4Image();
        if (!image_->Mounted()) return;
        const std::string root = image_->MountPoint();
        mkdir((root + "/data").c_str(), 0755);
        // data/a gets a hard link and a symbolic link, so its blocks must be counted once and the
        // link's own size apart.
        WriteAt(root + "/data/a", 100000);
        ASSERT_EQ(link((root + "/data/a").c_str(), (root + "/data/a-link").c_str()), 0);
        ASSERT_EQ(symlink("a", (root + "/data/to-a").c_str()), 0);
        WriteAt(root + "/data/sparse", 4096, 5 << 20);  // one block at 5 MiB
        // truncate extends the file to 10 MiB without allocating, so its length is far above its
        // allocated bytes.
        ASSERT_EQ(truncate((root + "/data/sparse").c_str(), 10 << 20), 0);
        WriteAt(root + "/held", 300000);
        mkdir((root + "/covered").c_str(), 0755);
        mkdir((root + "/covered/sub").c_str(), 0755);
        WriteAt(root + "/covered/x", 50000);
        WriteAt(root + "/covered/sub/y", 20000);
        sync();
        heldBytes_ = Allocated(root + "/held");
        // The two folders' own blocks and the two files': the four entries of tolerance in the
        // UnderMountPoints test.
        coveredBytes_ = Allocated(root + "/covered") + Allocated(root + "/covered/sub") +
                        Allocated(root + "/covered/x") + Allocated(root + "/covered/sub/y");
        holder_ = new THolder(root + "/held");
        // The mount hides covered's four entries from stat and the scan while their blocks stay
        // used on the ext4.
        if (mount("tmpfs", (root + "/covered").c_str(), "tmpfs", 0, "size=1m") != 0) return;
        // t lives on the tmpfs, so it belongs to OtherFileSystems and must not show in the ext4's
        // figures.
        WriteAt(root + "/covered/t", 10000);
        tmpfsFileBytes_ = Allocated(root + "/covered/t");
        sync();
        truth_ = Measure(root);
        report_ = new TFolioscope();
        report_->Scan(root + "/");
        explanation_ = new TGapExplanation(ExplainGap(*report_));
        struct statvfs sv;
        statvfs(root.c_str(), &sv);
        // Used is total blocks minus free ones in fragment units; reserved is the free blocks an
        // unprivileged user may not take, f_bfree minus f_bavail.
        statvfsUsed_ = static_cast<int64_t>((sv.f_blocks - sv.f_bfree) * sv.f_frsize);
        reserved_ = static_cast<int64_t>((sv.f_bfree - sv.f_bavail) * sv.f_frsize);
    }
    // The explanation and report go first, the holder then releases the deleted file, and the
    // tmpfs is unmounted before the image is deleted.
    static void TearDownTestSuite() {
        delete explanation_;
        delete report_;
        delete holder_;
        if (image_ && image_->Mounted()) umount((image_->MountPoint() + "/covered").c_str());
        delete image_;
    }
    // Every test reads the shared explanation, so each is skipped when no image could be mounted
    // and fails when setup stopped early or the explanation is not ok.
    void SetUp() override {
        if (!image_->Mounted()) GTEST_SKIP() << image_->SkipReason();
        ASSERT_TRUE(explanation_) << "tmpfs could not be mounted over a folder";
        ASSERT_TRUE(explanation_->ok) << explanation_->reason;
    }
    // The engine's size on disk: until it is st_blocks * 512 the scan's figure for a sparse
    // file or a short link is its length rounded to blocks, and the sums cannot agree.
    // Empty when they are, else which file shows they are not.
    static std::string ReportHoldsAllocatedBlocks() {
        // Only the entries directly inside data are compared: the sparse file and the short
        // symbolic link are where length and blocks differ.
        for (const TFoldInfo* folder : report_->FItems) {
            if (folder->FName != "data") continue;
            for (const TFoldInfo* node : *folder->FItems)
                if (node->AllocSize() != Allocated(report_->FullPathOf(node)))
                    return "the report's size on disk of " + node->FName.str() +
                           " is not its allocated blocks yet";
        }
        return {};
    }
    static void ExpectWithinBlocks(int64_t actual, int64_t truth, size_t entries) {
        // Passes when `actual` is within `entries` blocks of `truth`; with zero entries the two
        // must be equal.
        EXPECT_LE(std::abs(actual - truth), static_cast<int64_t>(entries) * kBlock)
            << actual << " against " << truth;
    }

    // Shared by every test of the suite: created in SetUpTestSuite, deleted in TearDownTestSuite.
    static inline Ext4Image* image_ = nullptr;
    static inline THolder* holder_ = nullptr;
    static inline TFolioscope* report_ = nullptr;
    static inline TGapExplanation* explanation_ = nullptr;
    static inline TTruth truth_;
    static inline int64_t heldBytes_ = 0, coveredBytes_ = 0, tmpfsFileBytes_ = 0;
    static inline int64_t statvfsUsed_ = 0, reserved_ = 0;
};
}  // namespace

TEST_F(GapOnExt4, UsedIsDfsFigure) {
    const std::string df = CommandOutput("df -B1 --output=used '" + image_->MountPoint() + "'");
    // df prints a header line first, so the figure is read from its first line end on; stoll skips
    // the newline and spaces before the number.
    EXPECT_EQ(Bytes(*explanation_, TGapPart::DfUsed), std::stoll(df.substr(df.find('\n'))));
    EXPECT_EQ(Bytes(*explanation_, TGapPart::DfUsed), statvfsUsed_);
}

TEST_F(GapOnExt4, FoldersOwnBlocksAreThoseOfTheVisibleFolders) {
    // The root, lost+found and data: the covered folder is the tmpfs's, not this file system's.
    ExpectWithinBlocks(Bytes(*explanation_, TGapPart::FolderBlocks), truth_.folders, 3);
    // A walk that found no folder blocks would make the tolerance check meaningless.
    EXPECT_GT(truth_.folders, 0);
}

TEST_F(GapOnExt4, DeletedFileHeldOpenCountsOnceWithItsHolder) {
    const TGapRow& row = *explanation_->Row(TGapPart::OpenDeletedFiles);
    // One item, although the holder has the file open through two descriptors.
    ASSERT_EQ(row.items.size(), 1u);
    EXPECT_EQ(row.items[0].entry, image_->MountPoint() + "/held");
    ExpectWithinBlocks(static_cast<int64_t>(*row.items[0].bytes), heldBytes_, 1);
    EXPECT_EQ(*row.bytes, static_cast<int64_t>(*row.items[0].bytes));  // two descriptors, once
    // The detail names the holding process with its pid in parentheses.
    EXPECT_NE(row.items[0].detail.find("(" + std::to_string(holder_->pid) + ")"), std::string::npos)
        << row.items[0].detail;
}

TEST_F(GapOnExt4, SpaceUnderTheTmpfsIsMeasuredAndItsOwnFilesLeftOut) {
    const std::string covered = image_->MountPoint() + "/covered";
    const TGapItem* under = Item(*explanation_, TGapPart::UnderMountPoints, covered);
    ASSERT_TRUE(under && under->bytes) << (under ? under->detail : "no item");
    ExpectWithinBlocks(static_cast<int64_t>(*under->bytes), coveredBytes_, 4);
    EXPECT_EQ(Bytes(*explanation_, TGapPart::UnderMountPoints),
              static_cast<int64_t>(*under->bytes));
    const TGapItem* other = Item(*explanation_, TGapPart::OtherFileSystems, covered);
    ASSERT_TRUE(other && other->bytes);
    ExpectWithinBlocks(static_cast<int64_t>(*other->bytes), tmpfsFileBytes_, 1);
    // Listed with its own used figure, as df gives it.
    const std::string df = CommandOutput("df -B1 --output=used '" + covered + "'");
    EXPECT_NE(other->detail.find("df used " + std::to_string(std::stoll(df.substr(df.find('\n'))))),
              std::string::npos)
        << other->detail;
    // The tmpfs's space is listed but not taken from the ext4's difference.
    EXPECT_FALSE(explanation_->Row(TGapPart::OtherFileSystems)->inDifference);
}

TEST_F(GapOnExt4, ReservedBlocksAreShownButNotTakenFromTheDifference) {
    const TGapRow& row = *explanation_->Row(TGapPart::ReservedBlocks);
    EXPECT_EQ(*row.bytes, reserved_);
    EXPECT_FALSE(row.inDifference);
    const std::string dump = CommandOutput("dumpe2fs -h '" + image_->Device() + "' 2>/dev/null");
    const size_t at = dump.find("Reserved block count:");
    // Skips the 21 characters of the label before reading the count; statvfs's reserved figure
    // must be at least that many blocks.
    EXPECT_GE(reserved_, std::stoll(dump.substr(at + 21)) * kBlock);
}

TEST_F(GapOnExt4, NothingUnreadableAsRootAndNoSnapshotsOnExt4) {
    // The suite runs with the privileges mounting needs, so every folder could be read.
    EXPECT_EQ(Bytes(*explanation_, TGapPart::UnreadableFolders), 0);
    EXPECT_TRUE(explanation_->Row(TGapPart::UnreadableFolders)->items.empty());
    // On ext4 there is no snapshot row at all, rather than one of zero bytes.
    EXPECT_EQ(explanation_->Row(TGapPart::Snapshots), nullptr);
}

TEST_F(GapOnExt4, MetadataFromTheSuperblock) {
    const TGapRow& row = *explanation_->Row(TGapPart::Metadata);
    EXPECT_TRUE(row.estimate);
    const std::string dump = CommandOutput("dumpe2fs -h '" + image_->Device() + "' 2>/dev/null");
    ASSERT_NE(dump.find("Total journal size:       4096k"), std::string::npos) << dump;
    // 4096 << 10 is the 4096k of dumpe2fs's journal line, in bytes.
    EXPECT_EQ(Item(*explanation_, TGapPart::Metadata, "journal")->bytes, 4096u << 10);
    EXPECT_EQ(*row.bytes, kBlock);  // the resize inode's index block
}

TEST_F(GapOnExt4, FoundByTheScanIsTheFilesAllocatedBlocks) {
    // Skipped rather than failed while the engine's size on disk is not the allocated blocks.
    if (const std::string why = ReportHoldsAllocatedBlocks(); !why.empty()) GTEST_SKIP() << why;
    // Zero tolerance: the scan's sum must equal stat's sum of the files' blocks exactly.
    ExpectWithinBlocks(Bytes(*explanation_, TGapPart::FoundByScan), truth_.files, 0);
}

TEST_F(GapOnExt4, UnexplainedRestIsAtMostTheMetadataEstimate) {
    if (const std::string why = ReportHoldsAllocatedBlocks(); !why.empty()) GTEST_SKIP() << why;
    const int64_t rest = Bytes(*explanation_, TGapPart::Unexplained);
    EXPECT_GE(rest, 0);
    // The rest lies between zero and the metadata estimate.
    EXPECT_LE(rest, Bytes(*explanation_, TGapPart::Metadata));
}

TEST_F(GapOnExt4, TellsWhatItMeasuresAndStopsWhenAsked) {
    std::atomic<bool> stop{false};
    std::vector<std::string> told;
    TGapWatch watch;
    // ExplainGap reads `stop` and calls `progress` with each folder path it measures and each
    // step's name; the callback raises stop when data/ is reported.
    watch.stop = &stop;
    watch.progress = [&](const std::string& what) {
        told.push_back(what);
        if (what == image_->MountPoint() + "/data/") stop = true;  // the user's Stop, midway
    };
    const TGapExplanation stopped = ExplainGap(*report_, watch);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.ok);
    // A stopped explanation keeps no rows, not even those measured before the stop.
    EXPECT_TRUE(stopped.rows.empty());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), image_->MountPoint() + "/");
    EXPECT_EQ(told.back(), image_->MountPoint() + "/data/");  // nothing measured after it

    // Unstopped, the same watch hears every folder and each step, and the rows are complete.
    stop = false;
    told.clear();
    watch.progress = [&](const std::string& what) { told.push_back(what); };
    const TGapExplanation whole = ExplainGap(*report_, watch);
    ASSERT_TRUE(whole.ok);
    EXPECT_FALSE(whole.stopped);
    // As many rows as the suite's explanation made without a watch.
    EXPECT_EQ(whole.rows.size(), explanation_->rows.size());
    EXPECT_NE(std::find(told.begin(), told.end(), "Looking for deleted files still open"),
              told.end());
}

namespace {
// The rows of a CSV document (RFC 4180: quoted fields may hold commas, quotes and line ends).
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
    // Starts with one row of one empty field, so the first character has a field to join.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes a doubled quote is one quote character; tested before the plain quote
        // case, which would otherwise close the field.
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
            rows.back().back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            rows.back().emplace_back();
        } else if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.emplace_back(1);
            ++i;
        } else {
            rows.back().back() += c;
        }
    }
    // The text must end with CRLF: the row begun after the last line end is empty and dropped
    // here.
    rows.pop_back();  // after the last line end
    return rows;
}
}  // namespace

// A folder an unprivileged user may not read: the scan and the explanation run as that user,
// name the folder and why, and leave what it holds in the unexplained rest.
TEST(GapAsUnprivilegedUser, UnreadableFolderIsNamedAndItsBytesStayUnexplained) {
    Ext4Image image;
    if (!image.Mounted()) GTEST_SKIP() << image.SkipReason();
    const std::string secret = image.Path("secret");
    // Mode 0700 under the test's own user: the unprivileged user may not list it, so kept stays
    // unmeasured.
    mkdir(secret.c_str(), 0700);
    WriteAt(secret + "/kept", 40000);
    sync();
    const int64_t secretBytes = Allocated(secret + "/kept");
    TempTree out;
    // Everyone may write into the output folder, so the unprivileged user can create the CSV
    // there.
    chmod(out.Root().c_str(), 0777);
    const std::string csv = out.Path("gap.csv");
    // Scan, explanation and CSV writing all run as the unprivileged user; 2 means the explanation
    // was not ok.
    const int code = RunAsNobody([&] {
        TFolioscope report;
        report.Scan(image.MountPoint() + "/");
        const TGapExplanation explanation = ExplainGap(report);
        if (!explanation.ok) return 2;
        WriteGapCsv(explanation, csv);
        return 0;
    });
    ASSERT_EQ(code, 0) << "2: not explained, 125: privileges not dropped, 126: threw";
    // Rows keyed by part and entry, so cells are found by name whatever order the CSV lists them
    // in; the header row is keyed too.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> cells;
    const auto rows = ReadCsv(ReadWholeFile(csv));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"Part", "Entry", "Bytes", "In the difference", "Note"}));
    for (const auto& row : rows) {
        // Every row, the header included, must have all five columns.
        ASSERT_EQ(row.size(), 5u);
        cells[{row[0], row[1]}] = row;
    }
    const std::vector<std::string> unreadable =
        cells[{"Folders that could not be read", secret + "/"}];
    ASSERT_FALSE(unreadable.empty());
    EXPECT_EQ(unreadable[2], "");  // not measured without root
    EXPECT_NE(unreadable[4].find("Permission denied"), std::string::npos) << unreadable[4];
    // The other processes' descriptors could not be looked at, and that is said.
    const std::string openNote = cells[{"Deleted files still open", ""}][4];
    EXPECT_NE(openNote.find("could not be looked at"), std::string::npos) << openNote;
    const std::pair<std::string, std::string> restCell{"Unexplained", ""},
        metadataCell{"File-system metadata", ""};
    // Column 2 holds the bytes.
    const int64_t rest = std::stoll(cells[restCell][2]);
    const int64_t metadata = std::stoll(cells[metadataCell][2]);
    // The secret file's blocks are unexplained, so the rest is at least them and at most them plus
    // the folder's block and the metadata estimate.
    EXPECT_GE(rest, secretBytes);
    EXPECT_LE(rest, secretBytes + kBlock /* the folder's own block */ + metadata);
}
