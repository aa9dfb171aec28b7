#pragma once
// The XML disk report reader: consumes the document as a flat stream of parts (no document
// tree, no nesting check) and fills an empty report through the same builder the scan uses.
// Detail elements apply to the item read last (Size only to a file: folder totals are not
// stored; details before any item are ignored); one level per Folder element is kept on an
// explicit stack, so documents of any depth are read without recursion.
//
// A Folder element always makes a folder and a File element never does, whatever their Type
// text says. A name that is empty, ".", "..", or contains '/' or NUL fails the load, and so
// does a Drive that is not an absolute path, a document without a Drive, and one that ends
// before its last Folder or Root is closed.
//
// Sizes go up to 2^64 - 1 bytes (engine/ByteCount.h); a repeated Size of a file replaces its
// size in the type totals as in the file; a second Drive (two roots) fails the load; so does a
// Type text longer than kMaxTypeNameBytes (the type names this program writes have at most 79).
// A File's or Folder's Mark attribute marks its entry (engine/EntryMarks.h: EntryMarkOfName).
//
// Memory: a load charges a memory budget with what it holds (the tree, the type entries, the
// type names it adds to the shared table, the hard-link record, the marks) and fails as soon as
// that would pass the budget, projected from the part of the document read when its length is
// known. By default the budget is the process's room when the load starts (MemoryRoom); loads that
// run at once may share one. A complete load leaves what its report holds charged, so later loads
// on the same budget count it too; a failed or stopped one gives its charge back.
//
// Errors: LoadFromXml throws EReportFormatError for a value that does not convert or a
// forbidden name, ELoadMemoryError for a load beyond the memory budget (or one the system
// refuses memory), EXmlError when the document cannot be tokenized,
// and lets the source's own exceptions (EZipError, EFileWriteError) through. Every exception leaves
// the report empty (its tree freed) with FLoaded false. All of them derive from std::runtime_error,
// whose what() is the text to show the user.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/Folioscope.h"
#include "platform/MemoryBudget.h"
#include "platform/XmlTokenizer.h"

namespace fscope {

class TLinePreparer;

class EReportFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A load that needs more memory than its budget allows; what() names the budget's bound.
class ELoadMemoryError : public EReportFormatError {
public:
    using EReportFormatError::EReportFormatError;
};

// The longest Type text a report may hold.
inline constexpr size_t kMaxTypeNameBytes = 255;

// What a load may use.
struct TLoadLimits {
    // The budget the load charges (shared with other loads; must outlive the load); null: a
    // budget of its own, of memoryBytes, or (0) of MemoryRoom() at the start.
    TMemoryBudget* budget = nullptr;
    uint64_t memoryBytes = 0;
    uint64_t documentBytes = 0;  // the document's length when known (0: not known)
    // Every line read part by part, none straight from the buffer in the writer's layout: the
    // same report, more slowly (the reference the quicker reading is tested against).
    bool partByPart = false;
};

// Fills `report` (whose tree is freed first) from the document `tokenizer` yields.
// Returns true when the document was read to its end, false when FStop ended the load (the
// report then holds no nodes). Runs report.FMessagePump after every part.
// With `prepared`, lines in the writer's layout are taken as read ahead by it, as the source
// produced the document's bytes (see engine/ReportLines.h).
bool LoadFromXml(TFolioscope& report, TXmlTokenizer& tokenizer, TLoadLimits limits = {},
                 TLinePreparer* prepared = nullptr);

// The same for a document file. Throws EFileWriteError when the file cannot be read.
bool LoadFromXml(TFolioscope& report, const std::string& fileName);

}  // namespace fscope
