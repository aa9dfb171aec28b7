// The treemap's layout: areas follow sizes, rectangles nest without overlapping, rows are
// squarified, entries under a pixel are merged, and the colour classes add up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "reports/ReportFixture.h"
#include "treemap/TreemapLayout.h"

namespace fscope {
namespace {

using testing::TTree;

struct TBox {
    double x, y, w, h;
};

TBox BoxOf(const TTreemapCell& c) { return {c.x, c.y, c.w, c.h}; }

// The rectangle a folder cell's children share: the cell less its frame and label strip.
TBox ChildArea(const TTreemapLayout& layout, int32_t index) {
    const auto& cells = layout.cells;
    // Starts inverted so the first child sets every edge. It is only called for cells with
    // children; an empty cell would give a negative box.
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    const TTreemapCell& c = cells[static_cast<size_t>(index)];
    for (int32_t k = 0; k < c.childCount; ++k) {
        const TTreemapCell& child = cells[static_cast<size_t>(c.firstChild + k)];
        left = std::min<double>(left, child.x);
        top = std::min<double>(top, child.y);
        right = std::max<double>(right, child.x + child.w);
        bottom = std::max<double>(bottom, child.y + child.h);
    }
    return {left, top, right - left, bottom - top};
}

double SizeOfCell(const TTreemapLayout& layout, int32_t index, TTreemapSize kind) {
    // A merged cell stands for many entries, so it carries their summed size; the root uses the
    // layout total.
    if (const TMergedArea* merged = layout.MergedAt(index)) return merged->size;
    const TTreemapCell& c = layout.cells[static_cast<size_t>(index)];
    return index == 0 ? layout.total : TreemapSizeOf(*c.node, kind);
}

// Every folder cell: children inside it, not overlapping each other, filling its inner area
// with areas in proportion to their sizes.
void ExpectSoundLayout(const TTreemapLayout& layout, TTreemapSize kind = TTreemapSize::Size) {
    constexpr double kEps = 1e-3;
    const auto& cells = layout.cells;
    for (size_t i = 0; i < cells.size(); ++i) {
        const TTreemapCell& parent = cells[i];
        // Cells without children have nothing to check.
        if (parent.childCount == 0) continue;
        SCOPED_TRACE("cell " + std::to_string(i));
        const TBox area = ChildArea(layout, static_cast<int32_t>(i));
        EXPECT_GE(area.x, parent.x - kEps);
        EXPECT_GE(area.y, parent.y - kEps);
        EXPECT_LE(area.x + area.w, parent.x + parent.w + kEps);
        EXPECT_LE(area.y + area.h, parent.y + parent.h + kEps);
        const double parentSize = SizeOfCell(layout, static_cast<int32_t>(i), kind);
        std::vector<TBox> boxes;
        for (int32_t k = 0; k < parent.childCount; ++k) {
            const int32_t index = parent.firstChild + k;
            const TTreemapCell& child = cells[static_cast<size_t>(index)];
            EXPECT_EQ(child.parent, static_cast<int32_t>(i));
            // A child's share of the inner area equals its share of the parent's size: a child of
            // 3 in a parent of 12 with a 100 x 40 area expects 1000.
            const double expected = area.w * area.h * SizeOfCell(layout, index, kind) / parentSize;
            // Within a pixel's rounding: the float coordinates carry about 1e-7 of the extent.
            EXPECT_NEAR(child.w * child.h, expected, 0.01 + expected * 1e-4);
            boxes.push_back(BoxOf(child));
        }
        // Sorting by x means each box needs comparing only with boxes that start before its right
        // edge, and the inner loop stops at the first that does not.
        std::sort(boxes.begin(), boxes.end(),
                  [](const TBox& a, const TBox& b) { return a.x < b.x; });
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size() && boxes[b].x < boxes[a].x + boxes[a].w - kEps;
                 ++b) {
                const double overlapW =
                    std::min(boxes[a].x + boxes[a].w, boxes[b].x + boxes[b].w) - boxes[b].x;
                const double overlapH = std::min(boxes[a].y + boxes[a].h, boxes[b].y + boxes[b].h) -
                                        std::max(boxes[a].y, boxes[b].y);
                // Edges that merely touch within kEps are no overlap; both extents must exceed it.
                EXPECT_FALSE(overlapW > kEps && overlapH > kEps)
                    << "children " << a << " and " << b << " overlap";
            }
    }
}

// Every test builds its request here, with the other TTreemapRequest fields at their defaults;
// tests needing size or colour modes set them afterwards.
TTreemapRequest Request(double w, double h, double header = 0) {
    TTreemapRequest request;
    request.width = w;
    request.height = h;
    request.headerHeight = header;
    return request;
}

TEST(TreemapLayout, SquarifiedRowsOfTheClassicExample) {
    // Sizes 6 6 4 3 2 2 1 in a 6 x 4 rectangle: a column of the two 6s, a strip of 4 and 3,
    // then the 2s and the 1 one column each.
    TTree tree;
    // The sizes are added out of order, so the expected rectangles also check that the layout
    // places them largest first.
    for (double size : {2.0, 6.0, 1.0, 4.0, 6.0, 3.0, 2.0})
        tree.File(nullptr, "f" + std::to_string(static_cast<int>(size)), size);
    const TTreemapLayout layout = BuildTreemap(tree.report->FItems, Request(6, 4));
    ASSERT_EQ(layout.cells.size(), 8u);
    // The sizes sum to 24, the area of the 6 x 4 map, so each rectangle's area equals its size.
    // The two 6s fill 3 x 2 each, and 4 and 3 share a strip 7/3 high across width 3. Then 2, 2 and
    // 1 split the last 3 x 5/3 into widths 1.2, 1.2 and 0.6.
    const double third = 7.0 / 3;
    const TBox expected[] = {{0, 0, 3, 2},
                             {0, 2, 3, 2},
                             {3, 0, 12.0 / 7, third},
                             {3 + 12.0 / 7, 0, 9.0 / 7, third},
                             {3, third, 1.2, 5.0 / 3},
                             {4.2, third, 1.2, 5.0 / 3},
                             {5.4, third, 0.6, 5.0 / 3}};
    double worst = 0;
    for (size_t k = 0; k < 7; ++k) {
        const TTreemapCell& c = layout.cells[k + 1];
        SCOPED_TRACE(k);
        EXPECT_NEAR(c.x, expected[k].x, 1e-5);
        EXPECT_NEAR(c.y, expected[k].y, 1e-5);
        EXPECT_NEAR(c.w, expected[k].w, 1e-5);
        EXPECT_NEAR(c.h, expected[k].h, 1e-5);
        // The 1 is the worst: 5/3 high by 0.6 wide gives about 2.78, just under the bound.
        worst = std::max<double>(worst, std::max(c.w / c.h, c.h / c.w));
    }
    // Slicing the same sizes into one row would give 24:1 for the 1.
    EXPECT_LT(worst, 2.8);
    ExpectSoundLayout(layout);
}

TEST(TreemapLayout, NestedRandomTreesAreSound) {
    struct TCase {
        unsigned seed;
        double w, h, header;
    };
    const TCase cases[] = {
        {1, 1600, 900, 0}, {2, 800, 600, 14}, {3, 300, 1000, 14}, {4, 97, 53, 12}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.seed);
        TTree tree;
        std::mt19937 random(c.seed);
        // Index 0 stands for the top level (nullptr), so entries land there as well as in the
        // folders made.
        std::vector<TFoldInfo*> folders{nullptr};
        for (int n = 0; n < 3000; ++n) {
            TFoldInfo* parent = folders[random() % folders.size()];
            // About one entry in five is a folder. File sizes run from 1 to about 10^7 over 700
            // steps, spread across seven extensions.
            if (random() % 5 == 0)
                folders.push_back(tree.Folder(parent, "d" + std::to_string(n)));
            else
                tree.File(parent, "f" + std::to_string(n) + ".x" + std::to_string(random() % 7),
                          std::pow(10.0, (random() % 700) / 100.0));
        }
        const TTreemapLayout layout =
            BuildTreemap(tree.report->FItems, Request(c.w, c.h, c.header));
        // More than 100 cells, so the checks below cover real nesting rather than a nearly empty
        // map.
        EXPECT_GT(layout.cells.size(), 100u);
        ExpectSoundLayout(layout);
        // Parents first, and the depth follows the nesting.
        for (size_t i = 1; i < layout.cells.size(); ++i) {
            const TTreemapCell& cell = layout.cells[i];
            // ASSERT stops at the first bad parent index before it is used to look up the parent's
            // depth.
            ASSERT_LT(cell.parent, static_cast<int32_t>(i));
            EXPECT_EQ(cell.depth, layout.cells[static_cast<size_t>(cell.parent)].depth + 1);
        }
    }
}

