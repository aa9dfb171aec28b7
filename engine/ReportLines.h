#pragma once
// Item lines of a disk report document in the writer's own layout, read without the
// tokenizer: the reader takes them straight from its buffer, and a TLinePreparer reads them
// ahead on the thread that produces the document's bytes (the archive's inflating thread), so
// that the loading thread only builds the nodes.
//
// A line is recognised only when all of it has the writer's layout and every value in it
// converts exactly as the part-by-part reading converts it; it then has exactly the effect of
// its parts read one by one. Anything else is left to the part-by-part reading, which also
// reports the document's faults.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/HardLinks.h"
#include "platform/FileTime.h"

namespace fscope {

// Date texts to values as TextToDateTime converts them, remembering the last text and the
// days met lately: the dates of an item are mostly one text, and its three dates (access,
// change, creation) mostly fall on a few days that its neighbours share, which one remembered
// day would lose at every switch between them.
class TDateReader {
public:
    // False when `text` is not a valid date text.
    bool Read(std::string_view text, TDateTime& value);

private:
    static constexpr size_t kDateTimeBytes = 19, kDateBytes = 10;
    bool DayAndTime(std::string_view text, TDateTime& value);

    char lastText_[kDateTimeBytes] = {};
    size_t lastSize_ = SIZE_MAX;  // none yet; else kDateTimeBytes or kDateBytes
    TDateTime last_ = 0;
    // Days by a hash of their text; a day met later takes its slot.
    struct TDay {
        char text[kDateBytes] = {};
        bool valid = false;
        TDateTime value = 0;
    };
    static constexpr unsigned kDayBits = 4;
    TDay days_[1u << kDayBits];
};

// A whole number of up to 15 digits (exact in a double, the value the general parse gives);
// -1 for any other text.
double WholeNumber(std::string_view text);

// One line of the writer's layout: a file, a folder's head, or a folder's end.
struct TFixedLine {
    enum TKind : uint8_t { File, Folder, FolderEnd };
    TKind kind = File;
    uint8_t parts = 0;    // document parts the line holds (the reader counts them)
    bool link = false;    // a file line naming its file's device and inode
    uint32_t length = 0;  // bytes from its '<' to the next line, blanks after it included
    uint16_t nameAt = 0, nameSize = 0, typeAt = 0, typeSize = 0;  // from its '<'
    uint32_t attr = 0;
    TDateTime accessed = 0, modified = 0, created = 0;
    double size = 0, alloc = 0;  // a folder's alloc: its own blocks
    TFileId id{};
    uint64_t offset = 0;  // prepared lines: the '<' in the document

    std::string_view Name(const char* line) const { return {line + nameAt, nameSize}; }
    std::string_view Type(const char* line) const { return {line + typeAt, typeSize}; }
};

// The longest line read this way.
inline constexpr size_t kLongestFixedLine = 4096;

// Reads the line that starts at `line` (a '<'), of the bytes before `end`; false when it is not
// a line of the writer's layout (or does not end before `end`).
bool ReadFixedLine(const char* line, const char* end, TDateReader& dates, TFixedLine& out);

// The writer's blanks between lines (space, tab, CR, LF).
const char* SkipBlanks(const char* p, const char* end);

// Lines read ahead on the producing thread, handed to the loading thread by their place in
// the document. Both sides may run on one thread too (tests).
class TLinePreparer {
public:
    TLinePreparer();
    ~TLinePreparer();
    TLinePreparer(const TLinePreparer&) = delete;
    TLinePreparer& operator=(const TLinePreparer&) = delete;

    // Producing side: the document's next piece, which starts at `offset`. Lines cut by the
    // piece's ends are not prepared (the reader reads them itself).
    void Prepare(std::string_view piece, uint64_t offset);
    // Loading side, with offsets that never decrease: the line prepared at `offset`, or null.
    // The pointer is valid until the next call.
    const TFixedLine* At(uint64_t offset);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace fscope
