// The File Explorer list documents against hand-written golden files.
#include <gtest/gtest.h>

#include "export/ExportFixture.h"
#include "export/FolderListExport.h"

namespace fscope::test {
namespace {

TExplorerColumns AllColumns() { return TExplorerColumns().set(); }

class FolderListExportTest : public ::testing::Test {
protected:
    TFolderListRows List(std::span<TFoldInfo* const> rows, TExplorerColumns visible) {
        TFolderListRows list;
        list.report = fixture.report.get();
        list.rows = rows;
        list.visible = visible;
        // The percentage is FSize * 100 / 4096, so docs with 3072 bytes shows 75.
        list.percentOf = [](const TFoldInfo& node) { return node.FSize * 100 / 4096; };
        list.shortPathName = FakeShortPathName();
        return list;
    }

    TExportFixture fixture;
};

TEST_F(FolderListExportTest, AllColumnsMatchTheGoldenDocuments) {
    // fixture.explorerRows holds only the three top-level rows, so the folder's children appear
    // only through its totals.
    const TFolderListRows list = List(fixture.explorerRows, AllColumns());
    const TExportContext context = FixedContext();
    ExpectGolden("explorer_all.html", ExportFolderListHtml(list, context));
    ExpectGolden("explorer_all.csv", ExportFolderListCsv(list, context));
    ExpectGolden("explorer_all.xml", ExportFolderListXml(list, context));
}

TEST_F(FolderListExportTest, HiddenColumnsAreLeftOutOfEveryFormat) {
    TExplorerColumns visible = AllColumns();
    // Four columns are hidden, together with the MB unit and a Tab separator, so every format must
    // drop the same columns.
    for (const auto hidden : {TExplorerColumn::PercentOfParent, TExplorerColumn::Type,
                              TExplorerColumn::Created, TExplorerColumn::DosName}) {
        visible.reset(static_cast<size_t>(hidden));
    }
    const TFolderListRows list = List(fixture.explorerRows, visible);
    TExportContext context = FixedContext();
    context.settings = {"MB", "2", "Tab"};
    ExpectGolden("explorer_hidden.html", ExportFolderListHtml(list, context));
    ExpectGolden("explorer_hidden.csv", ExportFolderListCsv(list, context));
    ExpectGolden("explorer_hidden.xml", ExportFolderListXml(list, context));
}

TEST_F(FolderListExportTest, EmptyListWritesHeadersAndZeroTotals) {
    const TFolderListRows list = List({}, AllColumns());
    TExportContext context = FixedContext();
    // A two-character separator is used in the empty list too, so even the header-only CSV uses
    // it.
    context.settings.CSVSep = ";;";
    ExpectGolden("explorer_empty.html", ExportFolderListHtml(list, context));
    ExpectGolden("explorer_empty.csv", ExportFolderListCsv(list, context));
    ExpectGolden("explorer_empty.xml", ExportFolderListXml(list, context));
}

TEST_F(FolderListExportTest, MultiCharacterSeparatorQuotesOnlyFieldsHoldingIt) {
    // "x;;y" holds the separator, while the other names hold only commas and spaces. The golden
    // file fixes which fields get quotes.
    TFoldInfo* semicolons = fixture.report->NewFile(nullptr, "x;;y");
    const std::vector<TFoldInfo*> rows{fixture.docs, fixture.commaFile, semicolons};
    TExplorerColumns visible;
    visible.set(static_cast<size_t>(TExplorerColumn::Name));
    visible.set(static_cast<size_t>(TExplorerColumn::Size));
    TExportContext context = FixedContext();
    context.settings.CSVSep = ";;";
    ExpectGolden("explorer_multisep.csv", ExportFolderListCsv(List(rows, visible), context));
}

// A non-ASCII separator: each line loses its whole final "§", never half of it.
TEST_F(FolderListExportTest, NonAsciiSeparatorLeavesWholeCharacters) {
    // The name holds the two UTF-8 bytes of "§", the same bytes used as the separator.
    TFoldInfo* holding = fixture.report->NewFile(nullptr,
                                                 "a\xC2\xA7"
                                                 "b");
    const std::vector<TFoldInfo*> rows{fixture.docs, holding};
    TExplorerColumns visible;
    visible.set(static_cast<size_t>(TExplorerColumn::Name));
    visible.set(static_cast<size_t>(TExplorerColumn::Size));
    TExportContext context = FixedContext();
    context.settings.CSVSep = "\xC2\xA7";
    const std::string csv = ExportFolderListCsv(List(rows, visible), context);
    // The header ends right after Size. The separator after the last column is removed whole.
    EXPECT_NE(csv.find("\r\nName\xC2\xA7Size\r\n"), std::string::npos) << csv;
    // 3072 bytes in GEN units show as 3072 / 1024 = "3.00 KB". A name without the separator stays
    // unquoted even though it has '&' and '<'.
    EXPECT_NE(csv.find("\r\nDocs & <Notes>\xC2\xA7"
                       "3.00 KB\r\n"),
              std::string::npos)
        << csv;
    // The name holding the separator is quoted, and a zero size shows as "0 bytes".
    EXPECT_NE(csv.find("\r\n\"a\xC2\xA7"
                       "b\"\xC2\xA7"
                       "0 bytes\r\n"),
              std::string::npos)
        << csv;
}

// A name that spells a placeholder of the row template ("@Type", "@Files") stays the name:
// no value is ever taken for a placeholder.
TEST_F(FolderListExportTest, NamesSpellingPlaceholdersAreWrittenAsTheyAre) {
    TFoldInfo* tricky = fixture.report->NewFile(nullptr, "@type @FILES @PerParent");
    tricky->SetType("Plain", 0);
    const std::vector<TFoldInfo*> rows{tricky};
    TExplorerColumns visible;
    for (const auto column : {TExplorerColumn::Name, TExplorerColumn::Files, TExplorerColumn::Type})
        visible.set(static_cast<size_t>(column));
    const std::string html = ExportFolderListHtml(List(rows, visible), FixedContext());
    // The name is written as it is, the Files column shows 0 centred and the Type cell shows
    // "Plain".
    EXPECT_NE(html.find("<TR><TD>@type @FILES @PerParent</TD><TD align=\"center\">0</TD>"
                        "<TD>Plain</TD></TR>\r\n"),
              std::string::npos)
        << html;
}

TEST_F(FolderListExportTest, RowCallbackCountsTheRows) {
    TExportContext context = FixedContext();
    std::vector<size_t> seen;
    // onRow gets the running row count after each row, so three rows report 1, 2 and 3.
    context.onRow = [&](size_t count) { seen.push_back(count); };
    ExportFolderListXml(List(fixture.explorerRows, AllColumns()), context);
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 3}));
}

}  // namespace
}  // namespace fscope::test
