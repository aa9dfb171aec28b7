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
// size in the type totals as in the file; a second Drive (two roots) fails the load. A load
// whose tree would need more memory than the limit (by default what the machine has available
// when it starts) fails as soon as that shows, projected from the part of the document read when
// its length is known.
//
// Errors: LoadFromXml throws EReportFormatError for a value that does not convert or a
// forbidden name, a load beyond the memory limit, EXmlError when the document cannot be tokenized,
// and lets the source's own exceptions (EZipError, EFileWriteError) through. Every exception leaves
// the report empty (its tree freed) with FLoaded false. All of them derive from std::runtime_error,
// whose what() is the text to show the user.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/Folioscope.h"
#include "platform/XmlTokenizer.h"

namespace fscope {

class TLinePreparer;

class EReportFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a load may use.
struct TLoadLimits {
    uint64_t memoryBytes = 0;    // memory for the tree; 0: AvailableMemoryBytes() at the start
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
