#pragma once
// Writes a report as ncdu's JSON export (format 1.2), which `ncdu -f` loads.
//
// The tree is written depth first in list order: a folder as an array of its info object and
// its entries, a file as an info object. A file carries its size ("asize") and size on disk
// ("dsize"), a link or other non-regular file "notreg", a known last-write time "mtime", a name
// of a shared file (engine/HardLinks.h) its device, inode and "hlnkc"; a marked entry
// (engine/EntryMarks.h) "read_error" or "excluded" with its reason. Folders have no sizes of
// their own; nothing that the report does not know (modes, owners) is made up. Names are
// written byte for byte: '"', '\' and control bytes escaped, every other byte as it stands
// (names need not be valid UTF-8, as ncdu itself writes them).
//
// The report is only read; nobody may change it meanwhile.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Folioscope.h"

namespace fscope {

// Hands the export's bytes to `sink` in pieces of about a megabyte.
void WriteNcduExport(const TFolioscope& report, const std::function<void(std::string_view)>& sink);

// Writes the export to `path` atomically (platform/AtomicFile.h), gzip compressed when the
// name ends in ".gz". Throws EFileWriteError; the destination is then untouched.
void SaveNcduFile(const TFolioscope& report, const std::string& path);

}  // namespace fscope
