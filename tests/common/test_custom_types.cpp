/*
 * Exercises the custom file-type list: lines of "name|masks" are parsed into entries, read into
 * and written from one shared global list, looked up by exact name, and searched for in data
 * folders. The global list is shared state. CustTypes() reads and edits it, ReadCustTypes fills it
 * from a file, and WriteCustTypes saves it only when it differs from what was last read or
 * written. The fixture frees the list after each test so no test sees another's entries. Failed
 * reads and writes throw ECustTypesError and leave the list and the user's file as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AppPaths.h"
#include "common/CustomTypes.h"
#include "common/RunAsNobody.h"
#include "engine/TextHelpers.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

namespace {

void WriteText(const std::string& path, const std::string& text) {
    WriteFileAtomically(path, text);
}

class CustomTypesTest : public ::testing::Test {
protected:
    // The type list is global, so it is freed after each test.
    void TearDown() override { FreeCustTypes(); }
    TempTree tree;
};

}  // namespace

TEST(ParseCustTypes, Lines) {
    // A line is split at its first bar only. Lines without a bar, and empty lines, are dropped; an
    // empty name is kept.
    const TCustTypeList list =
        ParseCustTypes("Logs|*.LOG *.TXT\r\nA|b|c\r\nno bar here\r\n|*.x\r\n\r\nLast| *.y ");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], (TCustTypeInfo{"Logs", "*.LOG *.TXT"}));
    EXPECT_EQ(list[1], (TCustTypeInfo{"A", "b|c"}));  // masks may hold further bars
    EXPECT_EQ(list[2], (TCustTypeInfo{"", "*.x"}));
    EXPECT_EQ(list[3], (TCustTypeInfo{"Last", " *.y "}));  // no trimming, no line end needed
}

TEST(ParseCustTypes, TextWithoutBarsOrBinaryGivesNothing) {
    EXPECT_TRUE(ParseCustTypes("just text\r\nmore\n").empty());
    std::string binary;
    // The 256 bytes include a bar as well as NULs, and the whole text still gives nothing.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);  // holds a "|" beside NULs
    EXPECT_TRUE(ParseCustTypes(binary + binary).empty());
}

TEST_F(CustomTypesTest, ReadThenWriteKeepsKeptLinesWithCrLf) {
    const std::string shipped = tree.Path("shipped.dat");
    // The file mixes CR LF and bare LF endings; the line without a bar is dropped.
    WriteText(shipped, "Logs|*.LOG *.TXT\r\nskipped line\r\nA|b|c\n|*.x\r\n");
    ReadCustTypes(shipped);
    ASSERT_EQ(CustTypes().size(), 3u);
    const std::string config = tree.Path("config");
    // Nothing changed since the read, so no user copy is made.
    EXPECT_FALSE(WriteCustTypes(config));  // unchanged: the shipped file stays in charge
    struct stat st;
    EXPECT_NE(::stat((config + "/filters.dat").c_str(), &st), 0);

    CustTypes().push_back({"Mine", "*.mine"});
    // The config folder did not exist yet.
    EXPECT_TRUE(WriteCustTypes(config));  // folder created on the way
    EXPECT_EQ(ReadWholeFile(config + "/filters.dat"),
              "Logs|*.LOG *.TXT\r\nA|b|c\r\n|*.x\r\nMine|*.mine\r\n");
    EXPECT_FALSE(WriteCustTypes(config));                           // written state remembered
    // Once the user's copy exists, it is the one read from then on.
    EXPECT_EQ(CustTypesReadPath(config), config + "/filters.dat");  // the user's copy wins

    ReadCustTypes(config + "/filters.dat");
    EXPECT_EQ(CustTypes().back(), (TCustTypeInfo{"Mine", "*.mine"}));
}

TEST_F(CustomTypesTest, GetCustTypeMasksMatchesTheNameExactly) {
    // With two entries of the same name, the first one's masks are returned. The name must match
    // exactly, including case.
    CustTypes() = {{"Audio Files", "*.mp3"}, {"Audio Files", "*.second"}};
    EXPECT_EQ(GetCustTypeMasks("Audio Files"), "*.mp3");
    EXPECT_EQ(GetCustTypeMasks("audio files"), "");
    EXPECT_EQ(GetCustTypeMasks("Video Files"), "");
}

TEST_F(CustomTypesTest, UnreadableFileIsAClearError) {
    EXPECT_THROW(ReadCustTypes(tree.Path("missing.dat")), ECustTypesError);
    // A folder named like the data file must be refused, and the reason names the path.
    tree.Folder("folder.dat");
    try {
        ReadCustTypes(tree.Path("folder.dat"));
        FAIL() << "a folder read as filters.dat";
    } catch (const ECustTypesError& e) {
        EXPECT_NE(std::string(e.what()).find("folder.dat"), std::string::npos) << e.what();
    }
}

TEST_F(CustomTypesTest, UnwritableFolderFailsAndKeepsTheUsersFile) {
    const std::string config = tree.Folder("config");
    ::chmod(tree.Root().c_str(), 0755);
    WriteText(config + "filters.dat", "Old|*.old\r\n");
    CustTypes() = {{"New", "*.new"}};
    // The folder belongs to root: an ordinary user cannot write into it.
    const int code = test::RunAsNobody([&] {
        try {
            WriteCustTypes(config);
            return 1;
        } catch (const ECustTypesError&) {
            return 0;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadWholeFile(config + "filters.dat"), "Old|*.old\r\n");

    // With a file in place of the parent, creating the config folder fails.
    tree.File("blocked");  // a file where the folder should be created
    EXPECT_THROW(WriteCustTypes(tree.Path("blocked/config")), ECustTypesError);
}

TEST(DataFilePath, BesideTheExecutableElseTheInstalledDataFolder) {
    TempTree tree;
    const std::string bin = tree.Folder("prefix/bin");
    tree.File("prefix/share/folioscope/filters.dat");
    // bin ends in "/". With no copy beside the executable, the installed share/folioscope folder
    // is used.
    EXPECT_EQ(DataFilePath("filters.dat", tree.Path("prefix/bin")),
              bin + "../share/folioscope/filters.dat");
    // A copy beside the executable takes precedence.
    tree.File("prefix/bin/filters.dat");
    EXPECT_EQ(DataFilePath("filters.dat", tree.Path("prefix/bin")), bin + "filters.dat");
    // A file found in neither place gives an empty path.
    EXPECT_EQ(DataFilePath("whatsnew.txt", tree.Path("prefix/bin")), "");
}

TEST(ShippedFilters, SixteenDefaultTypesWithWorkingMasks) {
    const std::string text = ReadWholeFile(FSCOPE_SHIPPED_FILTERS);
    const TCustTypeList list = ParseCustTypes(text);
    ASSERT_EQ(list.size(), static_cast<size_t>(kDefaultCustTypeCount));
    // Writing the list back gives the shipped text byte for byte.
    EXPECT_EQ(CustTypesText(list), text);  // every line ends in CR LF, nothing else in it
    CustTypes() = list;
    struct Sample {
        const char* type;
        const char* matches;
        const char* doesNot;
    } samples[] = {
        {"Junk Files", "notes.txt~", "notes.txt"},
        {"Temporary Files", "build.TMP", "template.txt"},
        {"Compressed Files", "src.tar.zst", "zstd.txt"},
        {"Image Files", "photo.JPG", "photo.jpg.txt"},
        {"Audio Files", "song.flac", "song.txt"},
        {"Video Files", "film.mkv", "film.mk"},
    };
    for (const Sample& s : samples) {
        // A type's masks are separated by spaces.
        const TMaskList masks(SplitText(GetCustTypeMasks(s.type), " "));
        EXPECT_TRUE(masks.Matches(s.matches)) << s.type;
        EXPECT_FALSE(masks.Matches(s.doesNot)) << s.type;
    }
    // Every shipped mask must build a TFileMask without throwing.
    for (const TCustTypeInfo& type : list)
        for (const std::string& mask : SplitText(type.FMasks, " "))
            EXPECT_NO_THROW(TFileMask{mask}) << type.FName << ": " << mask;
    FreeCustTypes();
}

// A FIFO, a device, an endless or oversized file and a binary file in the place of filters.dat
// fail with a message at once; the list is left as it was.
TEST_F(CustomTypesTest, OnlyRegularTextFilesOfSaneSizeAreRead) {
    // This preset list has to survive every refused read.
    CustTypes() = {{"Kept", "*.k"}};
    const std::string fifo = tree.Path("fifo.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = tree.Path("zero.dat");
    // The link to /dev/zero is refused as not a regular file, even though it would be an endless
    // read.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string huge = tree.Path("huge.dat");
    // One byte past the limit.
    WriteText(huge, std::string(kMaxCustTypesFileBytes + 1, 'x'));
    const std::string binary = tree.Path("binary.dat");
    // The length 15 keeps the NUL: 12 bytes for "Junk|*.bak\r\n", one NUL, then CR LF.
    WriteText(binary, std::string("Junk|*.bak\r\n\0\r\n", 15));
    const std::pair<std::string, const char*> cases[] = {{fifo, "not a regular file"},
                                                         {zero, "not a regular file"},
                                                         {huge, "longer than"},
                                                         {binary, "NUL byte"}};
    for (const auto& [path, reason] : cases) {
        try {
            ReadCustTypes(path);
            ADD_FAILURE() << path << " was read";
        } catch (const ECustTypesError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
        // The list is unchanged after each refused read.
        EXPECT_EQ(CustTypes(), (TCustTypeList{{"Kept", "*.k"}}));
    }
}

// A filters.dat kept elsewhere (a dotfiles folder) behind a link: saving writes the file the
// link points to and keeps the link.
TEST_F(CustomTypesTest, SavingThroughALinkKeepsTheLink) {
    const std::string kept = tree.Folder("dotfiles") + "filters.dat";
    WriteText(kept, "Old|*.old\r\n");
    const std::string config = tree.Folder("config");
    // The relative link resolves from the config folder to ../dotfiles/filters.dat.
    ASSERT_EQ(::symlink("../dotfiles/filters.dat", (config + "filters.dat").c_str()), 0);
    ReadCustTypes(config + "filters.dat");
    CustTypes().push_back({"New", "*.new"});
    ASSERT_TRUE(WriteCustTypes(config));
    struct stat st;
    ASSERT_EQ(::lstat((config + "filters.dat").c_str(), &st), 0);
    // The write went to the target file, and the link is still a link.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(kept), "Old|*.old\r\nNew|*.new\r\n");
}