TEST(TreemapLayout, EmptyAndZeroSizeEntriesTakeNoRoom) {
    TTree tree;
    tree.Folder(nullptr, "empty");
    TFoldInfo* zeros = tree.Folder(nullptr, "zeros");
    tree.File(zeros, "a", 0.0);
    tree.File(nullptr, "nothing", 0.0);
    {
        // An empty folder, a folder of zero-byte files and a zero-byte file give total 0 and no
        // classes.
        const TTreemapLayout layout = BuildTreemap(tree.report->FItems, Request(100, 100));
        ASSERT_EQ(layout.cells.size(), 1u);  // the root alone
        EXPECT_EQ(layout.total, 0);
        EXPECT_TRUE(layout.classes.empty());
        // Even an empty map has its root cell, so a point inside the 100 x 100 rectangle finds
        // cell 0.
        EXPECT_EQ(layout.CellAt(10, 10), 0);
    }
    TFoldInfo* data = tree.File(nullptr, "data.bin", 1000.0);
    const TTreemapLayout layout = BuildTreemap(tree.report->FItems, Request(100, 100));
    ASSERT_EQ(layout.cells.size(), 2u);
    EXPECT_EQ(layout.cells[1].node, data);
    // The only sized entry, so it takes the whole 100 x 100 area of 10000.
    EXPECT_FLOAT_EQ(layout.cells[1].w * layout.cells[1].h, 10000);
    // No room at all: nothing but the root, and no point is on the map.
    const TTreemapLayout none = BuildTreemap(tree.report->FItems, Request(0, 50));
    EXPECT_EQ(none.cells.size(), 1u);
    EXPECT_EQ(none.CellAt(0, 0), -1);
    // An empty item list still yields the root cell.
    EXPECT_TRUE(BuildTreemap(TFoldList(), Request(100, 100)).cells.size() == 1);
    // A later name of a hard-linked file adds nothing to the totals, so it takes no room either.
    TFoldInfo* link = tree.File(nullptr, "data-link.bin", 1000.0);
    link->SetLinkRepeat(true);
    ASSERT_TRUE(link->IsLinkRepeat());
    const TTreemapLayout linked = BuildTreemap(tree.report->FItems, Request(100, 100));
    ASSERT_EQ(linked.cells.size(), 2u);
    // cells[1] is still data.bin: the repeat gets no cell of its own.
    EXPECT_EQ(linked.cells[1].node, data);
}

