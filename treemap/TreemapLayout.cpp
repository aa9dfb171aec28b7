/*
 * Builds a squarified treemap in two stages. GatherTreemap walks the folder tree with an explicit
 * stack. It keeps the entries whose scaled area reaches minArea, folds each folder's smaller
 * entries into one merged item, and gives every file a colour class by custom type or by
 * extension. SortTreemapInput orders each folder's child block largest first. LayoutTreemap then
 * places the children parent by parent, because a child's rectangle is cut from its parent's
 * finished cell, and ranks the colour classes by total size, rewriting each cell's class as its
 * legend position. MergedAt and CellAt answer queries on the finished cells by index.
 */
#include "treemap/TreemapLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/TextHelpers.h"
#include "platform/Utf8.h"
#include "reports/FolderTotals.h"

namespace fscope {

namespace {

// Class colours are picked from this table by index modulo kTreemapPaletteSize.
constexpr uint32_t kPalette[kTreemapPaletteSize] = {
    0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2, 0x59A14F, 0xEDC948, 0xB07AA1,
    0xFF9DA7, 0x9C755F, 0x86BCB6, 0xD37295, 0x8CD17D, 0xF1CE63, 0xA0CBE8};

constexpr const char* kOtherFilesName = "Other files";
constexpr const char* kNoExtensionName = "(no extension)";
// LayoutTreemap also compares class names against this one, so the class it builds keeps the Other
// colour when extension colours are handed out.
constexpr const char* kOtherExtensionsName = "Other extensions";
// Class indexes are int16_t; a map with more extensions than this puts the rest in one class.
constexpr size_t kMaxClasses = 30000;

// Squarifying works in doubles; the cells store floats only once a rectangle is final.
struct TRect {
    double x, y, w, h;
};

// Where a folder cell's children lie: inside a 1-pixel frame and under the label strip when the
// cell has one; the whole cell for the root and for cells too small for a frame.
TRect InnerRect(const TTreemapLayout& layout, int32_t index) {
    const TTreemapCell& c = layout.cells[static_cast<size_t>(index)];
    // The root gets no frame, and neither does a cell under 4 pixels on a side, because a frame on
    // both sides would leave it under 2 pixels.
    if (index == 0 || c.w < 4 || c.h < 4) return {c.x, c.y, c.w, c.h};
    // For example, a 100x80 folder cell with a 16-pixel header has its children in {x+1, y+16, 98,
    // 63}.
    const double top = layout.HasHeader(index) ? layout.headerHeight : 1.0;
    return {c.x + 1.0, c.y + top, c.w - 2.0, c.h - top - 1.0};
}

// Squarified rows: items are added to a row along the shorter side while that does not make the
// row's worst aspect ratio worse; then the row is placed and the rest of the rectangle goes on.
// `sizes` are sorted largest first; out receives one rectangle per size.
void Squarify(const std::vector<double>& sizes, TRect r, std::vector<TRect>& out) {
    // Every size gets an entry, a zero-size one at the corner, even when nothing is placed.
    out.assign(sizes.size(), TRect{r.x, r.y, 0, 0});
    double total = 0;
    for (double s : sizes) total += s;
    // Written as !(total > 0) so that a NaN total also places nothing.
    if (!(total > 0) || r.w <= 0 || r.h <= 0) return;
    // Converts sizes to pixel area: a 100x50 rectangle holding a total of 20 gives 250 square
    // pixels per unit.
    const double scale = r.w * r.h / total;
    const size_t n = sizes.size();
    size_t i = 0;
    while (i < n) {
        // The row is laid along the shorter side, with a thickness of sum / side.
        const double side = std::min(r.w, r.h);
        const double side2 = side * side;
        size_t j = i;
        double sum = 0, minA = 0, maxA = 0, best = std::numeric_limits<double>::infinity();
        while (j < n) {
            const double a = sizes[j] * scale;
            const double nsum = sum + a;
            const double nmin = j == i ? a : std::min(minA, a);
            const double nmax = j == i ? a : std::max(maxA, a);
            // With summed area S along side L, the largest item's ratio is L²·max/S² and the
            // smallest's is S²/(L²·min). For example, L=50 and one item of 2500 gives max(1, 1) =
            // 1, a perfect square.
            const double worst =
                std::max(side2 * nmax / (nsum * nsum), (nsum * nsum) / (side2 * nmin));
            // The first item always joins, so every row holds at least one item and the outer loop
            // always advances.
            if (j > i && worst > best) break;
            best = worst;
            sum = nsum;
            minA = nmin;
            maxA = nmax;
            ++j;
        }
        // The last row takes the whole remaining rectangle, so the float sums cannot leave a
        // sliver.
        const bool last = j == n;
        if (r.w >= r.h) {
            // A column on the left, as wide as the row's area needs.
            const double cw = last ? r.w : std::min(r.w, sum / r.h);
            double y = r.y;
            for (size_t k = i; k < j; ++k) {
                // The last item of the row takes whatever height is left, so the column edges meet
                // exactly despite rounding.
                const double h = k + 1 == j ? r.y + r.h - y : sizes[k] * scale / cw;
                out[k] = {r.x, y, cw, h};
                y += h;
            }
            r.x += cw;
            r.w -= cw;
        } else {
            // A strip on top.
            const double sh = last ? r.h : std::min(r.h, sum / r.w);
            double x = r.x;
            for (size_t k = i; k < j; ++k) {
                const double w = k + 1 == j ? r.x + r.w - x : sizes[k] * scale / sh;
                out[k] = {x, r.y, w, sh};
                x += w;
            }
            r.y += sh;
            r.h -= sh;
        }
        i = j;
    }
}

// The first custom type matching a file, as TCustTypeMatchers::FirstMatch finds it, with the
// extension's part looked up once per distinct spelling: the map asks for every file that gets
// a pixel.
class TTypeClassifier {
public:
    explicit TTypeClassifier(const std::vector<TNamedMasks>& types) : matchers_(types) {}
    // The type's index in the list; the list's size when none matches.
    size_t Classify(std::string_view name) {
        const std::string_view ext = ExtOfName(name);
        // Keyed by the extension as spelled, so ".JPG" and ".jpg" are two cache entries; both fold
        // case before FirstByExtension.
        auto cached = cache_.find(ext);
        if (cached == cache_.end())
            cached = cache_.emplace(std::string(ext), matchers_.FirstByExtension(FoldCaseText(ext)))
                         .first;
        return matchers_.FirstMatching(name, cached->second);
    }

private:
    TCustTypeMatchers matchers_;
    // Extension spelling mapped to the FirstByExtension result for it.
    TStringMap<size_t> cache_;
};

}  // namespace

std::string_view TreemapExtensionOf(std::string_view name) {
    std::string_view ext = ExtOfName(name);
    // A version number after the extension ("libz.so.1", "libc.so.6.2") is no type of its own.
    const auto numeric = [](std::string_view e) {
        // Numeric means a dot followed by at least one character, all of them digits; a lone "."
        // is not numeric.
        return e.size() > 1 &&
               std::all_of(e.begin() + 1, e.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Worked case "libc.so.6.2": ".2" is numeric, so the name becomes "libc.so.6" with ".6". That
    // is numeric too, so it becomes "libc.so" with ".so", which stops the loop.
    while (numeric(ext)) {
        const std::string_view before = name.substr(0, name.size() - ext.size());
        const std::string_view earlier = ExtOfName(before);
        // Only an extension behind a name: "notes.2" keeps ".2", and ".1" names no type.
        if (earlier.empty() || earlier.size() == before.size()) break;
        name = before;
        ext = earlier;
    }
    return ext;
}

double TreemapSizeOf(const TFoldInfo& node, TTreemapSize size) {
    // Counted sizes, as the folder totals sum them: a later name of a hard-linked file takes no
    // room.
    return size == TTreemapSize::Alloc ? node.CountedAlloc() : node.CountedSize();
}

// Counts capacities, not sizes, so reserved space is included, along with each name's string
// object and its buffer.
size_t TTreemapInput::Bytes() const {
    size_t bytes = items.capacity() * sizeof(Item);
    for (const std::string& name : classNames) bytes += sizeof(std::string) + name.capacity();
    return bytes;
}

TTreemapInput GatherTreemap(const TFoldList& list, const TTreemapRequest& request) {
    TTreemapInput in;
    // Negative sizes clamp to 0, which gives zero area and so an input holding only the root.
    in.width = std::max(0.0, request.width);
    in.height = std::max(0.0, request.height);
    in.headerHeight = request.headerHeight;
    in.headerMinWidth = request.headerMinWidth;
    in.colours = request.colours;
    // Folder sizes are their subtree totals; a folder already summed is not walked again.
    FolderTotals(list);

    std::optional<TTypeClassifier> matchers;
    std::unordered_map<std::string, int16_t> classIndex;
    // Returns the existing index for a name already added, so two custom types with the same name
    // share one class; a new class's index is its position in classNames.
    const auto addClass = [&](const std::string& name) {
        const auto [it, added] =
            classIndex.emplace(name, static_cast<int16_t>(in.classNames.size()));
        if (added) in.classNames.push_back(name);
        return it->second;
    };
    int16_t otherClass = -1;
    std::vector<int16_t> typeClass;  // custom type index -> class (two types may share a name)
    if (request.colours == TTreemapColours::CustomType) {
        // Class n is the n-th custom type, so a type keeps its colour whatever the folder.
        for (const TNamedMasks& type : request.customTypes)
            typeClass.push_back(addClass(type.name));
        // "Other files" is always the class after the custom types; LayoutTreemap relies on this
        // to give the last class the Other colour.
        otherClass = addClass(kOtherFilesName);
        matchers.emplace(request.customTypes);
    }
    // Shared by every classOf call; holds the folded extension being looked up.
    std::string key;
    const auto classOf = [&](const TFoldInfo& file) -> int16_t {
        if (matchers) {
            const size_t type = matchers->Classify(file.FName.view());
            return type < typeClass.size() ? typeClass[type] : otherClass;
        }
        const std::string_view ext = TreemapExtensionOf(file.FName.view());
        // Files without an extension share "(no extension)"; the others are case-folded, so ".JPG"
        // and ".jpg" form one class.
        key = ext.empty() ? std::string(kNoExtensionName) : FoldCaseText(ext);
        if (const auto found = classIndex.find(key); found != classIndex.end())
            return found->second;
        // Past kMaxClasses, new extensions all go to the one "Other extensions" class, and the
        // indexes stay within int16_t.
        if (in.classNames.size() >= kMaxClasses) return addClass(kOtherExtensionsName);
        return addClass(key);
    };

    // Only positive sizes are summed, as the child loop below skips the rest, so the root's size
    // equals its children's total.
    double total = 0;
    for (const TFoldInfo* node : list) {
        const double s = TreemapSizeOf(*node, request.size);
        if (s > 0) total += s;
    }
    TTreemapInput::Item root;
    // The parent of the listed entries, which is null for a report's top level.
    root.node = list.empty() ? nullptr : list[0]->FParent;
    root.size = total;
    in.items.push_back(root);
    const double area = in.width * in.height;
    // An empty list, all-zero sizes or a zero area return the root alone, with no children.
    if (!(total > 0) || !(area > 0)) return in;
    const double scale = area / total;

    // A depth-first stack of (item index, child list) pairs. Each popped folder's kept children
    // are appended as one contiguous block, which firstChild and childCount rely on.
    std::vector<std::pair<int32_t, const TFoldList*>> pending{{0, &list}};
    while (!pending.empty()) {
        const auto [index, children] = pending.back();
        pending.pop_back();
        const auto first = static_cast<int32_t>(in.items.size());
        double rest = 0;
        uint32_t restCount = 0;
        for (const TFoldInfo* child : *children) {
            const double s = TreemapSizeOf(*child, request.size);
            if (!(s > 0)) continue;  // empty, zero-size (and NaN) entries take no room
            // The map's scale applies at every depth. For example, an area of 480000 with 4.8e9
            // bytes in total gives 1e-4 px² per byte, so with minArea 1 every entry under 10000
            // bytes is merged.
            if (s * scale < request.minArea) {
                rest += s;
                ++restCount;
                continue;
            }
            TTreemapInput::Item item;
            item.node = child;
            item.size = s;
            item.colourClass = child->IsFolder() ? kFolderClass : classOf(*child);
            in.items.push_back(item);
        }
        if (restCount) {
            TTreemapInput::Item item;
            // A merged item points at the folder that holds it and counts its entries in merged.
            item.node = in.items[static_cast<size_t>(index)].node;
            item.size = rest;
            item.colourClass = kSmallFilesClass;
            item.merged = restCount;
            in.items.push_back(item);
        }
        const auto end = static_cast<int32_t>(in.items.size());
        // A folder whose entries all take no room keeps firstChild -1 and childCount 0.
        if (end == first) continue;
        in.items[static_cast<size_t>(index)].firstChild = first;
        in.items[static_cast<size_t>(index)].childCount = end - first;
        for (int32_t k = first; k < end; ++k) {
            const TTreemapInput::Item& item = in.items[static_cast<size_t>(k)];
            // Subfolders are pushed only after their whole block exists, so each of their blocks
            // starts after this one.
            if (item.colourClass == kFolderClass && item.node->FItems)
                pending.emplace_back(k, static_cast<const TFoldList*>(item.node->FItems));
        }
    }
    return in;
}

void SortTreemapInput(TTreemapInput& in) {
    auto& items = in.items;
    std::vector<size_t> order;
    std::vector<TTreemapInput::Item> sorted;
    // Largest first (ties keep the listing order). A parent comes before its children, so the
    // block of item i is sorted once i's own place is final.
    for (size_t i = 0; i < items.size(); ++i) {
        const TTreemapInput::Item& parent = items[i];
        // Blocks of zero or one item need no reordering.
        if (parent.childCount < 2) continue;
        const auto first = static_cast<size_t>(parent.firstChild);
        const auto count = static_cast<size_t>(parent.childCount);
        order.resize(count);
        for (size_t k = 0; k < count; ++k) order[k] = first + k;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return items[a].size > items[b].size; });
        sorted.clear();
        for (size_t k : order) sorted.push_back(items[k]);
        // Whole items move, firstChild included, so each moved folder still points at its own
        // child block; the blocks themselves stay in place.
        std::copy(sorted.begin(), sorted.end(), items.begin() + static_cast<ptrdiff_t>(first));
    }
    in.sorted = true;
}

TTreemapLayout LayoutTreemap(TTreemapInput in) {
    // The input is taken by value, so sorting touches only this copy.
    if (!in.sorted) SortTreemapInput(in);
    return LayoutTreemap(in, in.width, in.height);
}

TTreemapLayout LayoutTreemap(const TTreemapInput& in, double width, double height) {
    if (!in.sorted) {
        // An unsorted const input is sorted in a copy, leaving the caller's input as it was.
        TTreemapInput copy = in;
        SortTreemapInput(copy);
        return LayoutTreemap(copy, width, height);
    }
    TTreemapLayout layout;
    layout.headerHeight = in.headerHeight;
    layout.headerMinWidth = in.headerMinWidth;
    const auto& items = in.items;
    if (items.empty()) return layout;
    layout.total = items[0].size;
    layout.cells.resize(items.size());
    {
        TTreemapCell& root = layout.cells[0];
        root.node = items[0].node;
        // The root covers the given size, clamped at 0, with its corner at 0,0.
        root.w = static_cast<float>(std::max(0.0, width));
        root.h = static_cast<float>(std::max(0.0, height));
        root.firstChild = items[0].firstChild;
        root.childCount = items[0].childCount;
    }

    std::vector<double> sizes;
    std::vector<TRect> rects;
    // Items run parents first, so a parent's cell is already final when its children are placed;
    // InnerRect reads its size and class.
    for (size_t i = 0; i < items.size(); ++i) {
        const TTreemapInput::Item& parent = items[i];
        if (parent.childCount == 0) continue;
        const auto first = static_cast<size_t>(parent.firstChild);
        const auto count = static_cast<size_t>(parent.childCount);
        sizes.resize(count);
        for (size_t k = 0; k < count; ++k) sizes[k] = items[first + k].size;
        Squarify(sizes, InnerRect(layout, static_cast<int32_t>(i)), rects);
        const uint16_t depth = layout.cells[i].depth;
        for (size_t k = 0; k < count; ++k) {
            const TTreemapInput::Item& child = items[first + k];
            TTreemapCell& cell = layout.cells[first + k];
            cell.node = child.node;
            cell.x = static_cast<float>(rects[k].x);
            cell.y = static_cast<float>(rects[k].y);
            cell.w = static_cast<float>(rects[k].w);
            cell.h = static_cast<float>(rects[k].h);
            cell.parent = static_cast<int32_t>(i);
            cell.firstChild = child.firstChild;
            cell.childCount = child.childCount;
            cell.colourClass = child.colourClass;
            // Depth stops growing at the uint16_t maximum instead of wrapping to 0.
            cell.depth = depth == std::numeric_limits<uint16_t>::max() ? depth : depth + 1;
            // Parents are visited by index, but their blocks need not lie in index order, hence
            // the sort below, which MergedAt's binary search needs.
            if (child.colourClass == kSmallFilesClass)
                layout.merged.push_back(
                    {static_cast<int32_t>(first + k), child.size, child.merged});
        }
    }
    std::sort(layout.merged.begin(), layout.merged.end(),
              [](const TMergedArea& a, const TMergedArea& b) { return a.cell < b.cell; });

    // The legend: the classes that hold files, largest first, and the merged areas' total.
    const size_t classCount = in.classNames.size();
    std::vector<TTreemapClass> classes(classCount);
    for (size_t c = 0; c < classCount; ++c) {
        classes[c].name = in.classNames[c];
        // Custom types take their list position's colour: with three types, classes 0 to 2 take
        // palette colours 0 to 2, and the last class, "Other files", takes the Other colour.
        if (in.colours == TTreemapColours::CustomType)
            classes[c].colour =
                c + 1 < classCount ? kPalette[c % kTreemapPaletteSize] : kTreemapOtherColour;
    }
    // Starts after the root; folders and merged areas have negative classes and are not counted.
    for (size_t k = 1; k < items.size(); ++k)
        if (items[k].colourClass >= 0) {
            TTreemapClass& c = classes[static_cast<size_t>(items[k].colourClass)];
            c.size += items[k].size;
            ++c.files;
        }
    // Maps a gathered class index to its legend position; classes without files stay -1, and no
    // cell refers to them.
    std::vector<int16_t> rank(classCount, -1);
    std::vector<size_t> byLegend;
    for (size_t c = 0; c < classCount; ++c)
        if (classes[c].files) byLegend.push_back(c);
    // A stable sort, so classes of equal size keep their gathered order.
    std::stable_sort(byLegend.begin(), byLegend.end(),
                     [&](size_t a, size_t b) { return classes[a].size > classes[b].size; });
    // For example, with 20 extensions and 14 palette colours, the 13 largest keep ranks 0 to 12
    // and the other 7 all map to rank 13, where "Other extensions" is appended.
    if (in.colours == TTreemapColours::Extension && byLegend.size() > kTreemapPaletteSize) {
        // The extensions past the palette become one "Other extensions" class.
        TTreemapClass other{kOtherExtensionsName, kTreemapOtherColour, 0, 0};
        const size_t kept = kTreemapPaletteSize - 1;
        for (size_t k = kept; k < byLegend.size(); ++k) {
            other.size += classes[byLegend[k]].size;
            other.files += classes[byLegend[k]].files;
            rank[byLegend[k]] = static_cast<int16_t>(kept);
        }
        byLegend.resize(kept);
        for (size_t k = 0; k < kept; ++k) {
            rank[byLegend[k]] = static_cast<int16_t>(k);
            layout.classes.push_back(std::move(classes[byLegend[k]]));
        }
        layout.classes.push_back(std::move(other));
    } else {
        for (size_t k = 0; k < byLegend.size(); ++k) {
            rank[byLegend[k]] = static_cast<int16_t>(k);
            layout.classes.push_back(std::move(classes[byLegend[k]]));
        }
    }
    // Extension colours follow the legend position, so the largest extension gets the first
    // palette colour.
    if (in.colours == TTreemapColours::Extension)
        for (size_t k = 0; k < layout.classes.size(); ++k)
            if (layout.classes[k].name != kOtherExtensionsName)
                layout.classes[k].colour = kPalette[k % kTreemapPaletteSize];
    // Cells now index layout.classes directly, matching the legend order.
    for (TTreemapCell& cell : layout.cells)
        if (cell.colourClass >= 0) cell.colourClass = rank[static_cast<size_t>(cell.colourClass)];
    // "Small entries" is appended after the ranked classes; no cell's colourClass points at it,
    // because merged cells keep kSmallFilesClass.
    if (!layout.merged.empty()) {
        TTreemapClass small{kSmallEntriesName, kTreemapSmallColour, 0, 0};
        for (const TMergedArea& area : layout.merged) {
            small.size += area.size;
            small.files += area.count;
        }
        layout.classes.push_back(std::move(small));
    }
    return layout;
}

// Reads the tree and lays it out on the calling thread, at the requested size.
TTreemapLayout BuildTreemap(const TFoldList& items, const TTreemapRequest& request) {
    return LayoutTreemap(GatherTreemap(items, request));
}

// A binary search by cell index over merged, which LayoutTreemap sorts; returns null for a cell
// that is not a merged area.
const TMergedArea* TTreemapLayout::MergedAt(int32_t cell) const {
    const auto found =
        std::lower_bound(merged.begin(), merged.end(), cell,
                         [](const TMergedArea& area, int32_t index) { return area.cell < index; });
    return found != merged.end() && found->cell == cell ? &*found : nullptr;
}

bool TTreemapLayout::HasHeader(int32_t index) const {
    // The root and out-of-range indexes never have a strip, and a headerHeight of 0 turns strips
    // off.
    if (index <= 0 || static_cast<size_t>(index) >= cells.size() || headerHeight <= 0) return false;
    const TTreemapCell& c = cells[static_cast<size_t>(index)];
    // The height must fit two strips plus the frame: a 16-pixel header needs h of at least 34.
    return c.colourClass == kFolderClass && c.w >= headerMinWidth && c.h >= 2 * headerHeight + 2;
}

int32_t TTreemapLayout::CellAt(double x, double y) const {
    // The bounds are half-open, so a point on a shared edge lies in one cell only; zero-size cells
    // never match.
    const auto inside = [x, y](const TTreemapCell& c) {
        return c.w > 0 && c.h > 0 && x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h;
    };
    if (cells.empty() || !inside(cells[0])) return -1;
    int32_t at = 0;
    for (;;) {
        const TTreemapCell& c = cells[static_cast<size_t>(at)];
        int32_t next = -1;
        // The descent stops at a cell none of whose children holds the point: a file, a merged
        // area, or a folder's frame or label strip.
        for (int32_t k = 0; k < c.childCount && next < 0; ++k)
            if (inside(cells[static_cast<size_t>(c.firstChild + k)])) next = c.firstChild + k;
        if (next < 0) return at;
        at = next;
    }
}

// Capacities again, plus the buffer of each class name.
size_t TTreemapLayout::Bytes() const {
    size_t bytes = cells.capacity() * sizeof(TTreemapCell) +
                   merged.capacity() * sizeof(TMergedArea) +
                   classes.capacity() * sizeof(TTreemapClass);
    for (const TTreemapClass& c : classes) bytes += c.name.capacity();
    return bytes;
}

}  // namespace fscope
