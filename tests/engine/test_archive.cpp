// The .mxf archive: what stays on disk after a save or load, member naming and choice, and
// damaged or unexpected archives.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/ReportArchive.h"
#include "platform/AtomicFile.h"
#include "platform/ZipArchive.h"
#include "support/TempTree.h"
#include "test_xml_support.h"

using namespace fscope;
using namespace fscope::test;

namespace {

// Returns the names in `folder` without "." and "..". A folder that cannot be opened gives an
// empty set.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.insert(e->d_name);
    if (d) closedir(d);
    return names;
}

// Writes a zip holding `members` in the given order, under exactly the given names. The buffers
// are copied with malloc and handed to libzip, which frees them when asked to by the final
// argument of `zip_source_buffer`.
void MakeZip(const std::string& path,
             const std::vector<std::pair<std::string, std::string>>& members) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, text] : members) {
        auto* copy = static_cast<char*>(malloc(text.size() + 1));
        memcpy(copy, text.data(), text.size());
        zip_source_t* src = zip_source_buffer(z, copy, text.size(), 1);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

std::vector<std::string> MemberNames(const std::string& path) {
    return TZipReader(path).MemberNames();
}

// A small report with one file in a folder.
struct Fixture {
    TempTree tree;
    TFolioscope report;
    Fixture() {
        tree.File("src/sub/a.txt", 100);
        tree.Folder("out");
        // Scans only `src/`, so `out/` lies outside the report and can hold the archives under
        // test.
        report.Scan(tree.Path("src/"));
    }
};

}  // namespace

// The member name takes only the archive's file name: a trailing ".mxf" becomes ".xml", and any
// other name gets ".xml" appended. Folder names play no part.
TEST(Archive, MemberNameComesFromTheArchiveFileNameOnly) {
    EXPECT_EQ(ArchiveMemberName("/d/snap.mxf"), "snap.xml");
    EXPECT_EQ(ArchiveMemberName("/d/x.mxf.d/s.mxf"), "s.xml");
    EXPECT_EQ(ArchiveMemberName("a.mxf.mxf"), "a.mxf.xml");
    EXPECT_EQ(ArchiveMemberName("/d/renamed.zip"), "renamed.zip.xml");
}

TEST(Archive, SaveLeavesOnlyTheArchiveAndSparesUserFiles) {
    Fixture f;
    const std::string out = f.tree.Path("out/");
    // User files whose names could be derived from the archive name must be left untouched by the
    // save.
    WriteFileAtomically(out + "snap.xml", "mine");
    WriteFileAtomically(out + "snap.zip", "mine too");
    SaveReportArchive(f.report, out + "snap.mxf");
    EXPECT_EQ(Listing(out), (std::set<std::string>{"snap.mxf", "snap.xml", "snap.zip"}));
    EXPECT_EQ(ReadWholeFile(out + "snap.xml"), "mine");
    EXPECT_EQ(ReadWholeFile(out + "snap.zip"), "mine too");
    EXPECT_EQ(MemberNames(out + "snap.mxf"), std::vector<std::string>{"snap.xml"});
    zip_stat_t st;
    zip_t* z = zip_open((out + "snap.mxf").c_str(), ZIP_RDONLY, nullptr);
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // Closes the archive without writing anything back.
    zip_discard(z);

    // A folder named like an archive is never touched by the names derived from it.
    f.tree.Folder("out/x.mxf.d");
    // The folder's name ends in ".mxf.d", yet saving inside it must leave nothing but `s.mxf`
    // there.
    SaveReportArchive(f.report, out + "x.mxf.d/s.mxf");
    EXPECT_EQ(Listing(out + "x.mxf.d"), std::set<std::string>{"s.mxf"});
    EXPECT_EQ(MemberNames(out + "x.mxf.d/s.mxf"), std::vector<std::string>{"s.xml"});
}

