#pragma once
// The XML disk report writer: a read-only walk over a finished report that emits the document
// line by line (CR LF) in pieces, so the whole document is never held in memory.
//
// Every attribute value and the Drive content are escaped: & " < > as entity references and
// control characters as numeric references, so every name and root path reads back byte for
// byte; in the Drive content the spaces that the reader's white-space normalisation would
// trim or collapse are written as &#32;. Whole byte counts are written as exact integers.
// What only some entries have is written on those alone, as attributes or elements that readers
// which do not know them skip: a folder's own blocks (Alloc), a marked entry's mark (Mark, by
// EntryMarkName), a hard-linked file's identity (HardLink). A report without them gives the
// document it gave before they existed.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Folioscope.h"

namespace fscope {

// Receives the document in pieces of a few MB at most, in order.
using TXmlSink = std::function<void(std::string_view bytes)>;

// Writes the document of `report`. Does not change the report; safe to run on another thread
// while nobody changes the report. Exceptions of the sink pass through. A file whose size or
// size on disk is no byte count a report may hold (engine/ByteCount.h), so that the reader
// would refuse the document, fails the save with EFileWriteError.
// `threads` 0 or 1: on the calling thread, which writes the document faster than it could be
// cut into parts (the cut is a pass over every node). Above one, the document is written in
// independent parts of about `unitEntries` entries on that many threads and handed to the
// sink in order, the same bytes as on one thread.
void SaveToXml(const TFolioscope& report, const TXmlSink& sink, unsigned threads = 0,
               size_t unitEntries = 8192);

// Writes the document to `fileName` through a temporary file renamed into place.
// Throws EFileWriteError.
void SaveToXml(const TFolioscope& report, const std::string& fileName);

// The escaped forms, exposed for tests.
std::string EscapeAttribute(std::string_view text);
std::string EscapeContent(std::string_view text);
// A byte count as the document writes it: exact digits for whole numbers within (-2^63, 2^64),
// else the shortest text that reads back to the same double.
std::string SizeText(double value);

}  // namespace fscope
