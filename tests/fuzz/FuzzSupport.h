#pragma once
// What the fuzz targets share: a private scratch folder, whole-file writes, the checks on a
// report (empty after a failed load; type totals that agree with the files) and its text.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Folioscope.h"

namespace fscope::fuzz {

// Splits the input of a target that reads two documents: the older before it, the newer after.
inline constexpr std::string_view kDocumentSeparator = "\n\f\n";

// Stops the run with a message: libFuzzer records the input that led here.
[[noreturn]] inline void Violated(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void Require(bool condition, const char* what) {
    if (!condition) Violated(what);
}

// A scratch folder of this process (ending in '/'), created once, removed at exit.
const std::string& ScratchFolder();

void WriteWholeFile(const std::string& path, std::string_view bytes);

// Reads the document `text` into `report` as a load does, with `memoryBytes` for the tree;
// throws what the reader throws.
void LoadDocument(TFolioscope& report, std::string text, uint64_t memoryBytes);

// The document the writer makes of `report`.
std::string ReportText(const TFolioscope& report);

// A failed load leaves nothing behind: no nodes, no type totals, no root, not loaded.
void RequireEmpty(const TFolioscope& report);

// Every type entry counts exactly the files of its extension, their sizes summed.
void RequireTotalsMatchFiles(const TFolioscope& report);

}  // namespace fscope::fuzz