TEST(TreemapLayout, TinyFilesAreMergedSoTheCostFollowsThePixels) {
    // One huge file beside 100,000 tiny ones (one byte each) in a 1600 x 900 map.
    TTree tree;
    TFoldInfo* folder = tree.Folder(nullptr, "big");
    TFoldInfo* huge = tree.File(folder, "huge.iso", 1e12);
    // The tiny files hold 1e5 of about 1e12 bytes, about 1e-7 of the map's 1.44 million pixels, so
    // together they come to a fraction of one pixel.
    for (int n = 0; n < 100000; ++n) tree.File(folder, "t" + std::to_string(n), 1.0);
    TTreemapRequest request = Request(1600, 900, 14);
    const TTreemapLayout layout = BuildTreemap(tree.report->FItems, request);
    // Root, folder, the huge file and one merged area.
    ASSERT_EQ(layout.cells.size(), 4u);
    EXPECT_EQ(layout.cells[2].node, huge);
    // MergedAt returns the record behind a merged cell, and null for other cells; its count and
    // size sum the 100,000 one-byte files.
    const TMergedArea* merged = layout.MergedAt(3);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->count, 100000u);
    EXPECT_DOUBLE_EQ(merged->size, 100000.0);
    EXPECT_TRUE(layout.cells[3].IsMerged());
    // A merged cell points to the folder that holds the merged entries.
    EXPECT_EQ(layout.cells[3].node, folder);
    ExpectSoundLayout(layout);
    ASSERT_FALSE(layout.classes.empty());
    // The merged files form their own colour class, listed last.
    EXPECT_EQ(layout.classes.back().name, kSmallEntriesName);
    EXPECT_EQ(layout.classes.back().files, 100000u);
    // The layout's memory stays under 4096 bytes for 100,000 files, so it follows the four cells
    // rather than the entries.
    EXPECT_LT(layout.Bytes(), 4096u);

    // The same files big enough for a pixel each: every one gets its cell.
    TTree even;
    TFoldInfo* many = even.Folder(nullptr, "many");
    // 20,000 files of 100 bytes share 1.44 million pixels at 72 each, so none is merged. The cells
    // are the 20,000 files plus the root and the folder.
    for (int n = 0; n < 20000; ++n) even.File(many, "e" + std::to_string(n), 100.0);
    const TTreemapLayout all = BuildTreemap(even.report->FItems, Request(1600, 900));
    EXPECT_EQ(all.cells.size(), 20002u);
    EXPECT_TRUE(all.merged.empty());
    ExpectSoundLayout(all);
}

