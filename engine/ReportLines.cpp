#include "engine/ReportLines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/DateTimeText.h"

namespace fscope {

namespace {

static_assert(std::endian::native == std::endian::little, "words are read low byte first");

uint64_t Word(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

// Whether 10 or 19 bytes are equal, compared in words (the last one overlapping).
bool SameText(const char* a, const char* b, size_t size) {
    if (size == 10) return Word(a) == Word(b) && Word(a + 2) == Word(b + 2);
    return Word(a) == Word(b) && Word(a + 8) == Word(b + 8) && Word(a + 11) == Word(b + 11);
}

}  // namespace

bool TDateReader::Read(std::string_view text, TDateTime& value) {
    if (text.size() == lastSize_ && SameText(text.data(), lastText_, text.size())) {
        value = last_;
        return true;
    }
    if (!DayAndTime(text, value)) return false;
    // Texts of a valid date have one of the two fixed lengths: copied inline.
    if (text.size() == kDateTimeBytes)
        std::memcpy(lastText_, text.data(), kDateTimeBytes);
    else
        std::memcpy(lastText_, text.data(), kDateBytes);
    lastSize_ = text.size();
    last_ = value;
    return true;
}

// TextToDateTime with the days met lately kept: the time adds to the day exactly as the
// general conversion adds it.
bool TDateReader::DayAndTime(std::string_view text, TDateTime& value) {
    // A date text has one of the two fixed lengths (the digits are read by count).
    if (text.size() != kDateTimeBytes && text.size() != kDateBytes) return false;
    const uint64_t hash = (Word(text.data()) ^ Word(text.data() + 2) * 31) * 0x9E3779B97F4A7C15ull;
    TDay& day = days_[hash >> (64 - kDayBits)];
    if (!day.valid || !SameText(text.data(), day.text, kDateBytes)) {
        const std::optional<TDateTime> parsed = TextToDateTime(text.substr(0, kDateBytes));
        if (!parsed) return false;
        std::memcpy(day.text, text.data(), kDateBytes);
        day.value = *parsed;
        day.valid = true;
    }
    if (text.size() == kDateBytes) {
        value = day.value;
        return true;
    }
    const auto twoDigits = [&](size_t i) {
        const unsigned high = static_cast<unsigned char>(text[i]) - '0';
        const unsigned low = static_cast<unsigned char>(text[i + 1]) - '0';
        return high <= 9 && low <= 9 ? static_cast<int>(high * 10 + low) : 99;
    };
    const int hour = twoDigits(11), minute = twoDigits(14), second = twoDigits(17);
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':' || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    value = day.value + (hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

double WholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 15) return -1;
    uint64_t whole = 0;
    for (char c : text) {
        const unsigned digit = static_cast<unsigned char>(c) - '0';
        if (digit > 9) return -1;
        whole = whole * 10 + digit;
    }
    return static_cast<double>(whole);
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    return p;
}

namespace {

// Bytes a value taken as it stands must not hold: those the tokenizer decodes or replaces,
// and in names those that make a name invalid. The quote ends a value.
enum : uint8_t { kDecoded = 1, kNotInName = 2, kQuote = 4 };
constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned char c : {'&', '\t', '\r', '\n'}) t[c] |= kDecoded;
    for (unsigned char c : {'/', '\0'}) t[c] |= kNotInName;
    t['"'] |= kQuote;
    return t;
}();

// A position in a line and the end of the bytes in view.
struct TCursor {
    const char* p;
    const char* end;

    // The literal `text`; from eight bytes on compared a word at a time (the last word
    // overlapping), which no library call beats for these lengths.
    template <size_t N>
    bool Lit(const char (&text)[N]) {
        constexpr size_t n = N - 1;
        if (static_cast<size_t>(end - p) < n) return false;
        if constexpr (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8)
                if (Word(p + i) != Word(text + i)) return false;
            if (Word(p + n - 8) != Word(text + n - 8)) return false;
        } else if (std::memcmp(p, text, n) != 0) {
            return false;
        }
        p += n;
        return true;
    }

