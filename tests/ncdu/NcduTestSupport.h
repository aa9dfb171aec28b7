#pragma once
// What the ncdu tests share: a report's totals, compressed copies of a document, and a text of
// every entry of a report (path, kind, sizes, mark) to compare two reports by.

#include <string>
#include <string_view>

#include "engine/Folioscope.h"

namespace fscope::test {

struct TTotals {
    double size = 0;
    double alloc = 0;
    bool operator==(const TTotals&) const = default;
};

// Sizes and sizes on disk of every file as the report counts them (a later name of a shared
// file adds nothing).
TTotals ReportTotals(const TFolioscope& report);

// One line per entry in scan order: path, 'D' or 'F', size, size on disk, shared-file id and
// mark when there is one.
std::string EntriesText(const TFolioscope& report);

std::string Gzipped(std::string_view bytes);
std::string Zstded(std::string_view bytes);

}  // namespace fscope::test
