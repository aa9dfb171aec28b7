// Telling a disk report archive from a folder to scan: by its name or by its ZIP signature, and
// only for a regular file.

#include <gtest/gtest.h>

#include <fstream>

#include "TempTree.h"
#include "workspace/ReportArchiveFiles.h"

namespace fscope::test {
namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReportArchiveFile, NameOrZipSignatureOfARegularFile) {
    TempTree tree;
    Write(tree.Path("nightly.MXF"), "not a zip");
    Write(tree.Path("renamed.bin"), std::string("PK\3\4", 4) + "rest");
    Write(tree.Path("notes.txt"), "PK");
    tree.Folder("folder.mxf");
    EXPECT_TRUE(IsReportArchiveFile(tree.Path("nightly.MXF")));  // the name, in any case
    EXPECT_TRUE(IsReportArchiveFile(tree.Path("renamed.bin")));  // a ZIP under another name
    EXPECT_FALSE(IsReportArchiveFile(tree.Path("notes.txt")));   // too short to be a ZIP
    EXPECT_FALSE(IsReportArchiveFile(tree.Path("folder.mxf")));  // a folder is scanned
    EXPECT_FALSE(IsReportArchiveFile(tree.Path("missing.mxf")));
}

}  // namespace
}  // namespace fscope::test