    // The text up to the next '"', which is passed.
    bool Quoted(std::string_view& out) {
        const void* q = std::memchr(p, '"', static_cast<size_t>(end - p));
        if (!q) return false;
        out = std::string_view(p, static_cast<size_t>(static_cast<const char*>(q) - p));
        p = static_cast<const char*>(q) + 1;
        return true;
    }
    // Like Quoted, for a value without bytes of `forbidden` classes: one pass finds the quote
    // and checks the bytes. Every byte with a class is below '0', so eight bytes at a time are
    // passed over until one below '0' (the lowest flagged byte of the word is exact).
    bool PlainQuoted(std::string_view& out, uint8_t forbidden) {
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
        const char* q = p;
        uint8_t any = 0;
        for (;; ++q) {
            if (end - q >= 8) {
                const uint64_t x = Word(q);
                const uint64_t below = (x - kOnes * '0') & ~x & kHigh;
                if (!below) {
                    q += 7;
                    continue;
                }
                q += __builtin_ctzll(below) / 8;
            } else if (q == end) {
                return false;
            }
            const uint8_t classes = kByteClasses[static_cast<unsigned char>(*q)];
            if (classes & kQuote) break;
            any |= classes;
        }
        if (any & forbidden) return false;
        out = std::string_view(p, static_cast<size_t>(q - p));
        p = q + 1;
        return true;
    }
    // 1 to `maxDigits` decimal digits.
    bool Digits(size_t maxDigits, uint64_t& value) {
        const char* start = p;
        value = 0;
        while (p < end && static_cast<unsigned char>(*p - '0') <= 9 &&
               static_cast<size_t>(p - start) < maxDigits)
            value = value * 10 + static_cast<unsigned>(*p++ - '0');
        return p > start;
    }
    // `D"/>` with D a valid date text. Valid texts have one of two lengths and hold no quote,
    // so the quote is looked for at those two places only: any other text is not valid.
    bool Date(TDateReader& dates, TDateTime& value) {
        size_t size;
        if (end - p > 19 && p[19] == '"')
            size = 19;
        else if (end - p > 10 && p[10] == '"')
            size = 10;
        else
            return false;
        if (!dates.Read(std::string_view(p, size), value)) return false;
        p += size + 1;
        return Lit("/>");
    }
    // `S"` with S a whole byte count of up to 15 digits (see WholeNumber).
    bool Size(double& value) {
        uint64_t whole;
        if (!Digits(15, whole) || p == end || *p != '"') return false;
        ++p;
        value = static_cast<double>(whole);
        return true;
    }
    // `O"` with O any text, mostly empty.
    bool Skipped() {
        if (p < end && *p == '"') {
            ++p;
            return true;
        }
        std::string_view ignored;
        return Quoted(ignored);
    }
};

// ` Name="N" Type="T"` after the tag name. Names the general path rejects (empty, ".", "..",
// with '/' or NUL) are left to it.
bool Head(TCursor& c, const char* line, TFixedLine& out) {
    std::string_view name, type;
    if (!c.Lit(" Name=\"") || !c.PlainQuoted(name, kDecoded | kNotInName) || name.empty() ||
        name == "." || name == ".." || !c.Lit(" Type=\"") || !c.PlainQuoted(type, kDecoded))
        return false;
    out.nameAt = static_cast<uint16_t>(name.data() - line);
    out.nameSize = static_cast<uint16_t>(name.size());
    out.typeAt = static_cast<uint16_t>(type.data() - line);
    out.typeSize = static_cast<uint16_t>(type.size());
    return true;
}

// `<Attr>A</Attr><LAD Low="D"/><LMD Low="D"/><CreaD Low="D"/>`
bool Details(TCursor& c, TDateReader& dates, TFixedLine& out) {
    uint64_t attr;
    if (!c.Lit("<Attr>") || !c.Digits(10, attr) || attr > UINT32_MAX || !c.Lit("</Attr>"))
        return false;
    out.attr = static_cast<uint32_t>(attr);
    return c.Lit("<LAD Low=\"") && c.Date(dates, out.accessed) && c.Lit("<LMD Low=\"") &&
           c.Date(dates, out.modified) && c.Lit("<CreaD Low=\"") && c.Date(dates, out.created);
}

// `<Size File="S" Alloc="S"/><Owner Name="O" Domain="O"/>`, then an optional
// `<HardLink Device="N" Inode="N"/>`.
bool FileTail(TCursor& c, TFixedLine& out) {
    if (!c.Lit("<Size File=\"") || !c.Size(out.size) || !c.Lit(" Alloc=\"") || !c.Size(out.alloc) ||
        !c.Lit("/><Owner Name=\"") || !c.Skipped() || !c.Lit(" Domain=\"") || !c.Skipped() ||
        !c.Lit("/>"))
        return false;
    if (!c.Lit("<HardLink Device=\"")) return true;
    out.link = true;
    // Up to 19 digits always fit 64 bits.
    return c.Digits(19, out.id.device) && c.Lit("\" Inode=\"") && c.Digits(19, out.id.inode) &&
           c.Lit("\"/>");
}

}  // namespace

