#pragma once
// The options dialog without its widgets: what each control holds (TOptionsForm), how it is
// filled from the settings record and the custom types (LoadOptionsForm), the editors of the
// exclusion lists and of the custom types, the checks of Save (CheckOptionsForm) and what Save
// writes (SaveOptionsForm). The dialog only shows a form and copies its controls back into it.
// Paths and masks are bytes. Window thread only.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/CustomTypes.h"
#include "common/ExplorerColumns.h"
#include "common/Options.h"

namespace fscope {

// The items of the check lists, in column order.
inline constexpr std::array<const char*, 12> kExplorerColumnNames = {
    "Name", "% of Parent",   "Size",       "Size on Disk", "Folders",       "Files",
    "Type", "Last Modified", "Attributes", "Created Date", "Last Accessed", "DOS Name"};
static_assert(kExplorerColumnNames.size() == kExplorerColumnCount);
inline constexpr std::array<const char*, 10> kViewerColumnNames = {
    "Name",          "Path",       "Type",         "Size",          "Size on Disk",
    "Last Modified", "Attributes", "Created Date", "Last Accessed", "DOS Name"};
inline constexpr std::array<const char*, 8> kAllFoldersColumnNames = {
    "Name", "Path", "% of Parent", "Size", "Size on Disk", "Files", "Folders", "Last Modified"};

// The items of the unit lists: "All Disk Reports" and "Disk Report Summary" offer the first,
// "Folder Tree" the second.
inline constexpr std::array<const char*, 5> kReportUnitItems = {"Auto", "Bytes", "KB", "MB", "GB"};
inline constexpr std::array<const char*, 4> kTreeUnitItems = {"B", "KB", "MB", "GB"};

// The ranges of the number fields.
inline constexpr int kMaxDecimals = 5;
inline constexpr int kMaxFilterNumber = 10000;

// The Big File Size unit as the dialog shows it and the reports apply it: "GB", or "MB" for any
// other stored text (the dialog offers these two only).
std::string_view BigFileUnitOf(std::string_view stored);

enum class TCsvSepChoice { Comma, Semicolon, Tab, Other };

struct TOptionsForm {
    // General
    bool sIcons = false;     // cbSIcons
    bool quickHelp = false;  // chkQHelp
    bool linksOnce = true;   // cbLinksOnce: a hard-linked file counts once in totals
    // Exclude
    bool oneFileSystem = false;  // cbOneFileSystem: scans stay on the folder's file system
    // Display Unit: the item texts chosen in the three lists, and the decimals.
    std::string unitFF, unitFT, unitSB;
    int decimals = 0;
    // Exclude
    std::vector<std::string> exPaths;  // each ends in '/'
    std::vector<std::string> exFiles;  // masks
    // Custom Types / Filters (the list lvwTypes)
    TCustTypeList types;
    // Misc. Filters: the texts of the fields and the items of the lists.
    std::string bigFileSize, bigFileUnit;
    std::string oldFilesDType, oldFilesTime, oldFilesUnit;
    // Show / Hide Columns: one entry per item of the three check lists.
    std::vector<bool> columns, vColumns, allFoldColumns;
    // Export Report
    TCsvSepChoice sep = TCsvSepChoice::Comma;
    std::string otherSep;  // edSep
    std::string defPath;   // edDefPath
    // History: the store (blank: the default file) and the thinning plan, as typed; checked
    // by Save in the layer that knows the store (history/OpenStore.h).
    std::string historyStore, historyKeep;
    // The hidden font page.
    std::string fontName, fontSize;
};

// FormShow: the form of `options` and `types`. `explorerColumnsShown` tells, per File Explorer
// column, whether the window shows it (a column the vector does not reach counts as shown).
TOptionsForm LoadOptionsForm(const TOptions& options, const TCustTypeList& types,
                             const std::vector<bool>& explorerColumnsShown);

// The first check of Save that fails, as its message; "" when Save may go on.
std::string CheckOptionsForm(const TOptionsForm& form);

// Save: writes the form into `options` and `types` (which it replaces), and refreshes the masks
// of the special lists from the new types. Precondition: CheckOptionsForm(form) is "".
void SaveOptionsForm(const TOptionsForm& form, TOptions& options, TCustTypeList& types);

// ---- exclusion editors: each answers "" when it changed the list, else the message to show ---

// A folder picked to be excluded: the root is refused; '/' is appended when missing; a path
// already listed is left (no message).
std::string AddExcludedPath(std::vector<std::string>& paths, std::string path);
// A typed file mask, kept as typed: refused when blank, when the list's separator "|" or a line
// break is in it, or when it is not a valid mask (with the mask's error).
std::string AddExcludedMask(std::vector<std::string>& masks, const std::string& typed);

// ---- the custom type editor over the form's types --------------------------------------------

class TCustTypeEditor {
public:
    enum class TMode { None, New, Modify };
    enum class TFocus { None, Name, Masks };
    struct TAnswer {
        std::string message;  // "" when the step was taken
        TFocus focus = TFocus::None;
    };

    explicit TCustTypeEditor(TCustTypeList& types) : types_(types) {}

    TMode Mode() const { return mode_; }
    // Whether the name field may be edited: for a new type and for types after the defaults.
    bool NameEditable() const { return nameEditable_; }

    // New: the fields start empty, the name editable.
    void New();
    // Edit Selected on row `row` (-1: none): the fields get the row's name and masks (into
    // `name` and `masks`); the default types keep their names.
    TAnswer Edit(int row, std::string& name, std::string& masks);
    // Save of the editor: appends (New) or changes the row being edited (Modify) with the trimmed
    // texts; refused when nothing is being edited, when a text is blank, holds "|" or a line
    // break (the types file could not hold it), or holds an invalid mask. Afterwards the editor
    // is idle again.
    TAnswer Save(const std::string& name, const std::string& masks);
    // Delete of row `row` (-1: none); the default types stay.
    TAnswer Remove(int row);

private:
    TCustTypeList& types_;
    TMode mode_ = TMode::None;
    int editedRow_ = -1;
    bool nameEditable_ = true;
};

}  // namespace fscope