TEST(TreemapLayout, SizeOnDiskWhenAsked) {
    TTree tree;
    TFoldInfo* small = tree.File(nullptr, "small", 1.0);     // one 4096-byte cluster
    TFoldInfo* large = tree.File(nullptr, "large", 8192.0);  // two
    TTreemapRequest request = Request(300, 100);
    request.size = TTreemapSize::Alloc;
    const TTreemapLayout layout = BuildTreemap(tree.report->FItems, request);
    ASSERT_EQ(layout.cells.size(), 3u);
    // Alloc rounds up to whole 4096-byte clusters: 1 byte takes 4096 and 8192 takes 8192, making
    // 12288 in all.
    EXPECT_EQ(layout.total, 3 * 4096.0);
    // Cells come ordered by allocated size, so large comes first.
    EXPECT_EQ(layout.cells[1].node, large);
    EXPECT_EQ(layout.cells[2].node, small);
    // large holds two thirds of the allocated total, and so two thirds of the 300 x 100 map, which
    // is 20000.
    EXPECT_NEAR(layout.cells[1].w * layout.cells[1].h, 20000, 1e-2);
    // The soundness check must use Alloc too, or its expected areas would follow the byte sizes.
    ExpectSoundLayout(layout, TTreemapSize::Alloc);
}

