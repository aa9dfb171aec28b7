// The File Viewer's filter: every criterion, the Top Files cut, the checks that refuse a filter
// before anything is filtered, and the rows state (both lists, the cut kept after removals).
#include <gtest/gtest.h>

#include <functional>

#include "reports/ReportFixture.h"
#include "viewer/ViewerFilter.h"
#include "viewer/ViewerRows.h"

namespace fscope {
namespace {

using testing::NamesOf;
using testing::TFileSpec;
using testing::TTree;

// Every file shares one created stamp (midnight, 2020-01-01) and one accessed stamp (23:59,
// 2021-03-03). Only the modified date tells files apart, and the created and accessed cases test
// whole-day matching.
TFileSpec Shape(double size, uint32_t attr, TDateTime modified) {
    TFileSpec s;
    s.size = size;
    s.attr = attr;
    s.modified = modified;
    s.created = EncodeDateTime(2020, 1, 1, 0, 0, 0);
    s.accessed = EncodeDateTime(2021, 3, 3, 23, 59, 0);
    return s;
}

class ViewerFilterTest : public ::testing::Test {
protected:
    // Sizes are a = 1 MB, b = 2 MB, c = 1 KB, d = 2 MB + 1 byte and e = 1 KB - 1 byte, so each
    // size rule's edge falls between two files. a and b are in Data, c in Data2, d at the top
    // level and e in Data/sub.
    ViewerFilterTest() {
        TFoldInfo* data = t.Folder(nullptr, "Data");
        TFoldInfo* data2 = t.Folder(nullptr, "Data2");
        TFoldInfo* sub = t.Folder(data, "sub");
        files = {
            t.File(data, "a.TXT", Shape(1048576, 0x21, EncodeDateTime(2024, 1, 10, 8, 0, 0))),
            t.File(data, "b.txt", Shape(2097152, 0x06, EncodeDateTime(2024, 1, 11, 23, 0, 0))),
            t.File(data2, "c.log", Shape(1024, 0x07, EncodeDateTime(2024, 1, 12, 0, 0, 0))),
            t.File(nullptr, "d.bin", Shape(2097153, 0x00, EncodeDateTime(2023, 5, 1, 0, 0, 0))),
            t.File(sub, "e.exe", Shape(1023, 0x20, EncodeDateTime(2024, 2, 1, 0, 0, 0))),
        };
        // d.bin and e.exe get no type here and keep the one the tree gave them.
        files[1]->SetType("  Text Document ", 6);  // blanks around the type's name
        files[0]->SetType("Text Document", 6);
        files[2]->SetType("Log File", 6);
    }

    // Builds the filter, keeps passing files in list order, then applies the Top cut. A refused
    // input is reported as a test failure and yields no names.
    std::vector<std::string> Apply(const TViewerFilterInput& input) {
        auto made = TViewerFilter::Make(input);
        if (auto* problem = std::get_if<TFilterProblem>(&made)) {
            ADD_FAILURE() << problem->message;
            return {};
        }
        const TViewerFilter& filter = std::get<TViewerFilter>(made);
        std::vector<TFoldInfo*> passed = FilterFiles(files, *t.report, filter);
        // The cut comes after every criterion, so Top counts only files that passed.
        passed.resize(filter.ShownCount(passed.size()));
        return NamesOf(passed);
    }

