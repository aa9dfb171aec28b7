/*
 * Translates between the stored settings record and the options dialog's controls, and edits the
 * dialog's lists. LoadOptionsForm turns each stored text into a control value, mapping anything
 * unexpected to a fixed choice. CheckOptionsForm validates the form, and SaveOptionsForm then
 * writes it back into the record and the custom type list. AddExcludedPath and AddExcludedMask
 * validate entries before they join the exclusion lists. TCustTypeEditor changes the form's type
 * list in place through a reference: New or Edit must come before Save, Save returns the editor to
 * idle, and Remove keeps the edited row pointing at the same type.
 */
#include "common/OptionsForm.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "engine/NumberText.h"
#include "engine/TextHelpers.h"

namespace fscope {

namespace {

// The item of a report unit list for a size unit code.
std::string ReportUnitItem(const std::string& code) {
    // Stored codes become the list's item texts: "GEN" becomes "Auto", "B" becomes "Bytes", and
    // "KB" stays "KB"; an unknown code such as "TB" becomes "Auto".
    if (code == "GEN") return "Auto";
    if (code == "B") return "Bytes";
    for (const char* item : kReportUnitItems)
        if (code == item) return code;
    return "Auto";
}

// The tree list has no "Auto", so a stored "GEN" shows as "B". A Save after that writes "B",
// because UnitCode passes "B" through unchanged.
std::string TreeUnitItem(const std::string& code) {
    for (const char* item : kTreeUnitItems)
        if (code == item) return code;
    return kTreeUnitItems[0];  // "GEN" and anything unknown
}

// Undoes ReportUnitItem for the report lists; the remaining items of both lists ("B", "KB", "MB",
// "GB") are already codes.
std::string UnitCode(const std::string& item) {
    if (item == "Auto") return "GEN";
    if (item == "Bytes") return "B";
    return item;
}

// "1"/"0" entries of a visibility text, one per column; a missing entry counts as shown (as the
// column layout shows such a column).
std::vector<bool> VisibleColumns(const std::string& visible, size_t count) {
    const std::vector<std::string> entries = SplitText(visible, ",");
    std::vector<bool> shown(count, true);
    // Entries are trimmed, and only "1" counts as hidden-not. For example, "1, 0" with count 4
    // gives shown, hidden, shown, shown; "yes" counts as hidden.
    for (size_t n = 0; n < count && n < entries.size(); ++n)
        shown[n] = TrimBlanks(entries[n]) == "1";
    return shown;
}

// Commas go only between entries, so the result reads back through VisibleColumns, and an empty
// vector gives "".
std::string VisibilityText(const std::vector<bool>& shown) {
    std::string text;
    for (size_t n = 0; n < shown.size(); ++n)
        text += (n ? "," : "") + std::string(shown[n] ? "1" : "0");
    return text;
}

// Every entry is followed by "|", including the last, as in "*.tmp|*.bak|"; an empty list gives
// "".
std::string JoinedEntries(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) text += entry + "|";
    return text;
}

// The empty test comes first so stat never sees an empty path. stat follows symbolic links, so a
// link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// The message of the first mask of `masks` (split at `separator`) that does not compile.
std::string MaskError(const std::string& masks, std::string_view separator) {
    for (const std::string& mask : SplitText(masks, separator)) {
        try {
            // The temporary mask is built only to see whether it compiles. Only EMaskError is
            // caught; any other exception reaches the caller.
            TFileMask{mask};
        } catch (const EMaskError& error) {
            return error.what();
        }
    }
    return "";
}

}  // namespace

std::string_view BigFileUnitOf(std::string_view stored) { return stored == "GB" ? "GB" : "MB"; }