TEST(TreemapLayout, ColourClassesByCustomTypeAndByExtension) {
    TTree tree;
    TFoldInfo* pics = tree.Folder(nullptr, "pics");
    // a.JPG matches *.jpg, so masks ignore letter case. The pictures sit in a subfolder and still
    // sum to the 6000 checked below.
    tree.File(pics, "a.JPG", 4000.0);
    tree.File(pics, "b.png", 2000.0);
    tree.File(nullptr, "song.mp3", 3000.0);
    tree.File(nullptr, "notes", 500.0);
    TTreemapRequest request = Request(400, 300);
    request.customTypes = {{"Image Files", "*.jpg *.png"}, {"Audio Files", "*.mp3"}};
    const TTreemapLayout byType = BuildTreemap(tree.report->FItems, request);
    ASSERT_EQ(byType.classes.size(), 3u);
    EXPECT_EQ(byType.classes[0].name, "Image Files");
    EXPECT_EQ(byType.classes[0].size, 6000);
    EXPECT_EQ(byType.classes[0].files, 2u);
    EXPECT_EQ(byType.classes[1].name, "Audio Files");
    // notes matches no type and lands in Other files with the fixed kTreemapOtherColour.
    EXPECT_EQ(byType.classes[2].name, "Other files");
    EXPECT_EQ(byType.classes[2].colour, kTreemapOtherColour);
    // Masks other than "*.ext" count, in list order, as the custom type lists have them.
    {
        TTree named;
        named.File(nullptr, "Thumbs.db", 100.0);
        named.File(nullptr, "backup.db", 100.0);
        named.File(nullptr, "~draft.txt", 100.0);
        TTreemapRequest typed = Request(100, 100);
        // Thumbs.db matches the Junk mask before *.db, and ~draft.txt matches ~* before the later
        // Junk Files entry for *.txt.
        typed.customTypes = {{"Junk Files", "*~ Thumbs.db"},
                             {"Temporary Files", "~*"},
                             {"Databases", "*.db"},
                             {"Junk Files", "*.txt"}};
        const TTreemapLayout layout = BuildTreemap(named.report->FItems, typed);
        std::map<std::string, std::string> classOf;
        // Cells without a class have a negative colourClass and are skipped.
        for (const TTreemapCell& cell : layout.cells)
            if (cell.colourClass >= 0)
                classOf[cell.node->FName.str()] =
                    layout.classes[static_cast<size_t>(cell.colourClass)].name;
        EXPECT_EQ(classOf["Thumbs.db"], "Junk Files");
        EXPECT_EQ(classOf["backup.db"], "Databases");
        EXPECT_EQ(classOf["~draft.txt"], "Temporary Files");
    }
    // A type's colour is that of its place in the list, whatever the folder holds.
    request.customTypes.insert(request.customTypes.begin(), {"Video Files", "*.mkv"});
    const TTreemapLayout shifted = BuildTreemap(tree.report->FItems, request);
    EXPECT_NE(shifted.classes[0].colour, byType.classes[0].colour);
    bool songSeen = false;
    for (const TTreemapCell& cell : shifted.cells) {
        if (cell.colourClass < 0 || cell.node->FName != "song.mp3") continue;
        songSeen = true;
        const TTreemapClass& audio = shifted.classes[static_cast<size_t>(cell.colourClass)];
        EXPECT_EQ(audio.name, "Audio Files");
        // Third in the list now: its colour moved on, and Image Files took Audio's old one.
        EXPECT_NE(audio.colour, byType.classes[1].colour);
        EXPECT_EQ(shifted.classes[0].colour, byType.classes[1].colour);
    }
    EXPECT_TRUE(songSeen);

    // By extension, without regard to letter case; extensions past the palette share "Other".
    TTree wide;
    // kTreemapPaletteSize + 5 extensions .a, .b and so on, with sizes falling by 1000 from 30000,
    // so .a is largest.
    for (size_t n = 0; n < kTreemapPaletteSize + 5; ++n)
        wide.File(nullptr, "f." + std::string(1, static_cast<char>('a' + n)), 1000.0 * (30 - n));
    // g.A joins .a despite its case, giving .a two files.
    wide.File(nullptr, "g.A", 1.0);
    TTreemapRequest byExt = Request(800, 600);
    byExt.colours = TTreemapColours::Extension;
    const TTreemapLayout ext = BuildTreemap(wide.report->FItems, byExt);
    // Classes stop at the palette size: the largest extensions but one get their own class, and
    // the last gathers the remaining six.
    ASSERT_EQ(ext.classes.size(), kTreemapPaletteSize);
    EXPECT_EQ(ext.classes[0].name, ".a");
    EXPECT_EQ(ext.classes[0].files, 2u);
    EXPECT_EQ(ext.classes.back().name, "Other extensions");
    EXPECT_EQ(ext.classes.back().files, 6u);
    double sum = 0;
    for (const TTreemapClass& c : ext.classes) sum += c.size;
    // Every byte falls into exactly one class, so the class sizes add up to the total.
    EXPECT_DOUBLE_EQ(sum, ext.total);
    for (const TTreemapCell& cell : ext.cells) {
        if (cell.colourClass >= 0) {
            EXPECT_LT(static_cast<size_t>(cell.colourClass), ext.classes.size());
        }
    }
}

