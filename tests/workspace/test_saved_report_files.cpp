// Telling a saved report from a folder to scan: by its name or by its bytes (a ZIP archive, an
// ncdu export), and only for a regular file.

#include <gtest/gtest.h>

#include <fstream>

#include "TempTree.h"
#include "workspace/SavedReportFiles.h"

namespace fscope::test {
namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SavedReportFile, NameOrBytesOfARegularFile) {
    TempTree tree;
    Write(tree.Path("nightly.MXF"), "not a zip");
    Write(tree.Path("renamed.bin"), std::string("PK\3\4", 4) + "rest");
    Write(tree.Path("notes.txt"), "PK");
    Write(tree.Path("server.export"), "[1,2,{\"progname\":\"ncdu\"},\n[{\"name\":\"/srv\"}]]");
    Write(tree.Path("notes.md"), "# Notes\n[link]\n");
    tree.Folder("folder.mxf");
    EXPECT_TRUE(IsSavedReportFile(tree.Path("nightly.MXF")));    // the name, in any case
    EXPECT_TRUE(IsSavedReportFile(tree.Path("renamed.bin")));    // a ZIP under another name
    EXPECT_FALSE(IsSavedReportFile(tree.Path("notes.txt")));     // too short to be a ZIP
    EXPECT_TRUE(IsSavedReportFile(tree.Path("server.export")));  // an ncdu export, any name
    EXPECT_FALSE(IsSavedReportFile(tree.Path("notes.md")));      // text of another kind
    EXPECT_FALSE(IsSavedReportFile(tree.Path("folder.mxf")));    // a folder is scanned
    EXPECT_FALSE(IsSavedReportFile(tree.Path("missing.mxf")));
}

}  // namespace
}  // namespace fscope::test