    TTree t;
    std::vector<TFoldInfo*> files;
};

using TNames = std::vector<std::string>;

TEST_F(ViewerFilterTest, EveryCriterionKeepsExactlyTheFilesItDescribes) {
    struct TCase {
        const char* what;
        std::function<void(TViewerFilterInput&)> edit;
        TNames expected;
    };
    const TCase cases[] = {
        {"nothing set", [](auto&) {}, {"a.TXT", "b.txt", "c.log", "d.bin", "e.exe"}},
        {"lower-case pattern, any case of name",
         [](auto& f) { f.name = "*.txt"; },
         {"a.TXT", "b.txt"}},
        {"pattern with ? and a set", [](auto& f) { f.name = "[a-c].?x?"; }, {"a.TXT", "b.txt"}},
        {"negated set", [](auto& f) { f.name = "[!ab]*"; }, {"c.log", "d.bin", "e.exe"}},
        {"blank pattern is no pattern",
         [](auto& f) { f.name = "   "; },
         {"a.TXT", "b.txt", "c.log", "d.bin", "e.exe"}},
        {"path prefix, any case, below too",
         [](auto& f) { f.path = "/r/data/"; },
         {"a.TXT", "b.txt", "e.exe"}},
        {"path prefix without the slash takes the sibling",
         [](auto& f) { f.path = "/r/Data"; },
         {"a.TXT", "b.txt", "c.log", "e.exe"}},
        {"between 1 and 2 MB, inclusive",
         [](auto& f) {
             // Both ends are inclusive: a (1048576) and b (2097152) pass, while d, one byte over 2
             // MB, does not. " 2 " is read after trimming.
             f.sizeRule = TSizeRule::Between;
             f.sizeFrom = "1";
             f.sizeTo = " 2 ";
             f.betweenUnit = "MB";
         },
         {"a.TXT", "b.txt"}},
        {"= 1 KB is exactly 1024 bytes",
         [](auto& f) {
             // With no operator or unit set, the comparison is "=" in KB, so only c at 1024 bytes
             // matches; e at 1023 does not.
             f.sizeRule = TSizeRule::Compare;
             f.size = "1";
         },
         {"c.log"}},
        {"> 2 MB",
         [](auto& f) {
             // Only d, one byte over 2097152, is greater; b at exactly 2 MB is not.
             f.sizeRule = TSizeRule::Compare;
             f.sizeOperator = ">";
             f.size = "2";
             f.compareUnit = "MB";
         },
         {"d.bin"}},
        {"<= 1 KB",
         [](auto& f) {
             f.sizeRule = TSizeRule::Compare;
             f.sizeOperator = "<=";
             f.size = "1";
         },
         {"c.log", "e.exe"}},
        {">= 0,0009 GB with a decimal comma",
         [](auto& f) {
             // The comma is read as a decimal point. 0.0009 GB is below 1 MB but far above 1 KB,
             // so the three files of 1 MB or more pass and c and e fail.
             f.sizeRule = TSizeRule::Compare;
             f.sizeOperator = ">=";
             f.size = "0,0009";
             f.compareUnit = "GB";
         },
         {"a.TXT", "b.txt", "d.bin"}},
        {"modified between whole days",
         [](auto& f) {
             // Only the day counts. b, modified at 23:00 on the 11th, passes even though that is
             // before 23:59, and c at midnight on the 12th passes too.
             f.dateRule = TDateRule::Modified;
             f.dateFrom = EncodeDateTime(2024, 1, 11, 23, 59, 0);  // the day counts, not the time
             f.dateTo = EncodeDateTime(2024, 1, 12, 0, 0, 0);
         },
         {"b.txt", "c.log"}},
        {"created",
         [](auto& f) {
             f.dateRule = TDateRule::Created;
             // Noon on the day every file was created, so all five pass.
             f.dateFrom = f.dateTo = EncodeDateTime(2020, 1, 1, 12, 0, 0);
         },
         {"a.TXT", "b.txt", "c.log", "d.bin", "e.exe"}},
        {"accessed outside",
         [](auto& f) {
             // Every file was accessed at 23:59 on March 3, one minute before the chosen day.
             f.dateRule = TDateRule::Accessed;
             f.dateFrom = f.dateTo = EncodeDateTime(2021, 3, 4, 0, 0, 0);
         },
         {}},
        {"hidden and system both set, other bits free",
         [](auto& f) {
             // Each chosen bit must be set and other bits are ignored: b (0x06) and c (0x07) pass,
             // a (0x21) does not.
             f.anyAttributes = false;
             f.attributes = 0x2 | 0x4;
         },
         {"b.txt", "c.log"}},
        {"no box checked imposes nothing",
         [](auto& f) { f.anyAttributes = false; },
         {"a.TXT", "b.txt", "c.log", "d.bin", "e.exe"}},
        {"two chosen types, any case, blanks around the stored name",
         [](auto& f) { f.type = ";text document;;Log File;"; },
         {"a.TXT", "b.txt", "c.log"}},
        {"top 2 of the order", [](auto& f) { f.top = "2"; }, {"a.TXT", "b.txt"}},
        {"top larger than the list",
         [](auto& f) { f.top = "10"; },
         {"a.TXT", "b.txt", "c.log", "d.bin", "e.exe"}},
        {"top 0 is all",
         [](auto& f) { f.top = "0"; },
         {"a.TXT", "b.txt", "c.log", "d.bin", "e.exe"}},
        {"criteria together, then the cut",
         [](auto& f) {
             // The path keeps a, b and e. Attribute 0x20 keeps a (0x21) and e (0x20). Top 1 then
             // takes the first of those in list order.
             f.path = "/r/Data/";
             f.anyAttributes = false;
             f.attributes = 0x20;
             f.top = "1";
         },
         {"a.TXT"}},
    };
    // Each case starts from a default input, so no setting carries over between cases.
    for (const TCase& c : cases) {
        TViewerFilterInput input;
        c.edit(input);
        EXPECT_EQ(Apply(input), c.expected) << c.what;
    }
}

TEST_F(ViewerFilterTest, RefusedInputNamesTheControlAndFiltersNothing) {
    struct TCase {
        const char* what;
        std::function<void(TViewerFilterInput&)> edit;
        TFilterField field;
        std::string messageStart;
    };
    const TCase cases[] = {
        {"between without from",
         [](auto& f) {
             f.sizeRule = TSizeRule::Between;
             f.sizeTo = "2";
         },
         TFilterField::SizeFrom, kSizeMissingMessage},
        {"between without to",
         [](auto& f) {
             f.sizeRule = TSizeRule::Between;
             f.sizeFrom = "1";
             // A sizeTo of only blanks counts as missing.
             f.sizeTo = "  ";
         },
         TFilterField::SizeTo, kSizeMissingMessage},
        {"operator row without size", [](auto& f) { f.sizeRule = TSizeRule::Compare; },
         TFilterField::Size, kSizeMissingMessage},
        {"size that is not a number",
         [](auto& f) {
             f.sizeRule = TSizeRule::Compare;
             f.size = "12k";
         },
         TFilterField::Size, "The size \"12k\" is not a number"},
        {"pattern the matcher refuses", [](auto& f) { f.name = "[abc"; }, TFilterField::Name,
         "The file name pattern is not valid"},
        {"top that is not a number", [](auto& f) { f.top = "ten"; }, TFilterField::Top,
         "Top Files must be a whole number"},
        {"sizes are checked before the pattern",
         [](auto& f) {
             // Both the size and the pattern are bad, and Size is the field reported, so sizes are
             // checked first.
             f.name = "[";
             f.sizeRule = TSizeRule::Compare;
         },
         TFilterField::Size, kSizeMissingMessage},
    };
    for (const TCase& c : cases) {
        TViewerFilterInput input;
        c.edit(input);
        const auto made = TViewerFilter::Make(input);
        const auto* problem = std::get_if<TFilterProblem>(&made);
        ASSERT_NE(problem, nullptr) << c.what;
        EXPECT_EQ(problem->field, c.field) << c.what;
        // rfind from position 0 checks that the message starts with the expected text.
        EXPECT_EQ(problem->message.rfind(c.messageStart, 0), 0u)
            << c.what << ": " << problem->message;
    }
    // A size set on a rule that is not chosen is not read.
    TViewerFilterInput unused;
    // sizeRule stays at its default, so neither size field is parsed.
    unused.size = "junk";
    unused.sizeFrom = "junk";
    EXPECT_TRUE(std::holds_alternative<TViewerFilter>(TViewerFilter::Make(unused)));
}

TEST_F(ViewerFilterTest, TypeChooserOffersTrimmedNamesOnceAndTheirTextMatches) {
    // Names come out trimmed and in first-seen order. b's padded name merges with a's, and "Test
    // File" is the type of d.bin and e.exe.
    const std::vector<std::string> names = DistinctTypeNames(files);
    EXPECT_EQ(names, (std::vector<std::string>{"Text Document", "Log File", "Test File"}));
    // Select All in the chooser: every type of the list passes.
    TViewerFilterInput input;
    // Each name sits between its own pair of semicolons, which puts ";;" between neighbouring
    // names.
    input.type = TypeFilterText(names);
    EXPECT_EQ(input.type, ";Text Document;;Log File;;Test File;");
    EXPECT_EQ(Apply(input).size(), files.size());
}

TEST_F(ViewerFilterTest, RowsKeepTheCutAndBothListsThroughRemovalsAndSorts) {
    TViewerRows rows;
    rows.SetList(t.report.get(), {"All", files});
    EXPECT_EQ(rows.Count(), 5u);
    // A filtered list of four, cut at three.
    rows.ShowFilteredRows({files[0], files[1], files[2], files[3]}, 3);
    EXPECT_EQ(NamesOf({rows.Shown().begin(), rows.Shown().end()}),
              (TNames{"a.TXT", "b.txt", "c.log"}));
    // Deleting two shown rows: the cut still shows three rows while the list has them.
    rows.Remove({files[0], files[2]});
    // After removing a and c, the filtered list holds b and d. The cut of three shows both, and
    // the full list keeps b, d and e.
    EXPECT_EQ(NamesOf({rows.Shown().begin(), rows.Shown().end()}), (TNames{"b.txt", "d.bin"}));
    EXPECT_EQ(NamesOf(rows.Files()), (TNames{"b.txt", "d.bin", "e.exe"}));
    // A sort orders the whole shown list; the cut keeps its size.
    rows.ShowFilteredRows(rows.Files(), 2);
    // Sorting by size descending turns the filtered list b, d, e into d, b, e, and the cut of two
    // then shows d and b.
    rows.Sort(3, 1);  // size, descending
    EXPECT_EQ(NamesOf({rows.Shown().begin(), rows.Shown().end()}), (TNames{"d.bin", "b.txt"}));
    // Dropping the filter returns to the full list of three rows; Row(3) is past the end and gives
    // nullptr.
    rows.RemoveFilter();
    EXPECT_EQ(rows.Count(), 3u);
    EXPECT_FALSE(rows.ShowFiltered());
    EXPECT_EQ(rows.Row(3), nullptr);
    rows.Clear();
    EXPECT_EQ(rows.Report(), nullptr);
    EXPECT_EQ(rows.Count(), 0u);
}

}  // namespace
}  // namespace fscope
