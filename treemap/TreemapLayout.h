#pragma once
// The treemap of a folder's subtree: every file a rectangle whose area follows its size, every
// folder a region holding its children, laid out in squarified rows (rectangles close to squares,
// so sizes compare at a glance). Entries that would get less than a pixel are merged into one
// "small files" area of their folder, so the cost follows the pixels, not the number of files.
//
// Two steps: GatherTreemap reads the tree on the thread that owns it and keeps only what gets
// pixels; LayoutTreemap works on that copy alone, so it may run on a worker thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/FoldInfo.h"
#include "reports/FileCategories.h"

namespace fscope {

enum class TTreemapSize { Size, Alloc };  // FSize or FAllocSize
enum class TTreemapColours { CustomType, Extension };

struct TTreemapRequest {
    double width = 0;
    double height = 0;
    TTreemapSize size = TTreemapSize::Size;
    TTreemapColours colours = TTreemapColours::CustomType;
    std::vector<TNamedMasks> customTypes;  // the custom types, in list order
    double minArea = 1.0;                  // entries smaller than this (square pixels) are merged
    double headerHeight = 0;  // label strip on top of folder regions large enough for it
    double headerMinWidth = 48;
};

// Colour classes that are not a custom type or an extension.
inline constexpr int16_t kFolderClass = -1;      // a folder's frame
inline constexpr int16_t kSmallFilesClass = -2;  // a merged area of entries under a pixel

// One rectangle. Cells are stored parents first; a folder's children are contiguous.
struct TTreemapCell {
    const TFoldInfo* node = nullptr;  // the file or folder; the holding folder for a merged area
    float x = 0, y = 0, w = 0, h = 0;
    int32_t parent = -1;      // cell index; -1 for the root
    int32_t firstChild = -1;  // first of childCount contiguous cells
    int32_t childCount = 0;
    int16_t colourClass = kFolderClass;  // index into TTreemapLayout::classes, or one of the above
    uint16_t depth = 0;                  // 0 for the root
    bool IsMerged() const { return colourClass == kSmallFilesClass; }
};

// What a merged area holds.
struct TMergedArea {
    int32_t cell = -1;
    double size = 0;
    uint32_t count = 0;  // entries merged
};

// A colour class and its totals over the map. The entries of merged areas count in a class of
// their own ("Small entries"), since they are never looked at one by one.
struct TTreemapClass {
    std::string name;     // custom type name, extension (".jpg"), "Other files", ...
    uint32_t colour = 0;  // 0xRRGGBB
    double size = 0;
    uint64_t files = 0;
};

// The gathered copy of the tree: the entries that get pixels, before sorting and placing.
struct TTreemapInput {
    struct Item {
        const TFoldInfo* node = nullptr;
        double size = 0;
        int32_t firstChild = -1;
        int32_t childCount = 0;
        int16_t colourClass = kFolderClass;
        uint32_t merged = 0;
    };
    double width = 0, height = 0, headerHeight = 0, headerMinWidth = 0;
    TTreemapColours colours = TTreemapColours::CustomType;
    std::vector<Item> items;  // item 0 is the root (node null for a report's top level)
    std::vector<std::string> classNames;
    bool sorted = false;  // every folder's children largest first (SortTreemapInput)
    size_t Bytes() const;
};

struct TTreemapLayout {
    std::vector<TTreemapCell> cells;  // cell 0 is the root, covering the whole rectangle
    std::vector<TMergedArea> merged;  // by cell index, ascending
    // Classes by size, largest first, the same order as the legend; cells refer to them.
    std::vector<TTreemapClass> classes;
    double total = 0;  // the root's size
    double headerHeight = 0, headerMinWidth = 0;
    const TMergedArea* MergedAt(int32_t cell) const;
    // The deepest cell holding the point; -1 outside the map.
    int32_t CellAt(double x, double y) const;
    // A folder cell with a label strip on top; the strip is headerHeight high.
    bool HasHeader(int32_t cell) const;
    // Bytes held (for the memory figures).
    size_t Bytes() const;
};

// Extensions beyond the palette's colours share the "Other" colour; custom types take the
// colour of their place in the list.
inline constexpr size_t kTreemapPaletteSize = 14;
inline constexpr uint32_t kTreemapOtherColour = 0xBAB0AC;
inline constexpr uint32_t kTreemapSmallColour = 0x8C8C8C;
inline constexpr const char* kSmallEntriesName = "Small entries";

TTreemapInput GatherTreemap(const TFoldList& items, const TTreemapRequest& request);
// Orders every folder's children largest first, as the squarified rows need; once per input.
void SortTreemapInput(TTreemapInput& input);
// The layout of a sorted input in a width x height rectangle: an input gathered for about that
// size serves again after a resize without reading the tree.
TTreemapLayout LayoutTreemap(const TTreemapInput& input, double width, double height);
// Sorts and lays out at the size the input was gathered for.
TTreemapLayout LayoutTreemap(TTreemapInput input);
// Both steps at once (tests and callers on the tree's own thread).
TTreemapLayout BuildTreemap(const TFoldList& items, const TTreemapRequest& request);

// The extension the map colours a file by: from the last '.', dot included, but behind a
// version number ("libz.so.1.2" -> ".so"); "" when there is none.
std::string_view TreemapExtensionOf(std::string_view name);

// The entry size the map uses.
double TreemapSizeOf(const TFoldInfo& node, TTreemapSize size);

}  // namespace fscope
