// The options dialog's form record: load, the editors, the checks of Save and what Save writes.

#include <gtest/gtest.h>

#include "common/OptionsForm.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

namespace {

// Sixteen default types followed by one of the user's.
TCustTypeList SeventeenTypes() {
    // Rows 0 to kDefaultCustTypeCount - 1 stand for the default types.
    TCustTypeList types;
    for (int n = 0; n < kDefaultCustTypeCount; ++n)
        types.push_back({"Type " + std::to_string(n), "*.t" + std::to_string(n)});
    // The first two get names that the special mask lists look up, so saving has masks to copy.
    types[0] = {"Junk Files", "*.bak"};
    types[1] = {"Video Files", "*.mkv"};
    // The row after the defaults, which the editor treats as the user's; it makes the 17 rows the
    // tests count.
    types.push_back({"Mine", "*.mine"});
    return types;
}

TOptions SampleOptions() {
    // Starts from DefaultOptions, so every field not set here holds its installation default.
    TOptions options = DefaultOptions();
    options.SizeType = "GEN";
    options.FTSizeType = "KB";
    options.SBSizeType = "B";
    TReginfo& r = options.Reginfo;
    r.ShowTips = "1";
    r.ExPaths = "/srv/a|b/|/tmp/x/|";  // a path holding "|" stays whole
    r.ExFiles = " *.tmp|*.bak|";
    r.BigFileSize = "250";
    r.BigFileUnit = "GB";
    r.OldFilesDType = "Accessed";
    r.OldFilesTime = "3";
    r.OldFilesUnit = "Months";
    // "#" is not one of the listed separators, so the form shows it as Other.
    r.CSVSep = "#";
    r.VColVisible = "1,0,1";  // shorter than the list: the rest count as shown
    r.AFColVisible = "0,1,1,1,1,1,1,0";
    // A folder that does not exist, which Save will not keep.
    r.DefExpPath = "/nonexistent/exports/";
    return options;
}

TEST(OptionsForm, LoadFillsEveryControl) {
    // The third argument is the main window's column visibility: column 1 hidden, columns 0 and 2
    // shown.
    const TOptionsForm form =
        LoadOptionsForm(SampleOptions(), SeventeenTypes(), {true, false, true});
    EXPECT_EQ(form.decimals, 2);
    EXPECT_TRUE(form.quickHelp);
    // The stored string splits into two paths, and the first keeps its "|".
    EXPECT_EQ(form.exPaths, (std::vector<std::string>{"/srv/a|b/", "/tmp/x/"}));
    // The leading blank of " *.tmp" is trimmed, and the trailing "|" yields no empty item.
    EXPECT_EQ(form.exFiles, (std::vector<std::string>{"*.tmp", "*.bak"}));
    EXPECT_EQ(form.bigFileSize, "250");
    EXPECT_EQ(form.bigFileUnit, "GB");
    EXPECT_EQ(form.oldFilesDType, "Accessed");
    EXPECT_EQ(form.oldFilesTime, "3");
    EXPECT_EQ(form.oldFilesUnit, "Months");
    // GEN is shown as "Auto" and B as "Bytes".
    EXPECT_EQ(form.unitFF, "Auto");
    EXPECT_EQ(form.unitFT, "KB");
    EXPECT_EQ(form.unitSB, "Bytes");
    // No listed choice matches "#", so Other is chosen and the text goes to otherSep.
    EXPECT_EQ(form.sep, TCsvSepChoice::Other);
    EXPECT_EQ(form.otherSep, "#");
    EXPECT_EQ(form.types.size(), 17u);
    EXPECT_EQ(form.columns.size(), kExplorerColumnNames.size());
    EXPECT_FALSE(form.columns[1]);
    EXPECT_TRUE(form.columns[11]);  // beyond what the window said: shown
    EXPECT_EQ(form.vColumns,
              (std::vector<bool>{true, false, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(form.allFoldColumns,
              (std::vector<bool>{false, true, true, true, true, true, true, false}));
}

TEST(OptionsForm, LoadMapsUnitsAndFallsBackOnOddValues) {
    struct Case {
        const char* code;
        const char* reportItem;
        const char* treeItem;
    };
    // Each case sets both SizeType and FTSizeType to the code; the tree list shows GEN as B, and
    // an unknown code falls back the same way GEN does.
    for (const Case& c : {Case{"GEN", "Auto", "B"}, Case{"B", "Bytes", "B"}, Case{"MB", "MB", "MB"},
                          Case{"GB", "GB", "GB"}, Case{"XX", "Auto", "B"}}) {
        TOptions options = SampleOptions();
        options.SizeType = options.FTSizeType = c.code;
        const TOptionsForm form = LoadOptionsForm(options, {}, {});
        EXPECT_EQ(form.unitFF, c.reportItem) << c.code;
        EXPECT_EQ(form.unitFT, c.treeItem) << c.code;
    }
    TOptions odd = SampleOptions();
    odd.Reginfo.BigFileSize = odd.Reginfo.OldFilesTime = "";
    odd.Reginfo.Decimals = "9";
    odd.Reginfo.BigFileUnit = "TB";
    const TOptionsForm form = LoadOptionsForm(odd, {}, {});
    // Empty numbers load as "0", which CheckOptionsForm would then refuse.
    EXPECT_EQ(form.bigFileSize, "0");
    EXPECT_EQ(form.oldFilesTime, "0");
    // 9 is above kMaxDecimals, so it is clamped to it.
    EXPECT_EQ(form.decimals, kMaxDecimals);
    // An unknown unit falls back to MB.
    EXPECT_EQ(form.bigFileUnit, "MB");
}

TEST(OptionsForm, ChecksOfSaveInOrder) {
    const TOptionsForm good = LoadOptionsForm(SampleOptions(), {}, {});
    // An empty message means every check passed.
    EXPECT_EQ(CheckOptionsForm(good), "");
    struct Case {
        void (*edit)(TOptionsForm&);
        const char* message;
    };
    // Only the first failing check's message is returned; the last case uses the comma operator to
    // make two edits at once, and its message shows that Big File Size is checked before Old File
    // Duration.
    const Case cases[] = {
        {[](TOptionsForm& f) { f.bigFileSize = "0"; }, "Big File Size must be greater than zero"},
        // Not a number: the same message, not a conversion error.
        {[](TOptionsForm& f) { f.bigFileSize = "12x"; }, "Big File Size must be greater than zero"},
        {[](TOptionsForm& f) { f.bigFileSize = "-5"; }, "Big File Size must be greater than zero"},
        {[](TOptionsForm& f) { f.oldFilesTime = "0"; },
         "Old File Duration must be greater than zero"},
        {[](TOptionsForm& f) { f.otherSep = "  "; }, "Please enter seperator !"},
        {[](TOptionsForm& f) { f.bigFileSize = "abc", f.oldFilesTime = "0"; },
         "Big File Size must be greater than zero"},
    };
    for (const Case& c : cases) {
        TOptionsForm form = good;
        // Each case edits a fresh copy of the good form, so only its own fault is present.
        c.edit(form);
        EXPECT_EQ(CheckOptionsForm(form), c.message);
    }
    TOptionsForm comma = good;
    comma.sep = TCsvSepChoice::Comma;
    comma.otherSep = "";
    EXPECT_EQ(CheckOptionsForm(comma), "");  // the blank edit matters only with Other
}

TEST(OptionsForm, SaveWritesTheRecordAndTheTypes) {
    TempTree tree;
    const std::string exports = tree.Folder("exports");
    const TOptions before = SampleOptions();
    // No window columns are given, so every explorer column starts shown.
    TOptionsForm form = LoadOptionsForm(before, SeventeenTypes(), {});
    form.decimals = 4;
    form.quickHelp = false;
    // Units are written back as codes: "Bytes" becomes "B", "Auto" becomes "GEN", and "GB" stays.
    form.unitFF = "Bytes";
    form.unitFT = "GB";
    form.unitSB = "Auto";
    form.sIcons = true;
    form.linksOnce = false;
    EXPECT_FALSE(form.oneFileSystem);
    form.oneFileSystem = true;
    form.sep = TCsvSepChoice::Tab;
    form.defPath = exports;
    form.fontName = "Verdana";
    form.fontSize = "10";
    form.columns[0] = false;
    form.vColumns[9] = false;
    form.types[0].FMasks = "*.old";  // Junk Files
    // A new user type is appended after the seventeen.
    form.types.push_back({"Logs", "*.log"});

    TOptions options = before;
    TCustTypeList types;
    // types starts empty and receives the form's list whole.
    SaveOptionsForm(form, options, types);
    const TReginfo& r = options.Reginfo;
    EXPECT_EQ(r.Decimals, "4");
    // With quickHelp off, both ShowTips and QuickHelp are written as "0".
    EXPECT_EQ(r.ShowTips, "0");
    EXPECT_EQ(r.QuickHelp, "0");
    EXPECT_EQ(options.SizeType, "B");
    EXPECT_EQ(options.FTSizeType, "GB");
    EXPECT_EQ(options.SBSizeType, "GEN");
    EXPECT_EQ(r.SIcons, "1");
    EXPECT_EQ(r.LinksOnce, "0");
    EXPECT_EQ(r.OneFileSystem, "1");
    // The Tab choice is stored as the word "Tab".
    EXPECT_EQ(r.CSVSep, "Tab");
    EXPECT_EQ(r.DefExpPath, exports);
    EXPECT_EQ(r.FontName, "Verdana");
    EXPECT_EQ(r.FontSize, "10");
    EXPECT_EQ(r.ExPaths, "/srv/a|b/|/tmp/x/|");
    EXPECT_EQ(r.ExFiles, "*.tmp|*.bak|");
    EXPECT_EQ(r.BigFileSize, "250");
    EXPECT_EQ(r.OldFilesUnit, "Months");
    // One entry per explorer column, all shown except the first, which was edited off.
    EXPECT_EQ(r.ColVisible, "0,1,1,1,1,1,1,1,1,1,1,1");
    // The three stored entries, then six padded ones, then column 9, which was edited off.
    EXPECT_EQ(r.VColVisible, "1,0,1,1,1,1,1,1,1,0");
    EXPECT_EQ(r.AFColVisible, "0,1,1,1,1,1,1,0");
    EXPECT_EQ(types, form.types);
    // The special lists follow the new types at once.
    EXPECT_EQ(r.JunkFiles, "*.old");
    // Row 1 kept its mask; no row supplies AudioFiles, so it is blank.
    EXPECT_EQ(r.VideoFiles, "*.mkv");
    EXPECT_EQ(r.AudioFiles, "");

    // A default export folder that does not exist is not kept.
    form.defPath = tree.Path("gone/");
    SaveOptionsForm(form, options, types);
    // The missing folder is dropped and an empty path is stored.
    EXPECT_EQ(options.Reginfo.DefExpPath, "");
}

TEST(OptionsForm, OpeningAndSavingWithoutChangesKeepsEverySetting) {
    TOptions options = SampleOptions();
    // A missing export folder would be cleared on save, so it starts empty.
    options.Reginfo.DefExpPath = "";
    // Given at full length, so padding on load adds nothing.
    options.Reginfo.VColVisible = "1,0,1,1,1,1,1,1,1,1";
    // Both are written from the one quickHelp value, so they must start equal for the round trip
    // to hold.
    options.Reginfo.QuickHelp = "1";
    const TOptions before = options;
    TCustTypeList types = SeventeenTypes();
    const TCustTypeList typesBefore = types;
    // The window's last column is hidden, and saving carries that into ColVisible.
    SaveOptionsForm(
        LoadOptionsForm(options, types,
                        {true, true, true, true, true, true, true, true, true, true, true, false}),
        options, types);
    TOptions expected = before;
    // Saving copies the type masks into the record, so the expectation must have them too.
    CopyCustTypeMasks(expected.Reginfo, typesBefore);
    expected.Reginfo.ColVisible = "1,1,1,1,1,1,1,1,1,1,1,0";
    EXPECT_EQ(options.Reginfo.ExPaths, expected.Reginfo.ExPaths);
    EXPECT_EQ(options.Reginfo.ExFiles, "*.tmp|*.bak|");  // the leading blank is trimmed on load
    // With the known ExFiles change set aside, the rest of the record must match field for field.
    options.Reginfo.ExFiles = expected.Reginfo.ExFiles;
    EXPECT_EQ(options.Reginfo, expected.Reginfo);
    EXPECT_EQ(options.SizeType, expected.SizeType);
    EXPECT_EQ(options.FTSizeType, expected.FTSizeType);
    EXPECT_EQ(options.SBSizeType, expected.SBSizeType);
    EXPECT_EQ(types, typesBefore);
}

TEST(ExcludedPaths, RootRefusedSlashAddedOnceDuplicatesLeft) {
    std::vector<std::string> paths;
    const std::string rootMessage =
        "Please select a sub folder to exclude, root folders cannot be excluded.";
    // A root given as "/" or "//" is refused with the same message.
    EXPECT_EQ(AddExcludedPath(paths, "/"), rootMessage);
    EXPECT_EQ(AddExcludedPath(paths, "//"), rootMessage);
    EXPECT_EQ(AddExcludedPath(paths, "/home/me/Temp"), "");
    // Normalised to "/home/me/Temp/", it matches the first entry: no error and no second copy.
    EXPECT_EQ(AddExcludedPath(paths, "/home/me/Temp/"), "");  // already there
    // It already ends in "/", so no second slash is added.
    EXPECT_EQ(AddExcludedPath(paths, "/srv/data/"), "");      // not doubled
    EXPECT_EQ(paths, (std::vector<std::string>{"/home/me/Temp/", "/srv/data/"}));
    // An entry the stored list could not split back.
    EXPECT_NE(AddExcludedPath(paths, "/srv/|odd"), "");
    EXPECT_NE(AddExcludedPath(paths, "/srv/line\nbreak"), "");
    EXPECT_EQ(paths.size(), 2u);
}

TEST(ExcludedMasks, BlankSeparatorAndMalformedMasksRefused) {
    std::vector<std::string> masks;
    EXPECT_EQ(AddExcludedMask(masks, "  "), "Please enter valid filter !");
    // The message quotes the mask and gives a position.
    EXPECT_EQ(AddExcludedMask(masks, "[abc"), "'[abc' is an invalid mask at (4)");
    EXPECT_NE(AddExcludedMask(masks, "a|b"), "");
    EXPECT_NE(AddExcludedMask(masks, "a\nb"), "");
    // None of the refused masks were added.
    EXPECT_TRUE(masks.empty());
    // Masks are stored untrimmed.
    EXPECT_EQ(AddExcludedMask(masks, " ??a.txt"), "");
    EXPECT_EQ(masks, (std::vector<std::string>{" ??a.txt"}));  // kept as typed
}

TEST(CustTypeEditor, NewEditSaveAndTheirMessages) {
    TCustTypeList types = SeventeenTypes();
    // The editor changes the list it was given, so the tests read types directly.
    TCustTypeEditor editor(types);
    // Before New or Edit there is no row to save to.
    EXPECT_EQ(editor.Save("A", "*.a").message,
              "Please click \"New Filter\" or select existing one first of all !");
    editor.New();
    // A blank name is refused and focus goes to the name field; blank masks send it to the masks
    // field.
    const auto blankName = editor.Save("  ", "*.a");
    EXPECT_EQ(blankName.message, "Please enter a filter name");
    EXPECT_EQ(blankName.focus, TCustTypeEditor::TFocus::Name);
    const auto blankMasks = editor.Save("A", " ");
    EXPECT_EQ(blankMasks.message,
              "Please enter file types (space separated extensions) e.g. *.LOG *.TXT *.MDB");
    EXPECT_EQ(blankMasks.focus, TCustTypeEditor::TFocus::Masks);
    // What filters.dat could not hold, or a mask that does not compile.
    EXPECT_EQ(editor.Save("Bad|name", "*.a").focus, TCustTypeEditor::TFocus::Name);
    EXPECT_EQ(editor.Save("Bad\nname", "*.a").focus, TCustTypeEditor::TFocus::Name);
    EXPECT_EQ(editor.Save("Name", "*.a|*.b").focus, TCustTypeEditor::TFocus::Masks);
    EXPECT_EQ(editor.Save("Name", "*.a\r\n*.b").focus, TCustTypeEditor::TFocus::Masks);
    // The message names the failing mask "[x", not the whole entry.
    EXPECT_EQ(editor.Save("Name", "*.a [x").message, "'[x' is an invalid mask at (2)");
    // None of the refused saves added a row.
    EXPECT_EQ(types.size(), 17u);
    // Name and masks are trimmed, and the new type is appended last.
    EXPECT_EQ(editor.Save(" Logs ", " *.log *.out ").message, "");
    EXPECT_EQ(types.back(), (TCustTypeInfo{"Logs", "*.log *.out"}));
    // A successful save ends New mode.
    EXPECT_EQ(editor.Mode(), TCustTypeEditor::TMode::None);

    std::string name, masks;
    EXPECT_EQ(editor.Edit(-1, name, masks).message, "Please select a filter first of all !");
    // Row 15 is the last default type: masks change, the name does not.
    ASSERT_EQ(editor.Edit(15, name, masks).message, "");
    EXPECT_EQ(name, "Type 15");
    EXPECT_EQ(masks, "*.t15");
    // The name is locked, so the Save below ignores "Renamed".
    EXPECT_FALSE(editor.NameEditable());
    EXPECT_EQ(editor.Save("Renamed", "*.new").message, "");
    EXPECT_EQ(types[15], (TCustTypeInfo{"Type 15", "*.new"}));
    // Row 16 is the user's: both change.
    ASSERT_EQ(editor.Edit(16, name, masks).message, "");
    EXPECT_TRUE(editor.NameEditable());
    EXPECT_EQ(editor.Save("Ours", "*.ours").message, "");
    EXPECT_EQ(types[16], (TCustTypeInfo{"Ours", "*.ours"}));
}

TEST(CustTypeEditor, RemoveKeepsTheDefaultTypes) {
    TCustTypeList types = SeventeenTypes();
    TCustTypeEditor editor(types);
    // -1 means no row is selected.
    EXPECT_EQ(editor.Remove(-1).message, "Please select a filter to remove from the list !");
    EXPECT_EQ(editor.Remove(15).message,
              "Default filters cannot be removed, but you can add your own !");
    EXPECT_EQ(editor.Remove(16).message, "");
    EXPECT_EQ(types.size(), 16u);
    TCustTypeList empty;
    EXPECT_EQ(TCustTypeEditor(empty).Remove(-1).message, "");  // nothing on an empty list
}

TEST(CustTypeEditor, RemovingTheRowBeingEditedEndsTheEdit) {
    TCustTypeList types = SeventeenTypes();
    types.push_back({"Last", "*.last"});
    TCustTypeEditor editor(types);
    std::string name, masks;
    ASSERT_EQ(editor.Edit(17, name, masks).message, "");
    // "Mine" at row 16 goes, so "Last" moves from 17 to 16 and the edit follows it.
    ASSERT_EQ(editor.Remove(16).message, "");  // the edited row moves up
    EXPECT_EQ(editor.Save("Last2", "*.l2").message, "");
    EXPECT_EQ(types[16], (TCustTypeInfo{"Last2", "*.l2"}));
    ASSERT_EQ(editor.Edit(16, name, masks).message, "");
    ASSERT_EQ(editor.Remove(16).message, "");
    // Removing the row under edit ends the edit.
    EXPECT_EQ(editor.Mode(), TCustTypeEditor::TMode::None);
}

}  // namespace