TOptionsForm LoadOptionsForm(const TOptions& options, const TCustTypeList& types,
                             const std::vector<bool>& explorerColumnsShown) {
    const TReginfo& r = options.Reginfo;
    TOptionsForm form;
    // Text that is not a whole number reads as 0, then the value is clamped to 0..kMaxDecimals:
    // "7" shows as 5, and "-2" shows as 0.
    form.decimals = static_cast<int>(
        std::clamp<long long>(ParseWholeNumber(r.Decimals).value_or(0), 0, kMaxDecimals));
    form.quickHelp = r.ShowTips == "1";
    form.exPaths = SplitExcludedPaths(TrimBlanks(r.ExPaths));
    form.exFiles = SplitText(TrimBlanks(r.ExFiles), "|");
    // A blank threshold shows as "0", which CheckOptionsForm refuses until it is changed. Any
    // other text is kept untrimmed, as stored.
    form.bigFileSize = TrimBlanks(r.BigFileSize).empty() ? "0" : r.BigFileSize;
    form.bigFileUnit = BigFileUnitOf(r.BigFileUnit);
    form.oldFilesDType = r.OldFilesDType == "Accessed" ? "Accessed" : "Modified";
    form.oldFilesTime = TrimBlanks(r.OldFilesTime).empty() ? "0" : r.OldFilesTime;
    // Only "Days" and "Months" are kept; any other text, including a blank, selects "Years".
    form.oldFilesUnit =
        r.OldFilesUnit == "Days" || r.OldFilesUnit == "Months" ? r.OldFilesUnit : "Years";
    form.sIcons = r.SIcons == "1";
    // Only an exact "0" turns counting each name on, so a blank or missing value means a
    // hard-linked file counts once.
    form.linksOnce = r.LinksOnce != "0";
    form.oneFileSystem = r.OneFileSystem == "1";
    form.unitFF = ReportUnitItem(options.SizeType);
    form.unitSB = ReportUnitItem(options.SBSizeType);
    form.unitFT = TreeUnitItem(options.FTSizeType);
    form.fontName = r.FontName;
    form.fontSize = r.FontSize;
    if (r.CSVSep == ",") {
        form.sep = TCsvSepChoice::Comma;
    } else if (r.CSVSep == ";") {
        form.sep = TCsvSepChoice::Semicolon;
    } else if (r.CSVSep == "Tab") {
        form.sep = TCsvSepChoice::Tab;
    } else {
        // An unknown separator, such as "|", is kept as an Other text. A blank stored value also
        // lands here, and Save then asks for a separator.
        form.sep = TCsvSepChoice::Other;
        form.otherSep = r.CSVSep;
    }
    form.defPath = r.DefExpPath;
    form.historyStore = r.HistoryStore;
    form.historyKeep = r.HistoryKeep;
    form.types = types;
    // The File Explorer boxes come from the window's state, not from ColVisible, which
    // SaveOptionsForm still writes. Columns the vector does not reach stay shown.
    form.columns.assign(kExplorerColumnNames.size(), true);
    for (size_t n = 0; n < form.columns.size() && n < explorerColumnsShown.size(); ++n)
        form.columns[n] = explorerColumnsShown[n];
    form.vColumns = VisibleColumns(r.VColVisible, kViewerColumnNames.size());
    form.allFoldColumns = VisibleColumns(r.AFColVisible, kAllFoldersColumnNames.size());
    return form;
}

std::string CheckOptionsForm(const TOptionsForm& form) {
    // A text that is not a whole number counts as zero: the message says what is wanted.
    if (ParseWholeNumber(form.bigFileSize).value_or(0) <= 0)
        return "Big File Size must be greater than zero";
    if (ParseWholeNumber(form.oldFilesTime).value_or(0) <= 0)
        return "Old File Duration must be greater than zero";
    // Blanks alone are refused, but a separator with blanks around it is saved untrimmed.
    if (form.sep == TCsvSepChoice::Other && TrimBlanks(form.otherSep).empty())
        return "Please enter seperator !";
    return "";
}

void SaveOptionsForm(const TOptionsForm& form, TOptions& options, TCustTypeList& types) {
    TReginfo& r = options.Reginfo;
    r.Decimals = std::to_string(form.decimals);
    // The check box decides whether the Getting Started window appears at start-up.
    r.ShowTips = r.QuickHelp = form.quickHelp ? "1" : "0";
    r.BigFileSize = form.bigFileSize;
    r.BigFileUnit = form.bigFileUnit;
    r.OldFilesDType = form.oldFilesDType;
    r.OldFilesTime = form.oldFilesTime;
    r.OldFilesUnit = form.oldFilesUnit;
    options.FTSizeType = UnitCode(form.unitFT);
    options.SBSizeType = UnitCode(form.unitSB);
    options.SizeType = UnitCode(form.unitFF);
    r.FontName = form.fontName;
    r.FontSize = form.fontSize;
    r.SIcons = form.sIcons ? "1" : "0";
    r.LinksOnce = form.linksOnce ? "1" : "0";
    r.OneFileSystem = form.oneFileSystem ? "1" : "0";
    switch (form.sep) {
        case TCsvSepChoice::Comma:
            r.CSVSep = ",";
            break;
        case TCsvSepChoice::Semicolon:
            r.CSVSep = ";";
            break;
        case TCsvSepChoice::Tab:
            r.CSVSep = "Tab";
            break;
        case TCsvSepChoice::Other:
            r.CSVSep = form.otherSep;
            break;
    }
    r.ExPaths = JoinedEntries(form.exPaths);
    r.ExFiles = JoinedEntries(form.exFiles);
    // A default export folder that does not exist when Save runs is cleared without a message.
    r.DefExpPath = IsFolder(form.defPath) ? form.defPath : "";
    r.HistoryStore = form.historyStore;
    r.HistoryKeep = form.historyKeep;
    // The types are replaced before their masks are copied, so the special lists take the masks of
    // the edited types.
    types = form.types;
    CopyCustTypeMasks(r, types);
    r.ColVisible = VisibilityText(form.columns);
    r.VColVisible = VisibilityText(form.vColumns);
    r.AFColVisible = VisibilityText(form.allFoldColumns);
}

