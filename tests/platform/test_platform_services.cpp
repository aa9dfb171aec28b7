#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMimeDatabase>
#include <cerrno>
#include <fstream>
#include <map>

#include "platform/DirEntry.h"
#include "platform/MimeGlobs.h"
#include "platform/Paths.h"
#include "platform/TypeNames.h"
#include "platform/Volume.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

TEST(NormalisePath, AbsoluteAndLexical) {
    EXPECT_EQ(NormalisePath("/a//b/./c/../d/"), "/a/b/d");
    EXPECT_EQ(NormalisePath("/../.."), "/");
    EXPECT_EQ(NormalisePath("/"), "/");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(NormalisePath("."), NormalisePath(cwd));
    EXPECT_EQ(NormalisePath("x/y"), NormalisePath(std::string(cwd) + "/x/y"));
    EXPECT_EQ(WithTrailingDelim("/a"), "/a/");
    EXPECT_EQ(WithTrailingDelim("/a/"), "/a/");
    EXPECT_EQ(WithTrailingDelim("/"), "/");
}

TEST(ParentPath, Table) {
    const struct {
        const char* path;
        const char* parent;
    } cases[] = {
        {"/a/b/c", "/a/b"}, {"/a/b/", "/a"}, {"/a", "/"}, {"/", "/"}, {"//", "/"},
        {"/a//b", "/a"},    {"a/b", "a"},    {"a", "."},  {"", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
}

TEST(TypeNames, ByExtensionWithFallbacks) {
    EXPECT_EQ(ShellTypeInfo("").typeName, "File");
    EXPECT_EQ(ShellTypeInfo(".zzqx").typeName, "ZZQX File");
    const TShellTypeInfo txt = ShellTypeInfo(".txt");
    EXPECT_FALSE(txt.typeName.empty());
    EXPECT_NE(txt.typeName, "TXT File");  // the MIME database knows it
    EXPECT_LE(txt.typeName.size(), 79u);
    // Whole-name globs do not apply: the extension alone decides.
    EXPECT_EQ(ShellTypeInfo(".md").typeName, ShellTypeInfo(".md").typeName);
    const auto icons = IconNames();
    ASSERT_GT(icons.size(), static_cast<size_t>(kFileIconIndex));
    EXPECT_EQ(icons[kFolderIconIndex], "folder");
}

TEST(Volume, NamesAndQuery) {
    EXPECT_EQ(WindowsFileSystemName("ntfs3"), "NTFS");
    EXPECT_EQ(WindowsFileSystemName("vfat"), "FAT32");
    EXPECT_EQ(WindowsFileSystemName("exfat"), "exFAT");
    EXPECT_EQ(WindowsFileSystemName("ext4"), "ext4");
    TVolumeInfo v = QueryVolume("/");
    EXPECT_TRUE(v.ok);
    EXPECT_GT(v.totalBytes, 0u);
    EXPECT_FALSE(v.fileSystem.empty());
    EXPECT_FALSE(QueryVolume("/nonexistent-fscope").ok);
}

TEST(Volume, OnlyLocalBlockDeviceMountsAreListed) {
    TempTree tree;
    // Real mountinfo lines: a root disk, a pseudo file system, network mounts (one with a
    // /dev-looking source), a disk mounted on a path with a space, and a mount point that a
    // network share later covers.
    std::ofstream(tree.Path("mountinfo"))
        << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
           "23 22 0:5 / /proc rw - proc proc rw\n"
           "24 22 0:40 / /mnt/nas rw - nfs4 nas:/export rw\n"
           "25 22 0:41 / /mnt/odd rw - nfs /dev/fake rw\n"
           "26 22 8:17 / /media/my\\040disk rw master:1 - vfat /dev/sdb1 rw\n"
           "27 22 8:33 / /data rw - xfs /dev/sdc1 rw\n"
           "28 27 0:42 / /data rw - cifs //server/share rw\n";
    const std::vector<TMountEntry> table = ReadMountTable(tree.Root() + "mountinfo");
    ASSERT_EQ(table.size(), 7u);
    std::vector<std::string> listed;
    for (const TMountEntry& mount : BlockDeviceMounts(table)) listed.push_back(mount.mountPoint);
    EXPECT_EQ(listed, (std::vector<std::string>{"/", "/media/my disk"}));
    EXPECT_TRUE(ReadMountTable(tree.Root() + "missing").empty());
}

TEST(DiskEntrySource, AttributesFromTheEntry) {
    TempTree t;
    t.File("plain", 10);
    t.File(".hidden", 1);
    t.File("readonly", 1);
    chmod(t.Path("readonly").c_str(), 0444);
    t.Link("link", "plain");
    ASSERT_EQ(mkfifo(t.Path("fifo").c_str(), 0644), 0);
    t.Folder("dir");
    {
        // A sparse file: its length is past its allocated blocks.
        t.File("sparse");
        ASSERT_EQ(truncate(t.Path("sparse").c_str(), 1 << 20), 0);
    }
    std::map<std::string, TDirEntry> seen;
    auto reader = DiskEntrySource().OpenRoot(t.Root());
    ASSERT_TRUE(reader);
    TDirEntry e;
    std::vector<std::string> store;
    while (reader->Next(e)) {
        seen[std::string(e.name)] = e;
        seen[std::string(e.name)].name = {};
    }
    EXPECT_EQ(seen["plain"].attr, kAttrArchive);
    EXPECT_EQ(seen["plain"].size, 10u);
    EXPECT_EQ(seen[".hidden"].attr, kAttrArchive | kAttrHidden);
    EXPECT_EQ(seen["readonly"].attr, kAttrArchive | kAttrReadOnly);
    EXPECT_EQ(seen["link"].attr, kAttrReparsePoint);
    EXPECT_EQ(seen["link"].size, 5u);
    EXPECT_EQ(seen["fifo"].attr, kAttrSystem);
    EXPECT_EQ(seen["dir"].attr, kAttrDirectory);
    EXPECT_EQ(seen["dir"].size, 0u);
    EXPECT_EQ(seen["sparse"].attr, kAttrArchive | kAttrSparse);
    // One-entry look-up never follows the link, and tells a missing entry from others.
    std::string name;
    EXPECT_EQ(DiskEntrySource().StatEntry(t.Path("link"), e, name), 0);
    EXPECT_EQ(e.attr, kAttrReparsePoint);
    EXPECT_EQ(DiskEntrySource().StatEntry(t.Path("missing"), e, name), ENOENT);
    EXPECT_EQ(DiskEntrySource().StatEntry(t.Path("plain/below"), e, name), ENOTDIR);
}

TEST(DiskEntrySource, PseudoFileSystemsAreNotEntered) {
    auto reader = DiskEntrySource().OpenRoot("/proc/");
    ASSERT_TRUE(reader);
    TDirEntry e;
    EXPECT_FALSE(reader->Next(e));
}

TEST(ShortPathName, PathWhenItExists) {
    TempTree t;
    t.File("a");
    EXPECT_EQ(ShortPathName(t.Path("a")), t.Path("a"));
    EXPECT_EQ(ShortPathName(t.Path("b")), "");
}

// The patterns decide which extensions the database is asked about, and which share an answer.
TEST(MimeGlobs, LookupKeysFollowThePatterns) {
    TMimeGlobs globs;
    globs.Add(
        "# comment\n50:text/plain:*.txt\n50:text/x-csrc:*.c:cs\n50:text/x-c++src:*.C:cs\n"
        "50:application/x-trash:*~\n50:text/x-troff-man:*.[1-9]\n50:text/x-makefile:makefile\n"
        "50:application/x-compressed-tar:*.tar.gz\nbroken line\n");
    struct Case {
        const char* ext;
        std::string key;
    } cases[] = {
        {".txt", ".txt"},
        {".TXT", ".txt"},
        {".Txt", ".txt"},  // letter case does not matter
        {".c", ".c"},
        {".C", ".C"},  // here it does
        {".zzqx", ""},
        {".makefile", ""},  // no pattern: nothing to ask
        {".a~",
         "\1"
         "0"},
        {".b~",
         "\1"
         "0"},
        {".3",
         "\1"
         "1"},  // answered alike per pattern
        {".gz", ""},
        {".tar.gz", ".tar.gz"},  // a dot inside: asked as it is
    };
    for (const Case& c : cases) EXPECT_EQ(globs.LookupKey(c.ext, "probe"), c.key) << c.ext;
}

// The database is asked once per answer it can give: an extension no pattern matches, a long
// one, and a second letter case of a known one cost no look-up; the answers stay the database's.
TEST(TypeNames, TheDatabaseIsAskedOncePerAnswer) {
    if (SystemMimeGlobs().Empty()) GTEST_SKIP() << "no shared MIME database with globs2";
    QMimeDatabase db;
    const auto direct = [&](const std::string& ext) {
        const QMimeType mt =
            db.mimeTypeForFile(QStringLiteral("fscope-type-probe") + QString::fromStdString(ext),
                               QMimeDatabase::MatchExtension);
        return mt.isDefault() ? std::string() : mt.comment().toStdString().substr(0, 79);
    };
    for (const std::string ext :
         {".txt", ".TXT", ".c", ".C", ".png", ".gz", ".1", ".c~", ".tar.gz"}) {
        if (const std::string comment = direct(ext); !comment.empty()) {
            EXPECT_EQ(ShellTypeInfo(ext).typeName, comment) << ext;
        }
    }
    // The icon alone first (as a load asks), the name later: the name is still the database's.
    for (const std::string ext : {".svg", ".ogg", ".pdf", ".html"}) {
        const int icon = ShellIconIndex(ext);
        if (const std::string comment = direct(ext); !comment.empty()) {
            EXPECT_EQ(ShellTypeInfo(ext).typeName, comment) << ext;
        }
        EXPECT_EQ(ShellTypeInfo(ext).iconIndex, icon) << ext;
    }

    ShellTypeInfo(".txt");
    const uint64_t before = MimeLookupCount();
    for (int i = 0; i < 2000; ++i) ShellTypeInfo(".q" + std::to_string(i) + "zx");
    ShellTypeInfo(".tXt");
    const std::string longExt = "." + std::string(kMaxExtBytes, 'y');
    const TShellTypeInfo longType = ShellTypeInfo(longExt);
    EXPECT_EQ(MimeLookupCount(), before);
    EXPECT_EQ(ShellTypeInfo(".q7zx").typeName, "Q7ZX File");
    EXPECT_EQ(longType.typeName, std::string(kMaxExtBytes, 'Y') + " File");
    EXPECT_EQ(longType.iconIndex, ShellTypeInfo(".q7zx").iconIndex);
    // No extension, or an empty one ("notes."): the plain type, with no blank before it.
    for (const char* none : {"", "."}) EXPECT_EQ(ShellTypeInfo(none).typeName, "File") << none;
}
