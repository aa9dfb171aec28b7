#pragma once
// One entry point that loads a report from a file of any format this program reads, told by
// the file's bytes, never by its name: a disk report archive (.mxf, a ZIP archive), or an ncdu
// JSON export, plain or gzip or zstd compressed. For the console program's commands and the
// window's Load from Disk alike.

#include <stdexcept>
#include <string>

#include "engine/Folioscope.h"
#include "platform/MemoryBudget.h"

namespace fscope {

enum class TReportFileFormat { DiskReportArchive, NcduExport, Unknown };

// The format the file's first bytes show (those of its content for a compressed file).
// Throws EFileWriteError when the file cannot be read, ECompressedInputError when its
// compressed data are damaged at the start.
TReportFileFormat SniffReportFile(const std::string& path);

// Loads `report` from `path` as its format says: LoadReportArchive (which sets FFileName) or
// LoadNcduFile (which leaves it empty, so a save asks for an archive name instead of replacing
// the export). Returns false when FStop ended the load. Throws what those loaders throw, and
// EReportFormatError for a file of no known format; the report is then empty. An archive's load
// charges `budget` (see LoadReportArchive).
bool LoadReportFile(TFolioscope& report, const std::string& path, TMemoryBudget* budget = nullptr);

}  // namespace fscope
