/*
 * Exercises ShellCopy and ShellMove on a temporary tree and judges each result with Describe,
 * which maps every entry's relative path to its mode, times, owner and content or link target.
 * SetUp builds the same source before every test. Recording or hand-built TCopyCallbacks watch
 * progress, conflicts, notices and flushes while the call runs. The tests compare the copied tree
 * with a snapshot of the source or of a reference copy. They also check that the source is left as
 * it was when an operation is refused or cancelled.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "common/FileCopy.h"
#include "common/FsChecks.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::Exists;
using fscope::test::TempTree;

namespace {

// What a copy must keep of each entry: kind, permissions, modification time, content or link.
std::map<std::string, std::string> Describe(const std::string& root) {
    // Keys are paths relative to root, each starting with "/", e.g. "/sub/big.bin"; the root
    // itself gets no entry, so trees whose roots have different names can be compared.
    std::map<std::string, std::string> entries;
    // A stack of folders still to read, seeded with the root; found folders are pushed onto it, so
    // the walk goes depth-first.
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        const std::string relative = pending.back();
        pending.pop_back();
        DIR* dir = ::opendir((root + relative).c_str());
        // A folder that cannot be opened simply contributes no children.
        if (!dir) continue;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string rel = relative + "/" + name;
            struct stat st;
            ::lstat((root + rel).c_str(), &st);
            // st_mode holds the type bits as well as the permissions, so kind and permissions are
            // compared as one number; the nanoseconds make a copy that rounds the time differ.
            std::string text = std::to_string(st.st_mode) + " " +
                               std::to_string(st.st_mtim.tv_sec) + "." +
                               std::to_string(st.st_mtim.tv_nsec);
            // The whole content is read, so big.bin adds 3 << 20 = 3145728 bytes to every
            // comparison.
            if (S_ISREG(st.st_mode)) text += " " + ReadWholeFile(root + rel);
            if (S_ISLNK(st.st_mode)) {
                char target[4096] = {};
                // readlink does not terminate the buffer, so the length it returns bounds the
                // string.
                text += " -> " + std::string(target, ::readlink((root + rel).c_str(), target,
                                                                sizeof target));
            } else {
                // The owner is recorded for every entry except links, so a copy must keep
                // big.bin's changed owner.
                text += " uid " + std::to_string(st.st_uid);
            }
            if (S_ISDIR(st.st_mode)) pending.push_back(rel);
            entries[rel] = text;
        }
        ::closedir(dir);
    }
    return entries;
}

class FileCopyTest : public ::testing::Test {
protected:
    // src/ with files of several permissions and times, links, a FIFO and a socket.
    void SetUp() override {
        // src and dst come back ending in "/", which lets paths be joined as src + "a.txt".
        src = tree.Folder("src");
        WriteFileAtomically(src + "a.txt", "hello");
        ::chmod((src + "a.txt").c_str(), 0640);
        tree.Folder("src/sub");
        WriteFileAtomically(src + "sub/big.bin", std::string(3 << 20, 'b'));
        ::chmod((src + "sub/big.bin").c_str(), 0444);
        // Changing the owner needs the right to do so, and the test expects that right.
        EXPECT_EQ(::chown((src + "sub/big.bin").c_str(), 65534, 65534), 0);
        // The relative target resolves to a.txt from either tree; "nowhere" never exists, so that
        // link stays dangling.
        tree.Link("src/sub/link", "../a.txt");
        tree.Link("src/dangling", "nowhere");
        ::mkfifo((src + "fifo").c_str(), 0620);
        tree.SetTimes("src/a.txt", 1000000000);
        tree.SetTimes("src/sub/big.bin", 1100000000);
        ::chmod((src + "sub").c_str(), 0750);
        // Set after everything inside sub is created, because creating entries in a folder updates
        // its modification time and would overwrite this value.
        tree.SetTimes("src/sub", 1200000000);
        dst = tree.Folder("dst");
    }
    void AddSocket() {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = src + "socket";
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        // Binding to a path leaves a socket entry in src; closing the descriptor does not remove
        // it.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // Each notice overwrites any earlier one for the same path, so notices holds the last message
    // per path.
    TCopyCallbacks Recording() {
        TCopyCallbacks callbacks;
        callbacks.notice = [this](const std::string& path, const std::string& message) {
            notices[path] = message;
        };
        return callbacks;
    }
    TempTree tree;
    std::string src, dst;
    std::map<std::string, std::string> notices;
};

}  // namespace

TEST_F(FileCopyTest, CopyKeepsEveryEntryLinkAndPermission) {
    // Only this test adds the socket, so the other tests' trees have none.
    AddSocket();
    const auto before = Describe(src);
    uint64_t lastDone = 0, total = 0;
    TCopyCallbacks callbacks = Recording();
    // Returning true lets the copy go on; only the last report is kept.
    callbacks.progress = [&](const TCopyProgress& p) {
        lastDone = p.bytesDone;
        total = p.bytesTotal;
        return true;
    };
    const TCopyResult result = ShellCopy({src}, dst, callbacks);
    EXPECT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors[0]);
    auto expected = before;
    expected.erase("/socket");  // a socket cannot be copied: skipped, and said so
    EXPECT_EQ(Describe(dst + "src"), expected);
    EXPECT_EQ(Describe(src), before);  // the source is untouched
    EXPECT_EQ(result.skipped, 1);
    EXPECT_TRUE(notices.count(src + "socket"));
    EXPECT_NE(notices[src + "fifo"].find("recreated"), std::string::npos);
    // Only file contents count: big.bin's 3145728 bytes plus the 5 of "hello" gives 3145733, and
    // the links, FIFO and folders add nothing.
    EXPECT_EQ(total, (3u << 20) + 5);
    EXPECT_EQ(lastDone, total);
}

TEST_F(FileCopyTest, ConflictsAreAskedAndAnswered) {
    // dst/src already exists with an a.txt, so copying src merges into it and a.txt is the one
    // clash.
    tree.Folder("dst/src");
    WriteFileAtomically(dst + "src/a.txt", "old");
    std::vector<std::pair<std::string, std::string>> asked;
    TCopyCallbacks callbacks;
    TConflictAnswer answer = TConflictAnswer::Skip;
    callbacks.conflict = [&](const std::string& s, const std::string& d) {
        asked.emplace_back(s, d);
        return answer;
    };
    TCopyResult result = ShellCopy({src}, dst, callbacks);
    // The existing folder dst/src raises no question; only the existing file does.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(src + "a.txt", dst + "src/a.txt"));
    EXPECT_EQ(ReadWholeFile(dst + "src/a.txt"), "old");
    EXPECT_EQ(result.skipped, 1);
    EXPECT_TRUE(Exists(dst + "src/sub/big.bin"));  // the rest merged in

    answer = TConflictAnswer::Overwrite;
    // Only a.txt is copied, straight into dst/src, so the same clash is met again.
    result = ShellCopy({src + "a.txt"}, dst + "src", callbacks);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(ReadWholeFile(dst + "src/a.txt"), "hello");

    answer = TConflictAnswer::Cancel;
    WriteFileAtomically(dst + "src/a.txt", "old");
    // a.txt comes first, meets the clash, and Cancel stops the run there.
    result = ShellCopy({src + "a.txt", src + "sub"}, dst + "src", callbacks);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(ReadWholeFile(dst + "src/a.txt"), "old");
}

TEST_F(FileCopyTest, RefusesAFolderIntoItselfAndAFileOntoItself) {
    const auto before = Describe(src);
    // Each operation must refuse all three cases below and leave the source tree untouched.
    for (const auto& run : {ShellCopy, ShellMove}) {
        // A folder into its own subfolder.
        TCopyResult result = run({src}, src + "sub", {});
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_NE(result.errors[0].find("into itself"), std::string::npos) << result.errors[0];
        // a.txt already sits in src, so its target is the file itself.
        result = run({src + "a.txt"}, src, {});
        EXPECT_EQ(result.errors.size(), 1u);
        // A trailing slash must not hide that the target is sub itself.
        result = run({src + "sub"}, src + "sub/", {});
        EXPECT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(Describe(src), before);
    }
}

TEST_F(FileCopyTest, CancelledCopyLeavesNoPartialFile) {
    TCopyCallbacks callbacks;
    int calls = 0;
    callbacks.progress = [&](const TCopyProgress& p) {
        ++calls;
        // Returning false cancels; 1 << 20 is 1048576 bytes, a third of big.bin, so the stop comes
        // mid-file.
        return p.bytesDone < (1u << 20);  // stop inside the big file
    };
    const TCopyResult result = ShellCopy({src + "sub"}, dst, callbacks);
    EXPECT_TRUE(result.cancelled);
    // Neither the final name nor any ".fscope-part" working name may remain.
    EXPECT_FALSE(Exists(dst + "sub/big.bin"));
    for (const auto& [path, text] : Describe(dst))
        EXPECT_EQ(path.find(".fscope-part"), std::string::npos) << path;
}

TEST_F(FileCopyTest, MoveWithinOneFileSystem) {
    const std::string reference = tree.Folder("reference");
    // The reference copy shows what a faithful copy looks like, because src itself is gone after
    // the move.
    ASSERT_TRUE(ShellCopy({src}, reference, {}).Ok());
    const TCopyResult result = ShellMove({src}, dst, {});
    EXPECT_TRUE(result.Ok());
    EXPECT_FALSE(Exists(src));
    EXPECT_EQ(Describe(dst + "src"), Describe(reference + "src"));
}

TEST_F(FileCopyTest, MoveAcrossFileSystemsRemovesOnlyWhatWasCopied) {
    // Skips the test when there is no separate file system to move onto.
    if (!test::SecondFileSystemBeside(src)) GTEST_SKIP() << "no second file system";
    // mkdtemp fills in the XXXXXX in place and creates the folder.
    char far[] = "/dev/shm/fscope-move-XXXXXX";
    ASSERT_TRUE(::mkdtemp(far));
    const std::string farFolder = far;
    const std::string reference = tree.Folder("reference");
    ASSERT_TRUE(ShellCopy({src}, reference, {}).Ok());

    // A conflict answered Cancel stops the move: the asked file stays at its source.
    ::mkdir((farFolder + "/src").c_str(), 0755);
    ::mkdir((farFolder + "/src/sub").c_str(), 0755);
    // An existing file where big.bin would land makes the move's only conflict.
    WriteFileAtomically(farFolder + "/src/sub/big.bin", "other");
    TCopyCallbacks callbacks;
    callbacks.conflict = [](const std::string&, const std::string&) {
        return TConflictAnswer::Cancel;
    };
    TCopyResult result = ShellMove({src}, farFolder, callbacks);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(ReadWholeFile(src + "sub/big.bin"), std::string(3 << 20, 'b'));
    EXPECT_EQ(ReadWholeFile(farFolder + "/src/sub/big.bin"), "other");
    // Every entry of the original tree must be at one end or the other; substr(1) drops the key's
    // leading "/" because src already ends with one.
    for (const auto& [path, text] : Describe(reference + "src"))  // nothing lost on the way
        EXPECT_TRUE(Exists(src + path.substr(1)) || Exists(farFolder + "/src" + path)) << path;

    // Each copy is on disk before its source goes: the source still exists when its copy is
    // reported flushed, and every entry this move took was flushed.
    ::unlink((farFolder + "/src/sub/big.bin").c_str());
    // Snapshot of what the cancelled move left behind; these are the entries the second move must
    // take.
    const auto left = Describe(src);
    TCopyCallbacks watch;
    std::vector<std::string> flushed;
    watch.flushed = [&](const std::string& source) {
        EXPECT_TRUE(Exists(source)) << source;
        // src ends in "/", so dropping src.size() - 1 characters keeps that slash and gives
        // Describe's key form, e.g. "/sub/big.bin".
        flushed.push_back(source.substr(src.size() - 1));
    };
    result = ShellMove({src}, farFolder, watch);
    EXPECT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_FALSE(Exists(src));
    // Each remaining entry must be reported exactly once: not missed, not twice.
    for (const auto& [path, text] : left)
        EXPECT_EQ(std::count(flushed.begin(), flushed.end(), path), 1) << path;
    auto moved = Describe(farFolder + "/src");
    auto expected = Describe(reference + "src");
    // The merged folder was created by the test, not copied: compare everything else.
    moved.erase("/sub");
    expected.erase("/sub");
    EXPECT_EQ(moved, expected);
    // The far folder lies outside tree, so it is removed by hand.
    test::RemoveTree(farFolder);
}