TEST(TreemapLayout, ExtensionsLookPastVersionNumbers) {
    // A trailing part of digits is passed over when a proper extension comes before it (libz.so.1,
    // libc.so.6.2.1), but kept when it is the only one (notes.2, x.1). A name starting with a dot
    // is all extension, a trailing dot gives ".", and case is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"photo.JPG", ".JPG"},     {"libz.so.1", ".so"},
        {"libc.so.6.2.1", ".so"},  {"notes.2", ".2"},
        {"archive.tar.gz", ".gz"}, {"README", ""},
        {".bashrc", ".bashrc"},    {"x.1", ".1"},
        {"data.v2", ".v2"},        {"run.sh.", "."}};
    for (const auto& [name, ext] : cases) EXPECT_EQ(TreemapExtensionOf(name), ext) << name;
}

TEST(TreemapLayout, PointsFindTheDeepestCell) {
    TTree tree;
    TFoldInfo* folder = tree.Folder(nullptr, "folder");
    TFoldInfo* inner = tree.File(folder, "inner", 3000.0);
    tree.File(folder, "second", 1000.0);
    TFoldInfo* top = tree.File(nullptr, "top", 4000.0);
    const TTreemapLayout layout = BuildTreemap(tree.report->FItems, Request(400, 200, 16));
    // Finds a node's first cell that is not merged, with its centre; index -1 when there is none.
    const auto centre = [&](const TFoldInfo* node) {
        for (size_t i = 0; i < layout.cells.size(); ++i)
            if (layout.cells[i].node == node && !layout.cells[i].IsMerged()) {
                const TTreemapCell& c = layout.cells[i];
                return std::pair<int32_t, std::pair<double, double>>{
                    static_cast<int32_t>(i), {c.x + c.w / 2, c.y + c.h / 2}};
            }
        return std::pair<int32_t, std::pair<double, double>>{-1, {0, 0}};
    };
    for (const TFoldInfo* node : {inner, top}) {
        const auto [index, point] = centre(node);
        ASSERT_GE(index, 0);
        // A file's centre lies in its own cell and in every folder around it, and the test expects
        // the file's own index.
        EXPECT_EQ(layout.CellAt(point.first, point.second), index);
    }
    // The folder's label strip belongs to the folder.
    const auto [folderIndex, folderCentre] = centre(folder);
    // The folder has a label strip with this 16-high request, and the test expects a point 5 below
    // its top edge to find the folder rather than a child.
    ASSERT_TRUE(layout.HasHeader(folderIndex));
    const TTreemapCell& f = layout.cells[static_cast<size_t>(folderIndex)];
    EXPECT_EQ(layout.CellAt(folderCentre.first, f.y + 5), folderIndex);
    // Points left of the map, or on its right edge at x = 400, are off the map.
    EXPECT_EQ(layout.CellAt(-1, 5), -1);
    EXPECT_EQ(layout.CellAt(400, 5), -1);
}

}  // namespace
}  // namespace fscope