bool ReadFixedLine(const char* line, const char* end, TDateReader& dates, TFixedLine& out) {
    TCursor c{line, std::min(end, line + kLongestFixedLine)};
    out = TFixedLine{};
    if (c.Lit("<File")) {
        if (!Head(c, line, out) || !(c.Lit("/>") || c.Lit(">")) || !Details(c, dates, out) ||
            !FileTail(c, out))
            return false;
        out.kind = TFixedLine::File;
        out.parts = out.link ? 10 : 9;
    } else if (c.Lit("<Folder")) {
        // The folder's own blocks, where it has any: ` Alloc="S"`.
        if (!Head(c, line, out) ||
            !(c.Lit(">") || (c.Lit(" Alloc=\"") && c.Size(out.alloc) && c.Lit(">"))) ||
            !Details(c, dates, out))
            return false;
        out.kind = TFixedLine::Folder;
        out.parts = 7;
    } else if (c.Lit("</Folder>")) {
        out.kind = TFixedLine::FolderEnd;
        out.parts = 1;
    } else {
        return false;
    }
    // Only a line whose end is in view is known whole (an element might follow).
    c.p = SkipBlanks(c.p, c.end);
    if (c.p == c.end) return false;
    out.length = static_cast<uint32_t>(c.p - line);
    return true;
}

namespace {
constexpr size_t kShareOf = 4;
}  // namespace

struct TLinePreparer::TState {
    struct TBatch {
        uint64_t end = 0;  // the document offset after the piece
        std::vector<TFixedLine> lines;
    };
    // Batches waiting beyond this are dropped (their lines are then read on the loading side):
    // a loading side that stops taking them never makes the producer hold more.
    static constexpr size_t kMaxWaiting = 16;

    std::mutex mutex;
    std::deque<TBatch> waiting;
    std::vector<std::vector<TFixedLine>> spares;
    TDateReader dates;  // producing side
    TBatch current;     // loading side
    size_t index = 0;
};

TLinePreparer::TLinePreparer() : state_(std::make_unique<TState>()) {}
TLinePreparer::~TLinePreparer() = default;

void TLinePreparer::Prepare(std::string_view piece, uint64_t offset) {
    TState& s = *state_;
    std::vector<TFixedLine> lines;
    size_t share;  // lines of every kShareOf read here
    {
        std::lock_guard lock(s.mutex);
        if (s.waiting.size() >= TState::kMaxWaiting) return;
        // The loading side reads itself the lines not prepared. The fewer pieces it has still
        // to reach, the sooner it would wait for this thread: the reading is shared between
        // the two by how far behind the loading side is.
        share = std::min(s.waiting.size() + 1, kShareOf);
        if (!s.spares.empty()) {
            lines = std::move(s.spares.back());
            s.spares.pop_back();
        }
    }
    lines.clear();
    const char* begin = piece.data();
    const char* end = begin + piece.size();
    // The piece may start inside a line: lines are sought from its first line break on.
    const void* at = std::memchr(begin, '\n', piece.size());
    const char* p = at ? SkipBlanks(static_cast<const char*>(at), end) : end;
    TFixedLine line;
    for (size_t n = 0; p < end; ++n) {
        if (n % kShareOf < share && *p == '<' && ReadFixedLine(p, end, s.dates, line)) {
            line.offset = offset + static_cast<uint64_t>(p - begin);
            lines.push_back(line);
            p += line.length;
            continue;
        }
        at = std::memchr(p, '\n', static_cast<size_t>(end - p));
        if (!at) break;
        p = SkipBlanks(static_cast<const char*>(at), end);
    }
    std::lock_guard lock(s.mutex);
    s.waiting.push_back({offset + piece.size(), std::move(lines)});
}

const TFixedLine* TLinePreparer::At(uint64_t offset) {
    TState& s = *state_;
    while (offset >= s.current.end) {
        std::lock_guard lock(s.mutex);
        if (s.waiting.empty()) return nullptr;
        s.spares.push_back(std::move(s.current.lines));
        s.current = std::move(s.waiting.front());
        s.waiting.pop_front();
        s.index = 0;
    }
    const std::vector<TFixedLine>& lines = s.current.lines;
    while (s.index < lines.size() && lines[s.index].offset < offset) ++s.index;
    return s.index < lines.size() && lines[s.index].offset == offset ? &lines[s.index] : nullptr;
}

}  // namespace fscope
