/*
 * Checks how TOptions is loaded from and saved to the settings store, an INI file under a config
 * folder inside a temporary tree. OptionsTest points Folder at that tree, and WriteStore writes
 * exactly the given keys. RawValue reads one value back through QSettings rather than through
 * LoadSettings, so tests see what is on disk. The tests cover the defaults and key order of a new
 * store, exact round trips of awkward text, and the trimming and fallback rules. They also cover
 * numeric errors, permission and path failures, a store behind a link, custom type masks,
 * ScanSettingsFrom and ConfigFolder's environment rules.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <cstdlib>

#include "common/AppPaths.h"
#include "common/CustomTypes.h"
#include "common/IniText.h"
#include "common/Options.h"
#include "common/RunAsNobody.h"
#include "platform/AtomicFile.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

namespace {

class OptionsTest : public ::testing::Test {
protected:
    std::string Folder() const { return tree.Path("config/Folioscope"); }
    // The file name within the folder comes from SettingsFilePath.
    std::string Store() const { return SettingsFilePath(Folder()); }
    // A store holding exactly `values` (quoted, as the program writes them).
    void WriteStore(const std::vector<std::pair<std::string, std::string>>& values) {
        // The folder must exist before the atomic write can put a file in it.
        tree.Folder("config/Folioscope");
        // Replaces the whole store, so keys not listed are missing and Load gives them their
        // defaults.
        WriteFileAtomically(Store(), IniGeneralSection(values));
    }
    std::string RawValue(const std::string& key) const {
        // A fresh QSettings on each call, so it sees whatever was last written to the file.
        QSettings store(QString::fromStdString(Store()), QSettings::IniFormat);
        return store.value(QString::fromStdString(key)).toString().toStdString();
    }
    TOptions Load() {
        TOptions options;
        std::string error;
        // LoadSettings also creates a missing store, which the first test relies on.
        EXPECT_TRUE(LoadSettings(options, Folder(), error)) << error;
        return options;
    }
    TempTree tree;
};

// The keys of a store file in file order.
std::vector<std::string> KeysInFile(const std::string& path) {
    // Lines without "=", such as a "[General]" header or a blank line, are skipped:
    // "[General]\nA=1\nB=2" gives {"A", "B"}.
    std::vector<std::string> keys;
    const std::string text = ReadWholeFile(path);
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        // With no final newline, end is npos and substr takes the rest of the text.
        const std::string line = text.substr(pos, end - pos);
        if (const size_t eq = line.find('='); eq != std::string::npos)
            keys.push_back(line.substr(0, eq));
        // Steps past the newline, or to the end when there was none, which ends the loop.
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return keys;
}

}  // namespace

TEST_F(OptionsTest, MissingStoreIsCreatedWithTheInstallationDefaults) {
    const TOptions o = Load();
    EXPECT_EQ(o.Reginfo.Decimals, "2");
    EXPECT_EQ(o.SizeType, "GEN");
    EXPECT_EQ(o.TreeFilter, 0);
    EXPECT_EQ(o.Reginfo.BigFileSize, "100");
    EXPECT_EQ(o.Reginfo.BigFileUnit, "MB");
    EXPECT_EQ(o.Reginfo.OldFilesDType, "Modified");
    EXPECT_EQ(o.Reginfo.OldFilesTime, "1");
    EXPECT_EQ(o.Reginfo.OldFilesUnit, "Years");
    EXPECT_EQ(o.Reginfo.CSVSep, ",");
    EXPECT_EQ(o.Reginfo.HistoryStore, "");  // the default SQLite file
    EXPECT_EQ(o.Reginfo.HistoryKeep, "14,365");
    EXPECT_EQ(RawValue("SizeType"), "GEN");
    EXPECT_TRUE(ScanSettingsFrom(o).LinksOnce);       // hard-linked files count once at first
    EXPECT_FALSE(ScanSettingsFrom(o).OneFileSystem);  // scans enter every file system at first
    const std::vector<std::string> order = {
        "Decimals",      "ShowTips",     "QuickHelp",      "SizeType",     "FTSizeType",
        "SBSizeType",    "TreeFilter",   "TreeSort",       "BigFileSize",  "BigFileUnit",
        "OldFilesDType", "OldFilesTime", "OldFilesUnit",   "ExPaths",      "ExFiles",
        "SIcons",        "LinksOnce",    "OneFileSystem",  "FontName",     "FontSize",
        "CSVSep",        "ColWidths",    "VColWidths",     "AFColWidths",  "ColVisible",
        "VColVisible",   "AFColVisible", "HistoryPaths",   "CustPaths",    "LVSort1",
        "LVSort2",       "LVSort8",      "LVSort9",        "LVSortOrder1", "LVSortOrder2",
        "LVSortOrder8",  "LVSortOrder9", "VSort",          "VSortOrder",   "Theme",
        "DefExpPath",    "ShowTreemap",  "TreemapColours", "HistoryStore", "HistoryKeep"};
    // Vector equality demands exactly these keys, in this order, with none extra.
    EXPECT_EQ(KeysInFile(Store()), order);
}

TEST_F(OptionsTest, AwkwardValuesReadBackExactly) {
    // Adjacent literals are split after a hex escape because the next character is itself a hex
    // digit: "\x01" "abc" is byte 1 followed by "abc", while "\x01abc" would be read as one
    // overlong escape.
    const char* values[] = {",",
                            ";",
                            " ",
                            "a, b",
                            "x;y;",
                            "/a|b/|/c/|",
                            "\"quoted\"",
                            "'single'",
                            "  lead",
                            "trail  ",
                            "back\\slash\\",
                            "tab\there",
                            "line\nbreak",
                            "@at",
                            "@@x",
                            "key=value",
                            "#hash",
                            "[section]",
                            "%25 percent",
                            "Gr\xC3\xB6\xC3\x9F"
                            "e",
                            "\x01"
                            "abc",
                            "\x1f"
                            "F",
                            ""};
    // Each value goes through its own full save and load; an empty separator reads back as ",", so
    // the empty string is tried only as DefExpPath.
    for (const char* value : values) {
        TOptions o = DefaultOptions();
        o.Reginfo.DefExpPath = value;
        o.Reginfo.CSVSep = value[0] ? value : ",";
        SaveSettings(o, Folder());
        const TOptions back = Load();
        EXPECT_EQ(back.Reginfo.DefExpPath, value);
        EXPECT_EQ(back.Reginfo.CSVSep, o.Reginfo.CSVSep);
    }
}

TEST_F(OptionsTest, ReadingRulesAndDefaults) {
    // Blank, padded and empty values show which keys are trimmed, which fall back to defaults and
    // which are kept as stored.
    WriteStore({{"Decimals", "  "},
                {"ShowTips", ""},
                {"CSVSep", " "},
                {"FontName", " "},
                {"FontSize", ""},
                {"ExPaths", "  /a/|  "},
                {"SIcons", " 1 "},
                {"HistoryPaths", "/home/;/srv/data/"},
                {"CustPaths", ""},
                {"Theme", ""},
                {"TreeFilter", " 3 "},
                {"ColWidths", " 10, 20 "}});
    TOptions o = Load();
    // A blank Decimals falls back to "2", and an empty ShowTips to "1".
    EXPECT_EQ(o.Reginfo.Decimals, "2");
    EXPECT_EQ(o.Reginfo.ShowTips, "1");
    EXPECT_EQ(o.Reginfo.CSVSep, " ");   // not trimmed
    EXPECT_EQ(o.Reginfo.FontName, "");  // blank: the desktop's font
    EXPECT_EQ(o.Reginfo.FontSize, "");
    // Padding is trimmed from both ends.
    EXPECT_EQ(o.Reginfo.ExPaths, "/a/|");
    EXPECT_EQ(o.Reginfo.SIcons, "1");
    EXPECT_EQ(o.Reginfo.ColWidths, " 10, 20 ");  // read as it is
    // The history string is split at ";" into the list.
    EXPECT_EQ(o.HistoryList, (std::vector<std::string>{"/home/", "/srv/data/"}));
    EXPECT_TRUE(o.CustPathList.empty());
    EXPECT_EQ(o.Theme, 0);
    // Numbers are trimmed before they are parsed.
    EXPECT_EQ(o.TreeFilter, 3);
    EXPECT_EQ(o.Reginfo.BigFileSize, "100");  // missing from the store: installation default

    SaveSettings(o, Folder());
    EXPECT_EQ(RawValue("HistoryPaths"), "/home/;/srv/data/;");  // normalised
    SaveSettings(o, Folder());                                  // saving twice keeps the history
    EXPECT_EQ(RawValue("HistoryPaths"), "/home/;/srv/data/;");

    WriteStore({{"CSVSep", ""}});
    // An empty separator falls back to ",", whereas a single blank is kept.
    EXPECT_EQ(Load().Reginfo.CSVSep, ",");
    // The font: missing or blank alike, the desktop's.
    EXPECT_EQ(Load().Reginfo.FontSize, "");
    EXPECT_EQ(DefaultOptions().Reginfo.FontName, "");
    EXPECT_EQ(DefaultOptions().Reginfo.FontSize, "");
}

// Earlier versions stored Tahoma 8 pt as the default; that pair reads as the desktop's font,
// any other choice as stored.
TEST_F(OptionsTest, TheFormerDefaultFontReadsAsTheDesktops) {
    const std::pair<std::pair<const char*, const char*>, std::pair<const char*, const char*>>
        cases[] = {{{"Tahoma", "8"}, {"", ""}},
                   {{" Tahoma ", "8"}, {"", ""}},
                   {{"Tahoma", "10"}, {"Tahoma", "10"}},
                   {{"DejaVu Sans", "8"}, {"DejaVu Sans", "8"}}};
    // The stored name is trimmed before it is compared; only the pair with size "8" reads as
    // blank.
    for (const auto& [stored, read] : cases) {
        WriteStore({{"FontName", stored.first}, {"FontSize", stored.second}});
        const TOptions o = Load();
        EXPECT_EQ(o.Reginfo.FontName, read.first) << stored.first << " " << stored.second;
        EXPECT_EQ(o.Reginfo.FontSize, read.second) << stored.first << " " << stored.second;
    }
}

TEST_F(OptionsTest, LoadThenSaveWritesBackEveryValue) {
    // A store as a hand-edited or QSettings-written file: unquoted where Qt does not quote.
    tree.Folder("config/Folioscope");
    {
        // The braces end this QSettings object before other objects read the same file.
        QSettings store(QString::fromStdString(Store()), QSettings::IniFormat);
        const std::pair<const char*, const char*> values[] = {{"Decimals", "3"},
                                                              {"ShowTips", "0"},
                                                              {"QuickHelp", "0"},
                                                              {"SizeType", "KB"},
                                                              {"FTSizeType", "GB"},
                                                              {"SBSizeType", "B"},
                                                              {"TreeFilter", "4"},
                                                              {"TreeSort", "2"},
                                                              {"BigFileSize", "7"},
                                                              {"BigFileUnit", "GB"},
                                                              {"OldFilesDType", "Accessed"},
                                                              {"OldFilesTime", "30"},
                                                              {"OldFilesUnit", "Days"},
                                                              {"ExPaths", "/proc/|/a b/|"},
                                                              {"ExFiles", "*.o|core|"},
                                                              {"SIcons", "1"},
                                                              {"LinksOnce", "0"},
                                                              {"OneFileSystem", "1"},
                                                              {"FontName", "Verdana"},
                                                              {"FontSize", "11"},
                                                              {"CSVSep", ";"},
                                                              {"ColWidths", "1,2,3"},
                                                              {"VColWidths", "4,5"},
                                                              {"AFColWidths", "6"},
                                                              {"ColVisible", "1,0,1"},
                                                              {"VColVisible", "0,1"},
                                                              {"AFColVisible", "1"},
                                                              {"HistoryPaths", "/x/;/y z/;"},
                                                              {"CustPaths", "/c/;"},
                                                              {"LVSort1", "1"},
                                                              {"LVSort2", "2"},
                                                              {"LVSort8", "3"},
                                                              {"LVSort9", "4"},
                                                              {"LVSortOrder1", "1"},
                                                              {"LVSortOrder2", "0"},
                                                              {"LVSortOrder8", "1"},
                                                              {"LVSortOrder9", "-1"},
                                                              {"VSort", "9"},
                                                              {"VSortOrder", "1"},
                                                              {"Theme", "3"},
                                                              {"DefExpPath", "/exports/"}};
        // QSettings writes each value with its own quoting, not the way SaveSettings would.
        for (const auto& [key, value] : values) store.setValue(key, QString::fromUtf8(value));
        store.sync();
        ASSERT_EQ(store.status(), QSettings::NoError);
    }
    std::map<std::string, std::string> before;
    // Snapshot of every key as QSettings reads it; KeysInFile supplies the names found in the
    // file.
    for (const std::string& key : KeysInFile(Store())) before[key] = RawValue(key);
    // 41 keys: the 45 of a new store less ShowTreemap, TreemapColours, HistoryStore and
    // HistoryKeep, which are not compared.
    ASSERT_EQ(before.size(), 41u);

    SaveSettings(Load(), Folder());
    // Each value must read back the same through QSettings, even if its text in the file changes.
    for (const auto& [key, value] : before) EXPECT_EQ(RawValue(key), value) << key;
    const std::string written = ReadWholeFile(Store());
    SaveSettings(Load(), Folder());
    EXPECT_EQ(ReadWholeFile(Store()), written);  // stable from then on
}

TEST_F(OptionsTest, NonNumericValueIsAClearErrorAndChangesNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"TreeFilter", "abc"}, {"LVSort1", ""}, {"VSort", "12x"}, {"Theme", "9999999999"}};
    for (const auto& [key, value] : cases) {
        WriteStore({{key, value}});
        TOptions o;
        // The sentinel must survive, which shows that a failed load leaves the record as it was.
        o.Reginfo.Decimals = "untouched";
        std::string error;
        EXPECT_FALSE(LoadSettings(o, Folder(), error)) << key;
        EXPECT_NE(error.find(key), std::string::npos) << error;
        // The error quotes the bad value, e.g. "12x" in double quotes.
        EXPECT_NE(error.find(std::string("\"") + value + "\""), std::string::npos) << error;
        EXPECT_EQ(o.Reginfo.Decimals, "untouched");
    }
}

TEST_F(OptionsTest, StoreThatCannotBeReadOrWrittenFailsLoading) {
    tree.Folder("config/Folioscope/Folioscope30.conf");  // a folder where the file should be
    TOptions o;
    std::string error;
    EXPECT_FALSE(LoadSettings(o, Folder(), error));
    // The error names the store's file.
    EXPECT_NE(error.find("Folioscope30.conf"), std::string::npos) << error;

    tree.File("blocked");  // the store's folder cannot be created
    EXPECT_FALSE(LoadSettings(o, tree.Path("blocked/Folioscope"), error));
    EXPECT_FALSE(error.empty());
}

TEST_F(OptionsTest, PermissionFailuresOfAnOrdinaryUser) {
    ::chmod(tree.Root().c_str(), 0755);
    // With the root folder opened above, the other user can reach this store.
    WriteStore({{"Decimals", "1"}});
    ::chmod(Store().c_str(), 0600);  // root's private file: unreadable for the user
    // The lambda gives 1 on a successful load and 0 on failure; both runs below expect 0.
    const auto loadAsUser = [&] {
        TOptions o;
        std::string error;
        return LoadSettings(o, Folder(), error) ? 1 : 0;
    };
    EXPECT_EQ(test::RunAsNobody(loadAsUser), 0);
    ::chmod(Store().c_str(), 0644);  // readable, but neither the file nor its folder writable
    // Loading fails even though the file can now be read.
    EXPECT_EQ(test::RunAsNobody(loadAsUser), 0);

    // Saving into a folder the user cannot write fails and keeps the existing file whole, even
    // when the file itself is writable.
    ::chmod(Store().c_str(), 0666);
    const std::string before = ReadWholeFile(Store());
    // A thrown ESettingsError maps to 0, a normal return to 1.
    const int code = test::RunAsNobody([&] {
        try {
            SaveSettings(DefaultOptions(), Folder());
            return 1;
        } catch (const ESettingsError&) {
            return 0;
        }
    });
    EXPECT_EQ(code, 0);
    // The file's bytes must be exactly as before the attempt.
    EXPECT_EQ(ReadWholeFile(Store()), before);
}

TEST_F(OptionsTest, CustomTypeMasksAreCopiedIntoTheRecord) {
    // CustTypes() is a process-wide list, set directly here; only Junk Files and Image Files are
    // named, so VideoFiles stays empty.
    CustTypes() = {{"Junk Files", "*.bak"}, {"Image Files", "*.png *.jpg"}};
    const TOptions o = Load();
    EXPECT_EQ(o.Reginfo.JunkFiles, "*.bak");
    EXPECT_EQ(o.Reginfo.ImageFiles, "*.png *.jpg");
    EXPECT_EQ(o.Reginfo.VideoFiles, "");
    // Releases the process-wide list at the end of the test.
    FreeCustTypes();
}

TEST(Options, ScanSettingsAndConfigFolder) {
    TOptions o;
    o.Reginfo.ExPaths = "/proc/|";
    o.Reginfo.ExFiles = "*.o|";
    o.Reginfo.SIcons = "1";
    // The exclusion and icon settings are taken over from the record as they stand.
    const TScanSettings s = ScanSettingsFrom(o);
    EXPECT_EQ(s.ExPaths, "/proc/|");
    EXPECT_EQ(s.ExFiles, "*.o|");
    EXPECT_EQ(s.SIcons, "1");
    EXPECT_FALSE(s.OneFileSystem);
    // Only "1" turns OneFileSystem on; "0" and an empty value both leave it off.
    for (const auto& [stored, stays] : {std::pair{"1", true}, {"0", false}, {"", false}}) {
        o.Reginfo.OneFileSystem = stored;
        EXPECT_EQ(ScanSettingsFrom(o).OneFileSystem, stays) << stored;
    }

    ::setenv("XDG_CONFIG_HOME", "/custom/config/", 1);
    // The trailing slash of XDG_CONFIG_HOME is not doubled when the folder name is added.
    EXPECT_EQ(ConfigFolder(), "/custom/config/Folioscope");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/someone", 1);
    // With the relative value ignored, HOME plus ".config" is used instead.
    EXPECT_EQ(ConfigFolder(), "/home/someone/.config/Folioscope");
}

// A store kept elsewhere behind a link keeps receiving the changes; the link stays.
TEST_F(OptionsTest, SavingThroughALinkToTheStoreKeepsTheLink) {
    // kept names a file that does not exist yet, so the link starts dangling and the save must
    // create its target.
    const std::string kept = tree.Folder("dotfiles") + "Folioscope30.conf";
    tree.Folder("config/Folioscope");
    // symlink(target, path) makes the store's path a link to kept.
    ASSERT_EQ(::symlink(kept.c_str(), Store().c_str()), 0);
    TOptions o = DefaultOptions();
    o.Reginfo.Decimals = "4";
    // Renaming a new file onto the store's path would replace the link with a plain file; the
    // checks below require the link to remain.
    SaveSettings(o, Folder());
    struct stat st;
    ASSERT_EQ(::lstat(Store().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The saved content reached kept through the link.
    EXPECT_NE(ReadWholeFile(kept).find("Decimals"), std::string::npos);
    EXPECT_EQ(Load().Reginfo.Decimals, "4");
}
