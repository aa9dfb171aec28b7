#pragma once
// The explanation of the gap as a table: one line per part and one per entry behind it, with
// the columns Part, Entry, Bytes, In the difference, Note. Unknown figures are empty fields.

#include <string>

#include "gap/GapExplanation.h"

namespace fscope {

// Tab-separated, for the console (fields escaped as AppendTableField does): a heading naming
// the folder and its file system, a blank line, then the table with its column names.
std::string GapTableText(const TGapExplanation& explanation);

// The same table as CSV (RFC 4180, comma-separated, CR LF), with its column names first.
std::string GapTableCsv(const TGapExplanation& explanation);

// Writes GapTableCsv to `path` atomically (AtomicFile); throws EFileWriteError.
void WriteGapCsv(const TGapExplanation& explanation, const std::string& path);

}  // namespace fscope
