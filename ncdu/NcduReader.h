#pragma once
// The reader of ncdu's JSON export (format version 1, any minor version): the document
// `[1, minor, {metadata}, [root info, entries...]]`, where a folder is an array of its own info
// object followed by its entries and a file is an info object.
//
// The tree is built through the report's builder, as a scan or a disk report load builds it:
// - The root info names the scanned folder (an absolute path): the report's FRootPath. Its
//   entries are the report's top-level nodes.
// - Names are taken byte for byte (escapes decoded, other bytes as they stand). A name that is
//   empty, ".", "..", or holds '/' or NUL fails the load.
// - "asize" is a file's size, "dsize" its size on disk (engine/ByteCount.h); a folder's own
//   sizes are not kept (folders have no size of their own in a report).
// - "mode" gives the attributes (engine: FileAttributes.h), "mtime" the last-write time; a
//   "notreg" entry without a mode is a system file. Other times stay unknown.
// - A file with an inode ("ino") and more than one name ("hlnkc", or "nlink" above 1) is
//   recorded as a name of the file (device, inode) (engine/HardLinks.h), the device being
//   "dev", else the holding folder's; such a file counts once.
// - "read_error" marks the entry Unreadable, "excluded" marks it with its reason (pattern,
//   otherfs, kernfs; any other reason as ExcludedOther) (engine/EntryMarks.h). An excluded
//   entry is a folder only when its mode says so, else a file of no size.
// - Unknown members and metadata are skipped, whatever they hold.
//
// Untrusted input: strings are bounded (kMaxNcduString), numbers must be whole and below 2^64
// where the format wants them, skipped values nest at most kMaxSkippedDepth, and the load fails
// as soon as its tree needs more memory than the limit (what the machine has available, by
// default), projected from the part read when the file's length is known. Nothing is recursive:
// folders of any depth are read on an explicit stack.
//
// Errors throw EJsonError (ncdu/JsonLexer.h, a EReportFormatError) naming the line and column,
// ECompressedInputError for damaged compressed data and EFileWriteError when the file cannot be
// read. Every failure leaves the report empty (its tree freed), FLoaded false.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/Folioscope.h"
#include "ncdu/JsonLexer.h"

namespace fscope {

inline constexpr size_t kMaxNcduString = 64 * 1024;
inline constexpr size_t kMaxSkippedDepth = 256;

struct TNcduLimits {
    uint64_t memoryBytes = 0;  // memory for the tree; 0: AvailableMemoryBytes() at the start
    // The bytes of the input consumed so far and its whole length, for projecting the memory
    // the load will need; null: no projection, only the tree built so far counts.
    std::function<std::pair<uint64_t, uint64_t>()> progress;
};

// Fills `report` (freed first) from the document the lexer reads. Returns false when FStop
// ended the load (the report then holds no nodes). Runs report.FMessagePump after every entry.
// FFileName is left empty: the report was not loaded from a disk report archive, and saving
// it must not replace the export.
bool LoadNcduExport(TFolioscope& report, TJsonLexer& lexer, TNcduLimits limits = {});

// The same for a file, plain or gzip or zstd compressed (told by its first bytes).
bool LoadNcduFile(TFolioscope& report, const std::string& path);

}  // namespace fscope
