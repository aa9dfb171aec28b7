// File Preview reading: regular files only (a FIFO must not block), only the part shown, and the
// choice between text, image and a hexadecimal view.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileops/FilePreview.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

namespace {

TEST(FilePreview, ReadsOnlyTheWindowOfRegularFiles) {
    TempTree tree;
    // A 10 GB sparse file previews at once: only the window is read.
    const std::string big = tree.File("big.log");
    ASSERT_EQ(::truncate(big.c_str(), 10ll << 30), 0);
    TFileWindow window;
    std::string error;
    ASSERT_TRUE(ReadFileWindow(big, 0, 4096, window, error)) << error;
    EXPECT_EQ(window.bytes.size(), 4096u);
    EXPECT_EQ(window.fileSize, 10ull << 30);
    ASSERT_TRUE(ReadFileWindow(big, (10ull << 30) - 10, 4096, window, error)) << error;
    EXPECT_EQ(window.bytes.size(), 10u);

    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0644), 0);  // opening it would block
    tree.Link("link", big);
    for (const char* path : {"fifo", "link", "missing"}) {
        error.clear();
        EXPECT_FALSE(ReadFileWindow(tree.Path(path), 0, 10, window, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    EXPECT_FALSE(ReadFileWindow("/dev/zero", 0, 10, window, error));
}

TEST(FilePreview, KindsLinesAndHex) {
    struct Case {
        std::string_view name, head;
        TPreviewKind kind;
    };
    const Case cases[] = {
        {"a.txt", "hello\nworld", TPreviewKind::Text},
        {"a.txt", "gr\xc3\xbc\xc3", TPreviewKind::Text},  // a character cut by the window
        {"a.txt", "gr\xfc\xdf", TPreviewKind::Binary},    // not UTF-8
        {"a.bin", {"ab\0cd", 5}, TPreviewKind::Binary},
        {"shot.PNG", "anything", TPreviewKind::Image},
        {"noext", "\x89PNG\r\n\x1a\n....", TPreviewKind::Image},
        {"p.jpeg", "\xff\xd8\xff\xe0", TPreviewKind::Image},
        {"", "", TPreviewKind::Text},
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewKindOf(c.name, c.head), c.kind) << c.name;

    EXPECT_EQ(TextLines("a\r\nb\nc", 1, 5), (std::vector<std::string_view>{"b", "c"}));
    EXPECT_EQ(TextLines("a\nb\nc\n", 0, 2), (std::vector<std::string_view>{"a", "b"}));
    const std::vector<std::string> hex = HexLines(std::string("Hello\0world, seventeen", 22), 16);
    ASSERT_EQ(hex.size(), 2u);
    EXPECT_EQ(hex[0],
              "00000010  48 65 6c 6c 6f 00 77 6f 72 6c 64 2c 20 73 65 76  |Hello.world, sev|");
    EXPECT_EQ(hex[1].substr(0, 30), "00000020  65 6e 74 65 65 6e   ");
}

}  // namespace
