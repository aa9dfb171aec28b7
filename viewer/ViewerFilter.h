#pragma once
// The File Viewer's filter without a window: the criteria as the filter panel holds them,
// checked all at once before anything is filtered (a box that is not a number or a pattern the
// matcher refuses gives a message and the control to focus, and filters nothing), then applied
// to a list in its current order, with the Top Files cut.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Folioscope.h"

namespace fscope {

enum class TSizeRule { All, Between, Compare };
enum class TDateRule { All, Modified, Accessed, Created };

// The panel's controls as typed (texts untrimmed; units "KB", "MB" or "GB"; the operator one of
// "=", ">", "<", ">=", "<=").
struct TViewerFilterInput {
    std::string name;  // edName: a wildcard pattern
    std::string type;  // edType: ";NAME;" entries as the type chooser writes them
    std::string path;  // edPath: a folder path prefix
    TSizeRule sizeRule = TSizeRule::All;
    std::string sizeFrom, sizeTo, betweenUnit = "KB";          // edSizeFrom, edSizeTo, cbSizeUnit1
    std::string sizeOperator = "=", size, compareUnit = "KB";  // cbFZ, edSize, cbSizeUnit2
    TDateRule dateRule = TDateRule::All;
    TDateTime dateFrom = 0, dateTo = 0;  // deFrom, deTo (whole days compare)
    bool anyAttributes = true;           // cbAllAttr
    uint32_t attributes = 0;             // the bits of the checked attribute boxes
    std::string top;                     // cbTop: "" for all
};

// The control a refused input names.
enum class TFilterField { SizeFrom, SizeTo, Size, Name, Top };

struct TFilterProblem {
    TFilterField field;
    std::string message;  // shown in the box captioned "Message"
};

inline constexpr const char* kSizeMissingMessage = "Size must be specified !";

// A checked filter, ready to apply.
class TViewerFilter {
public:
    // The filter of `input`, or what is wrong with it (the first problem in the panel's order:
    // sizes, then the name pattern, then Top Files).
    static std::variant<TViewerFilter, TFilterProblem> Make(const TViewerFilterInput& input);

    TViewerFilter(TViewerFilter&&) noexcept;
    TViewerFilter& operator=(TViewerFilter&&) noexcept;
    ~TViewerFilter();

    // Whether `file` (a node of `report`) passes every criterion but Top Files. Remembers the
    // path test per folder: use one filter for one report, on the window thread.
    bool Passes(const TFoldInfo& file, const TFolioscope& report) const;
    // The Top Files cut: the number of rows to show of `filteredCount`.
    size_t ShownCount(size_t filteredCount) const;

private:
    TViewerFilter();
    struct TState;
    std::unique_ptr<TState> state_;
};

// The files of `files` (nodes of `report`, in display order) that pass `filter`, in that order.
// Folder paths are built once per folder, not once per file.
std::vector<TFoldInfo*> FilterFiles(const std::vector<TFoldInfo*>& files, const TFolioscope& report,
                                    const TViewerFilter& filter);

// The type chooser's entries: the distinct type names of `files` without surrounding blanks, in
// first-met order.
std::vector<std::string> DistinctTypeNames(const std::vector<TFoldInfo*>& files);
// The type box's text for the checked type names: ";" + name + ";" for each.
std::string TypeFilterText(const std::vector<std::string>& names);

}  // namespace fscope