std::string AddExcludedPath(std::vector<std::string>& paths, std::string path) {
    // An empty path also yields npos here, so it is refused as a root. This also guards
    // path.back() on the next line.
    if (path.find_first_not_of('/') == std::string::npos)
        return "Please select a sub folder to exclude, root folders cannot be excluded.";
    if (path.back() != '/') path += '/';
    // The stored list ends every entry in "/|": a name starting with "|" would split the entry.
    if (path.find("/|") != std::string::npos || HoldsLineBreak(path))
        return "This folder cannot be excluded: its path holds \"/|\" or a line break.";
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    return "";
}

std::string AddExcludedMask(std::vector<std::string>& masks, const std::string& typed) {
    if (TrimBlanks(typed).empty()) return "Please enter valid filter !";
    if (typed.find('|') != std::string::npos || HoldsLineBreak(typed))
        return "A file name filter cannot contain \"|\" or a line break.";
    // A malformed mask would end every later scan with its error: refuse it now.
    if (std::string error = MaskError(std::string(TrimBlanks(typed)), "|"); !error.empty())
        return error;
    masks.push_back(typed);
    return "";
}

void TCustTypeEditor::New() {
    mode_ = TMode::New;
    editedRow_ = -1;
    nameEditable_ = true;
}

TCustTypeEditor::TAnswer TCustTypeEditor::Edit(int row, std::string& name, std::string& masks) {
    if (row < 0 || row >= static_cast<int>(types_.size()))
        return {"Please select a filter first of all !"};
    name = types_[static_cast<size_t>(row)].FName;
    masks = types_[static_cast<size_t>(row)].FMasks;
    // Rows below kDefaultCustTypeCount are the default types; their names are locked. Edit does
    // not check the current mode, so calling it during a New discards that New.
    nameEditable_ = row >= kDefaultCustTypeCount;
    mode_ = TMode::Modify;
    editedRow_ = row;
    return {};
}

// A refused Save leaves the mode and the edited row as they were, so the user can correct the
// fields and try again.
TCustTypeEditor::TAnswer TCustTypeEditor::Save(const std::string& name, const std::string& masks) {
    if (mode_ == TMode::None)
        return {"Please click \"New Filter\" or select existing one first of all !"};
    const std::string trimmedName(TrimBlanks(name));
    const std::string trimmedMasks(TrimBlanks(masks));
    if (trimmedName.empty()) return {"Please enter a filter name", TFocus::Name};
    if (trimmedMasks.empty())
        return {"Please enter file types (space separated extensions) e.g. *.LOG *.TXT *.MDB",
                TFocus::Masks};
    // filters.dat holds one "name|masks" line per type: either would split the line.
    if (trimmedName.find('|') != std::string::npos || HoldsLineBreak(trimmedName))
        return {"A filter name cannot contain \"|\" or a line break.", TFocus::Name};
    if (trimmedMasks.find('|') != std::string::npos || HoldsLineBreak(trimmedMasks))
        return {"File types cannot contain \"|\" or a line break.", TFocus::Masks};
    if (std::string error = MaskError(trimmedMasks, " "); !error.empty())
        return {error, TFocus::Masks};
    if (mode_ == TMode::New) {
        types_.push_back({trimmedName, trimmedMasks});
    } else if (editedRow_ >= 0 && editedRow_ < static_cast<int>(types_.size())) {
        TCustTypeInfo& type = types_[static_cast<size_t>(editedRow_)];
        // For a default row the typed name is ignored even if it differs, so only its masks
        // change.
        if (editedRow_ >= kDefaultCustTypeCount) type.FName = trimmedName;
        type.FMasks = trimmedMasks;
    }
    mode_ = TMode::None;
    editedRow_ = -1;
    nameEditable_ = true;
    return {};
}

TCustTypeEditor::TAnswer TCustTypeEditor::Remove(int row) {
    // With no types there is nothing to select, so this is a silent no-op rather than a message.
    if (types_.empty()) return {};
    if (row < 0 || row >= static_cast<int>(types_.size()))
        return {"Please select a filter to remove from the list !"};
    if (row < kDefaultCustTypeCount)
        return {"Default filters cannot be removed, but you can add your own !"};
    types_.erase(types_.begin() + row);
    // The row being edited moves up with the rows after it, or is gone.
    if (editedRow_ == row) {
        mode_ = TMode::None;
        editedRow_ = -1;
    } else if (editedRow_ > row) {
        --editedRow_;
    }
    return {};
}

}  // namespace fscope