TEST(Archive, ReplacingAnArchiveKeepsItsPermissions) {
    Fixture f;
    const std::string path = f.tree.Path("out/snap.mxf");
    // An existing archive with mode 0640; replacing it must keep that mode.
    WriteFileAtomically(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    SaveReportArchive(f.report, path);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    TFolioscope loaded;
    EXPECT_TRUE(LoadReportArchive(loaded, path));
    EXPECT_EQ(Listing(f.tree.Path("out/")), std::set<std::string>{"snap.mxf"});
}

TEST(Archive, FailedSaveLeavesNothingBehind) {
    Fixture f;
    // A missing target folder must fail with a write error and not leave a partial file.
    EXPECT_THROW(SaveReportArchive(f.report, f.tree.Path("missing/snap.mxf")), EFileWriteError);
    // A producer that fails half-way: no archive, no temporary file.
    const std::string path = f.tree.Path("out/snap.mxf");
    for (const bool parallel : {false, true}) {
        {
            // The writer and the atomic file go out of scope without `Commit`, so the listing
            // after the block shows whether anything was left behind.
            TAtomicFile file(path);
            TZipWriter zip(file.Descriptor(), path);
            zip.AddStreamed(
                "snap.xml",
                [](const TZipWriter::TSink& sink) {
                    // 3 MiB is written before the failure, so data is already flowing when the
                    // producer throws.
                    sink(std::string(3 << 20, 'x'));
                    throw std::runtime_error("producer failed");
                },
                1, 0, parallel);
            // The producer's error must come out of `Close`, on both the plain and the parallel
            // path.
            EXPECT_THROW(zip.Close(), std::runtime_error);
        }
        EXPECT_TRUE(Listing(f.tree.Path("out/")).empty()) << parallel;
    }
}

TEST(Archive, LoadReadsInPlaceWithoutExtractingOrRenaming) {
    Fixture f;
    const std::string out = f.tree.Path("out/");
    SaveReportArchive(f.report, out + "snap.mxf");
    struct stat before, after;
    ASSERT_EQ(stat((out + "snap.mxf").c_str(), &before), 0);
    TFolioscope loaded;
    ASSERT_TRUE(LoadReportArchive(loaded, out + "snap.mxf"));
    ASSERT_EQ(stat((out + "snap.mxf").c_str(), &after), 0);
    // Same inode and same change time show the archive was neither replaced nor renamed by the
    // load.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_ctim.tv_nsec, after.st_ctim.tv_nsec);
    EXPECT_EQ(Listing(out), std::set<std::string>{"snap.mxf"});
    ExpectSameReport(f.report, loaded);
}

TEST(Archive, PicksTheMemberByNameElseTheFirstXml) {
    Fixture f;
    const std::string out = f.tree.Path("out/");
    const std::string doc = SaveText(f.report);
    const std::string other = Document(FileLine("other.txt"));
    struct Case {
        std::string archive;
        std::vector<std::pair<std::string, std::string>> members;
        std::string expectedFirstName;
    };
    // renamed.mxf has no member called "renamed.xml", so the first XML member is used. pick.mxf
    // has "pick.xml", which wins over an earlier "a.xml". In first.mxf the text member is skipped
    // and "../../evil.xml" is the first XML member.
    const std::vector<Case> cases = {
        // Renamed by the user after saving: the member keeps the old name.
        {"renamed.mxf", {{"snap.xml", doc}}, "sub"},
        {"pick.mxf", {{"a.xml", other}, {"pick.xml", doc}}, "sub"},
        {"first.mxf", {{"notes.txt", "x"}, {"../../evil.xml", other}, {"b.xml", doc}}, "other.txt"},
    };
    for (const Case& c : cases) {
        MakeZip(out + c.archive, c.members);
        TFolioscope loaded;
        ASSERT_TRUE(LoadReportArchive(loaded, out + c.archive)) << c.archive;
        ASSERT_FALSE(loaded.FItems.empty());
        EXPECT_EQ(loaded.FItems[0]->FName.view(), c.expectedFirstName) << c.archive;
    }
    EXPECT_EQ(Listing(out), (std::set<std::string>{"renamed.mxf", "pick.mxf", "first.mxf"}));
    // Nothing appeared outside `out/`: member names only select a member, they are never used as
    // paths.
    EXPECT_EQ(Listing(f.tree.Root()), (std::set<std::string>{"src", "out"}));
}

TEST(Archive, DamagedOrEmptyArchivesFailWithAReasonAndAnEmptyReport) {
    Fixture f;
    const std::string out = f.tree.Path("out/");
    SaveReportArchive(f.report, out + "good.mxf");
    std::string bytes = ReadWholeFile(out + "good.mxf");
    std::string corrupt = bytes;
    // Flips bytes 60–89, inside the member's stored data.
    for (size_t i = 60; i < 90 && i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;  // inside the data
    WriteFileAtomically(out + "corrupt.mxf", corrupt);
    WriteFileAtomically(out + "truncated.mxf", bytes.substr(0, bytes.size() / 2));
    // The member's deflated data cut short, with both headers stating the shorter length.
    std::string cut = bytes;
    // Searches backward for the ZIP central directory header signature. The member's local header
    // is assumed to start at byte 0.
    const size_t central = cut.rfind(std::string("PK\1\2", 4));
    ASSERT_NE(central, std::string::npos);
    uint32_t stored;
    // Byte 18 of the local header holds the compressed size. Checking it is above 16 keeps the
    // halved size non-zero.
    std::memcpy(&stored, cut.data() + 18, 4);
    ASSERT_GT(stored, 16u);
    stored /= 2;
    std::memcpy(cut.data() + 18, &stored, 4);
    // The same field sits at byte 20 of the central header. Changing both keeps the headers in
    // agreement, so only the short deflate stream reveals the damage.
    std::memcpy(cut.data() + central + 20, &stored, 4);
    WriteFileAtomically(out + "cut.mxf", cut);
    WriteFileAtomically(out + "empty.mxf", "");
    WriteFileAtomically(out + "text.mxf", "not an archive at all");
    MakeZip(out + "nomember.mxf", {{"readme.txt", "hello"}});
    // A well-formed archive whose document names a file ".."; the document itself must be
    // rejected.
    MakeZip(out + "baddoc.mxf", {{"baddoc.xml", Document(FileLine(".."))}});
    for (const char* name : {"corrupt.mxf", "truncated.mxf", "cut.mxf", "empty.mxf", "text.mxf",
                             "nomember.mxf", "baddoc.mxf", "missing.mxf"}) {
        TFolioscope loaded;
        try {
            LoadReportArchive(loaded, out + name);
            ADD_FAILURE() << name << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
            if (std::string_view(name) == "cut.mxf") {
                EXPECT_NE(std::string(e.what()).find("ends early"), std::string::npos) << e.what();
            }
        }
        // After any failure the report must be empty and not marked as loaded.
        EXPECT_TRUE(loaded.FItems.empty()) << name;
        EXPECT_FALSE(loaded.FLoaded);
    }
}

// Directories the archive library refuses with borrowed error codes say what is wrong with
// them: a 4 GiB claim without its ZIP64 record, two members of one name. A missing archive is
// still called missing.
TEST(Archive, RefusedDirectoriesNameTheirFault) {
    Fixture f;
    const std::string out = f.tree.Path("out/");
    SaveReportArchive(f.report, out + "good.mxf");
    std::string big = ReadWholeFile(out + "good.mxf");
    // The member's length sits at byte 22 of the local header and 24 of the central one.
    const size_t central = big.rfind(std::string("PK\1\2", 4));
    ASSERT_NE(central, std::string::npos);
    // Sets the uncompressed size to all ones in both headers without adding a ZIP64 record.
    big.replace(22, 4, "\xff\xff\xff\xff");
    big.replace(central + 24, 4, "\xff\xff\xff\xff");
    WriteFileAtomically(out + "big.mxf", big);
    MakeZip(out + "two.mxf", {{"a.xml", Document("")}, {"b.xml", Document("")}});
    std::string two = ReadWholeFile(out + "two.mxf");
    // Renames "b.xml" to "a.xml" in both headers. The length stays the same, so every offset in
    // the archive is still valid.
    for (size_t at = two.find("b.xml"); at != std::string::npos; at = two.find("b.xml", at))
        two[at] = 'a';
    WriteFileAtomically(out + "dup.mxf", two);
    const std::pair<const char*, const char*> cases[] = {
        {"big.mxf", "states a size or position of 4 GiB (0xFFFFFFFF) but has no ZIP64 record"},
        {"dup.mxf", "holds two members named \"a.xml\""},
        {"missing.mxf", "No such file"},
    };
    for (const auto& [name, why] : cases) {
        TFolioscope loaded;
        try {
            LoadReportArchive(loaded, out + name);
            ADD_FAILURE() << name << " loaded";
        } catch (const EZipError& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
}

// A document that spans several read pieces, stored plain or deflated, loads whole; the same
// archive with another checksum in both its headers fails as damaged.
TEST(Archive, StoredAndDeflatedMembersLoadWholeAndAWrongChecksumFails) {
    TempTree tree;
    std::string body;
    uint32_t seed = 12345;
    const int kFiles = 30000;
    for (int i = 0; i < kFiles; ++i) {
        // A simple linear congruential sequence gives every file a distinct, varied name and size,
        // so the document spans many read pieces even when deflated.
        seed = seed * 1103515245u + 12345u;
        body += FileLine("f" + std::to_string(i) + "_" + std::to_string(seed) + ".txt", "Text",
                         std::to_string(seed % 100000));
    }
    const std::string doc =
        Document("<Folder Name=\"d\" Type=\"File Folder\">" + body + "</Folder>");
    for (const zip_int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
        SCOPED_TRACE(method);
        const std::string path = tree.Path("m" + std::to_string(method) + ".mxf");
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        // The buffer is not handed to libzip (final argument 0); `doc` outlives `zip_close`, which
        // reads it.
        zip_source_t* src = zip_source_buffer(z, doc.data(), doc.size(), 0);
        const zip_int64_t index = zip_file_add(z, "m.xml", src, 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(z, static_cast<zip_uint64_t>(index), method, 0), 0);
        ASSERT_EQ(zip_close(z), 0);

        TFolioscope loaded;
        ASSERT_TRUE(LoadReportArchive(loaded, path));
        EXPECT_EQ(loaded.FFileCount, kFiles);
        ASSERT_EQ(loaded.FItems.size(), 1u);
        ASSERT_TRUE(loaded.FItems[0]->IsFolder());
        // The last file's name carries the final seed, so matching it proves the document was read
        // to the end.
        EXPECT_EQ(loaded.FItems[0]->FItems->items().back()->FName.view(),
                  "f" + std::to_string(kFiles - 1) + "_" + std::to_string(seed) + ".txt");

        // The checksum sits at byte 14 of the local header and 16 of the central one.
        std::string bytes = ReadWholeFile(path);
        const size_t central = bytes.rfind(std::string("PK\1\2", 4));
        ASSERT_NE(central, std::string::npos);
        // Equal checksums at these two offsets confirm they are the checksum fields. Both are then
        // flipped so the headers still agree, and only the data check can catch the damage.
        ASSERT_EQ(bytes.substr(14, 4), bytes.substr(central + 16, 4));
        bytes[14] ^= 1;
        bytes[central + 16] ^= 1;
        WriteFileAtomically(path, bytes);
        TFolioscope damaged;
        EXPECT_THROW(LoadReportArchive(damaged, path), EZipError);
        EXPECT_TRUE(damaged.FItems.empty());
    }
}

// A member longer than the archive states is damaged: reading stops as soon as its bytes pass
// the stated size, not after inflating all of them (here 30 MB claimed as 1000 bytes).
TEST(Archive, AMemberLongerThanItsStatedSizeStopsThere) {
    TempTree tree;
    std::string body;
    // One million lines of about 30 bytes each, roughly 30 MB.
    for (int i = 0; i < 1000000; ++i) body += "<File Name=\"f.txt\" Type=\"T\"/>\n";
    const std::string doc = Document(body);
    for (const zip_int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
        SCOPED_TRACE(method);
        const std::string path = tree.Path("lying.mxf");
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        zip_source_t* src = zip_source_buffer(z, doc.data(), doc.size(), 0);
        const zip_int64_t index = zip_file_add(z, "lying.xml", src, 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(z, static_cast<zip_uint64_t>(index), method, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
        // The inflated size sits at byte 22 of the local header and 24 of the central one.
        std::string bytes = ReadWholeFile(path);
        const size_t central = bytes.rfind(std::string("PK\1\2", 4));
        ASSERT_NE(central, std::string::npos);
        // 1000 as a little-endian 32-bit value, the byte order ZIP uses.
        const char claim[4] = {static_cast<char>(1000 & 0xff), static_cast<char>(1000 >> 8), 0, 0};
        bytes.replace(22, 4, claim, 4);
        bytes.replace(central + 24, 4, claim, 4);
        WriteFileAtomically(path, bytes);

        TZipReader zip(path);
        // The reader reports the stated size, not the real one.
        ASSERT_EQ(zip.MemberSize(0), 1000u);
        auto member = zip.Open(0);
        uint64_t read = 0;
        char buffer[65536];
        try {
            while (size_t n = member->Read(buffer, sizeof buffer)) read += n;
            ADD_FAILURE() << "read to the end";
        } catch (const EZipError& e) {
            EXPECT_NE(std::string(e.what()).find("length does not match"), std::string::npos);
        }
        // Reading must stop by the 1000 stated bytes instead of inflating the whole 30 MB.
        EXPECT_LE(read, 1000u);

        TFolioscope loaded;
        EXPECT_THROW(LoadReportArchive(loaded, path), EZipError);
        EXPECT_TRUE(loaded.FItems.empty());
    }
}

namespace {
// Reads member 0 to its end in 64 KiB chunks and returns its bytes.
std::string MemberText(const std::string& path) {
    TZipReader zip(path);
    auto member = zip.Open(0);
    std::string text;
    char buffer[65536];
    while (size_t n = member->Read(buffer, sizeof buffer)) text.append(buffer, n);
    return text;
}

// Runs `command` through the shell with all output discarded. Returns its exit code, or -1 if it
// did not exit normally.
int RunTool(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

// Deflating in pieces on several threads gives a standard archive whose member holds exactly
// the bytes written, whatever the length: none, less than a piece, a piece boundary, many
// pieces written in odd sizes, bytes that do not compress. Other tools read it as the same
// member as the plain path's.
TEST(Archive, ParallelDeflateWritesTheSameMemberAsThePlainPath) {
    TempTree tree;
    std::string many;
    uint32_t seed = 7;
    // Grows past 9 MiB plus 12345 bytes, so the text spans many pieces and does not end on a round
    // length.
    while (many.size() < (9u << 20) + 12345) {
        seed = seed * 1103515245u + 12345u;
        many += "<File Name=\"f" + std::to_string(seed % 100000) + ".txt\" Size=\"" +
                std::to_string(seed >> 7) + "\"/>\n";
    }
    // Bytes that do not deflate: each piece's output outgrows the room first made for it.
    std::string noise(3u << 20, '\0');
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        // Fills each byte from the top eight bits of the sequence, giving data that deflate cannot
        // shrink.
        c = static_cast<char>(seed >> 24);
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},         {"short", "<Report/>"},    {"one piece", std::string(1u << 20, 'a')},
        {"many pieces", many}, {"incompressible", noise},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        std::string written[2];
        for (const bool parallel : {false, true}) {
            const std::string path = tree.Path(std::string(parallel ? "p" : "s") + ".mxf");
            TAtomicFile file(path);
            {
                TZipWriter zip(file.Descriptor(), path);
                zip.AddStreamed(
                    "s.xml",
                    [&text = text](const TZipWriter::TSink& sink) {
                        // Steps of 1, 4, 13, 40, … make writes of uneven and growing sizes that
                        // cross any piece boundary at odd points.
                        for (size_t at = 0, step = 1; at < text.size();
                             at += step, step = step * 3 + 1)
                            sink(std::string_view(text).substr(at, step));
                    },
                    1, 1700000000, parallel);
                zip.Close();
            }
            // Committed only after the inner scope has closed the writer, so the archive is
            // complete before it gets its final name.
            file.Commit();
            EXPECT_EQ(MemberText(path), text) << parallel;
            EXPECT_EQ(RunTool("unzip -tq '" + path + "'"), 0) << parallel;
            // The bool works as an index: 0 for the plain path, 1 for the parallel one.
            written[parallel] = path;
        }
        // zipcmp must find the two archives equal: same members, same contents.
        EXPECT_EQ(RunTool("zipcmp '" + written[0] + "' '" + written[1] + "'"), 0);
    }
}

TEST(Archive, SavedDocumentIsTheOneThePlainPathWrites) {
    TempTree tree;
    for (int i = 0; i < 5000; ++i)
        tree.File("src/d" + std::to_string(i % 37) + "/file" + std::to_string(i) + ".txt", i);
    TFolioscope report;
    report.Scan(tree.Path("src/"));
    tree.Folder("plain");
    tree.Folder("parallel");
    const std::string plainPath = tree.Path("plain/snap.mxf");
    const std::string parallelPath = tree.Path("parallel/snap.mxf");
    // false selects the plain path; the other save uses the default.
    SaveReportArchive(report, plainPath, false);
    SaveReportArchive(report, parallelPath);
    const std::string plain = MemberText(plainPath);
    EXPECT_GT(plain.size(), 1u << 20);  // more than one piece
    EXPECT_EQ(MemberText(parallelPath), plain);
    EXPECT_EQ(RunTool("zipcmp '" + plainPath + "' '" + parallelPath + "'"), 0);
    EXPECT_EQ(RunTool("unzip -tq '" + parallelPath + "'"), 0);
}
