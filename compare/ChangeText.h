#pragma once
// Texts of a change tree: the summary table fscopecmd /C prints and the CSV document of every
// changed folder and file. Sizes are whole bytes without separators, changes carry their sign,
// so a script can read every figure.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "compare/ChangeTree.h"

namespace fscope {

// The folders (the root left out) whose size changed most, largest change first whatever its
// sign; ties keep the tree's order. At most `count`; folders whose size did not change are not
// listed.
std::vector<uint32_t> LargestSizeChanges(const TChangeTree& tree, size_t count);

// The head and one row of the table of folders whose size changed, as /C prints it: path, size
// then, size now and the change with its sign, tab-separated; the path as AppendTableField
// writes it, so every row stays one line of four fields.
inline constexpr const char* kChangeTableHead = "Path\tThen\tNow\tChange\n";
void AppendChangeRow(std::string& out, std::string_view path, double then, double now);

// The summary as lines of tab-separated fields: "Compared", "Size then", "Size now", "Size
// change" and the counts of new, removed and changed files and of new and removed folders, each
// a name and a value; a blank line; then a table "Path, Then, Now, Change" of the `count`
// folders of LargestSizeChanges. Control characters and '\' in paths are written as "\xHH" and
// "\\", so every row stays one line of four fields.
std::string ChangeSummaryText(const TChangeTree& tree, size_t count = 20);

// The CSV document (comma-separated, CRLF line ends, RFC 4180 quoting, path bytes kept): a
// header, then every folder of the tree in its order, each followed by its own changed files.
// Columns: Type (Folder or File), Change (New, Removed, Changed; Grown, Shrunk, Time only for
// files), Path, Size then, Size now, Size change, On disk then, On disk now, On disk change,
// Files then, Files now, Folders then, Folders now (the last four empty for files).
// `write` receives the document in pieces of about 64 KB, in order.
void WriteChangeCsv(const TChangeTree& tree, const std::function<void(std::string_view)>& write);

}  // namespace fscope
