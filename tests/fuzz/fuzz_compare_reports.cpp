// The comparison of two reports read from any bytes: the input holds the older and the newer
// document, split at the first kDocumentSeparator (without one, the document is compared with
// itself). A report compared with itself shows no change; swapping the two reports swaps new
// and removed, grown and shrunk, and nothing else; the file rows add up to the counts; the
// summary keeps every row to four fields and the CSV has one row per folder and file.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "FuzzSupport.h"
#include "compare/ChangeText.h"
#include "compare/CompareReports.h"

using namespace fscope;
using namespace fscope::fuzz;

namespace {

constexpr uint64_t kMemoryLimit = 256u << 20;  // two reports below libFuzzer's own limit

bool Load(TFolioscope& report, std::string text) {
    try {
        LoadDocument(report, std::move(text), kMemoryLimit);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::optional<TChangeTree> Compare(const TFolioscope& older, const TFolioscope& newer) {
    try {
        return CompareReports(older, newer);
    } catch (const ECompareError&) {
        return std::nullopt;
    }
}

void RequireNoChange(const TChangeTree& tree) {
    Require(!tree.Root().changes.Any(), "a report differs from itself");
    Require(tree.Folders().size() == 1 && tree.Files().empty(),
            "a report compared with itself lists changes");
}

void RequireMirrored(const TChangeTree& forward, const TChangeTree& back) {
    const TFolderChange &a = forward.Root(), &b = back.Root();
    Require(forward.RootPath() == back.RootPath(), "the compared folder depends on the order");
    Require(a.changes.newFiles == b.changes.removedFiles &&
                a.changes.removedFiles == b.changes.newFiles &&
                a.changes.grownFiles == b.changes.shrunkFiles &&
                a.changes.shrunkFiles == b.changes.grownFiles &&
                a.changes.timeOnlyFiles == b.changes.timeOnlyFiles &&
                a.changes.newFolders == b.changes.removedFolders &&
                a.changes.removedFolders == b.changes.newFolders,
            "swapped reports do not swap the counts");
    Require(a.then.files == b.now.files && a.now.files == b.then.files &&
                a.then.folders == b.now.folders && a.now.folders == b.then.folders,
            "swapped reports do not swap the totals");
    Require(forward.Files().size() == back.Files().size() &&
                forward.Folders().size() == back.Folders().size(),
            "swapped reports list other entries");
}

void RequireTexts(const TChangeTree& tree) {
    const TChangeCounts& counts = tree.Root().changes;
    Require(tree.Files().size() ==
                static_cast<size_t>(counts.newFiles + counts.removedFiles + counts.ChangedFiles()),
            "the file rows differ from the counts");

    const std::string summary = ChangeSummaryText(tree);
    for (size_t begin = 0; begin < summary.size();) {
        const size_t end = std::min(summary.find('\n', begin), summary.size());
        Require(std::count(summary.begin() + begin, summary.begin() + end, '\t') <= 3,
                "a summary row has more than four fields");
        begin = end + 1;
    }

    std::string csv;
    WriteChangeCsv(tree, [&](std::string_view piece) { csv.append(piece); });
    size_t rows = 0;
    bool quoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        if (csv[i] == '"') quoted = !quoted;
        if (!quoted && csv.compare(i, 2, "\r\n") == 0) ++rows;
    }
    Require(!quoted && csv.ends_with("\r\n"), "the CSV ends inside a row");
    Require(rows == 1 + tree.Folders().size() + tree.Files().size(),
            "the CSV holds other rows than the header, the folders and the files");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find(kDocumentSeparator);
    TFolioscope older, newer;
    if (!Load(older, std::string(input.substr(0, split)))) return 0;
    if (const auto self = Compare(older, older)) {
        RequireNoChange(*self);
        RequireTexts(*self);
    }
    if (split == std::string_view::npos ||
        !Load(newer, std::string(input.substr(split + kDocumentSeparator.size()))))
        return 0;
    const auto forward = Compare(older, newer);
    const auto back = Compare(newer, older);
    Require(forward.has_value() == back.has_value(), "only one order can be compared");
    if (!forward) return 0;
    RequireMirrored(*forward, *back);
    RequireTexts(*forward);
    RequireTexts(*back);
    return 0;
}
