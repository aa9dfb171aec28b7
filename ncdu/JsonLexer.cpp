/*
 * Tokenizes JSON read in pieces from a source into a 1 MiB buffer, which Refill overwrites
 * whenever it is drained while keeping document offsets for line and column reports. Next skips
 * blanks, notes where the token starts and dispatches on its first byte to String, Number or
 * Literal. Strings and numbers lying whole in the buffer are handed out as views of it; the others
 * are built in decoded_, where Escape, Hex4 and AppendCodePoint turn escapes into UTF-8. Errors
 * throw through Fail at the token's start, or through FailHere at the byte being read.
 */
#include "ncdu/JsonLexer.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/ByteWords.h"

namespace fscope {

namespace {
// A fast-path string or number must end inside one buffer load, else it is copied into decoded_.
constexpr size_t kBufferBytes = 1 << 20;
// The fast path of Number takes up to 64 digits; the slow path fails on the 65th character.
constexpr size_t kMaxNumberChars = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes that end the plain run of a string: '"', '\\' and the control characters. One
// table look-up per byte instead of three comparisons.
constexpr std::array<bool, 256> kStringStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c) stops[static_cast<size_t>(c)] = true;
    stops['"'] = stops['\\'] = true;
    return stops;
}();

// A byte as a message shows it: itself when printable, else its value.
std::string Shown(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) return std::string("'") + c + "'";
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[b >> 4] + kHex[b & 15];
}
}  // namespace

// Returns `end` when no stop byte is found.
const char* TJsonLexer::PlainRunEnd(const char* s, const char* end) {
    // Eight bytes at a time while none of them stops the run (names run long); the word
    // that holds a stop is looked at byte by byte.
    while (end - s >= 8) {
        const uint64_t x = WordAt(s);
        // A nonzero result means one of the eight bytes stops the run; the byte loop below then
        // finds which one.
        if ((BytesBelow(x, 0x20) | BytesEqual(x, '"') | BytesEqual(x, '\\')) != 0) break;
        s += 8;
    }
    while (s < end && !kStringStops[static_cast<unsigned char>(*s)]) ++s;
    return s;
}

TJsonLexer::TJsonLexer(TSource source, size_t maxString)
    : source_(std::move(source)), maxString_(maxString), buffer_(kBufferBytes) {
    // An empty buffer, so the first Next calls Refill.
    p_ = end_ = buffer_.data();
}

bool TJsonLexer::Refill() {
    // The old load's length is added before it is overwritten, so Offset stays relative to the
    // document: after one full load of 1048576 bytes, buffer_[0] is at offset 1048576.
    bufferOffset_ += static_cast<uint64_t>(end_ - buffer_.data());
    const size_t n = source_(buffer_.data(), buffer_.size());
    p_ = buffer_.data();
    end_ = p_ + n;
    // False only when the source returns 0.
    return n > 0;
}

void TJsonLexer::Fail(const std::string& what) const { FailAt(tokenLine_, tokenColumn_, what); }

void TJsonLexer::FailAt(uint64_t line, uint64_t column, const std::string& what) {
    throw EJsonError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                     what);
}

// For faults inside a token: the column points at the current byte, not at the token's start.
void TJsonLexer::FailHere(const std::string& what) {
    tokenLine_ = line_;
    tokenColumn_ = Offset() - lineStart_ + 1;
    Fail(what);
}

TJsonLexer::TToken TJsonLexer::Next() {
    for (;;) {
        if (p_ == end_ && !Refill()) {
            tokenLine_ = line_;
            tokenColumn_ = Offset() - lineStart_ + 1;
            return TToken::End;
        }
        const char c = *p_;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p_;
        } else if (c == '\n') {
            ++p_;
            ++line_;
            // Taken after the '\n' is passed, so the byte after it gets column 1.
            lineStart_ = Offset();
        } else {
            break;
        }
    }
    tokenLine_ = line_;
    // Columns count bytes: a token at offset 10 on a line starting at offset 7 is at column 4.
    tokenColumn_ = Offset() - lineStart_ + 1;
    const char c = *p_;
    switch (c) {
        case '[':
            ++p_;
            return TToken::BeginArray;
        case ']':
            ++p_;
            return TToken::EndArray;
        case '{':
            ++p_;
            return TToken::BeginObject;
        case '}':
            ++p_;
            return TToken::EndObject;
        case ':':
            ++p_;
            return TToken::Colon;
        case ',':
            ++p_;
            return TToken::Comma;
        case '"':
            ++p_;
            String();
            return TToken::String;
        case 't':
            Literal("true");
            return TToken::True;
        case 'f':
            Literal("false");
            return TToken::False;
        case 'n':
            Literal("null");
            return TToken::Null;
        default:
            if (c == '-' || IsDigit(c)) {
                Number();
                return TToken::Number;
            }
            // Fail never returns, so this case needs no return.
            Fail("unexpected " + Shown(c));
    }
}

void TJsonLexer::String() {
    // Most strings lie whole in the buffer without escapes: they are handed out in place.
    const char* s = PlainRunEnd(p_, end_);
    // A string running past the buffer, holding an escape or longer than the limit goes to the
    // slow path, which starts again at p_ and fails on length itself.
    if (s < end_ && *s == '"' && static_cast<size_t>(s - p_) <= maxString_) {
        text_ = std::string_view(p_, static_cast<size_t>(s - p_));
        p_ = s + 1;
        return;
    }
    decoded_.clear();
    for (;;) {
        s = PlainRunEnd(p_, end_);
        // Each piece is copied before a refill overwrites it.
        decoded_.append(p_, s);
        p_ = s;
        // Checked after every run, so a string of exactly maxString_ bytes passes.
        if (decoded_.size() > maxString_)
            Fail("a string longer than " + std::to_string(maxString_) + " bytes");
        if (p_ == end_) {
            if (!Refill()) FailHere("the document ends inside a string");
            continue;
        }
        const char c = *p_;
        if (c == '"') {
            ++p_;
            break;
        }
        if (c == '\\') {
            ++p_;
            Escape();
            continue;
        }
        // PlainRunEnd stops only at '"', '\\', a control byte or the buffer end, so here it is a
        // control byte.
        FailHere("a control character (" + Shown(c) + ") inside a string");
    }
    // Valid until decoded_ is next cleared.
    text_ = decoded_;
}

void TJsonLexer::Escape() {
    // The backslash may have been the last byte of a load.
    if (p_ == end_ && !Refill()) FailHere("the document ends inside a string");
    const char c = *p_++;
    switch (c) {
        case '"':
            decoded_.push_back('"');
            return;
        case '\\':
            decoded_.push_back('\\');
            return;
        case '/':
            decoded_.push_back('/');
            return;
        case 'b':
            decoded_.push_back('\b');
            return;
        case 'f':
            decoded_.push_back('\f');
            return;
        case 'n':
            decoded_.push_back('\n');
            return;
        case 'r':
            decoded_.push_back('\r');
            return;
        case 't':
            decoded_.push_back('\t');
            return;
        case 'u':
            break;
        default:
            // Stepped back so the message's column is the escape letter's.
            --p_;
            FailHere("an unknown escape \\" + std::string(1, c));
    }
    uint32_t code = Hex4();
    if (code >= 0xD800 && code < 0xDC00) {
        // A high surrogate joins the low one right behind it into one code point.
        if ((p_ < end_ || Refill()) && *p_ == '\\') {
            ++p_;
            if ((p_ < end_ || Refill()) && *p_ == 'u') {
                ++p_;
                const uint32_t low = Hex4();
                if (low >= 0xDC00 && low < 0xE000) {
                    AppendCodePoint(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                    return;
                }
                // The high surrogate is written alone, and the second escape's value falls through
                // to be written on its own.
                AppendCodePoint(code);
                code = low;
            } else {
                // A backslash not followed by 'u' is a different escape, decoded by the recursive
                // call.
                AppendCodePoint(code);
                Escape();  // the backslash began another escape
                return;
            }
        }
    }
    AppendCodePoint(code);
}

uint32_t TJsonLexer::Hex4() {
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        if (p_ == end_ && !Refill()) FailHere("the document ends inside a string");
        const char c = *p_;
        uint32_t digit;
        if (IsDigit(c))
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            FailHere("a \\u escape needs four hexadecimal digits, not " + Shown(c));
        // Example: "00e9" gives 0xE9.
        code = code * 16 + digit;
        ++p_;
    }
    return code;
}

// Example: 0xE9 gives 0xC3 0xA9; a lone surrogate such as 0xD800 gives 0xED 0xA0 0x80.
void TJsonLexer::AppendCodePoint(uint32_t code) {
    if (code < 0x80) {
        decoded_.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        decoded_.push_back(static_cast<char>(0xC0 | (code >> 6)));
        decoded_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        decoded_.push_back(static_cast<char>(0xE0 | (code >> 12)));
        decoded_.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        decoded_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        decoded_.push_back(static_cast<char>(0xF0 | (code >> 18)));
        decoded_.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        decoded_.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        decoded_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

void TJsonLexer::Number() {
    // Most numbers are whole, not negative, and lie in the buffer: handed out in place.
    const char* s = p_;
    while (s < end_ && IsDigit(*s)) ++s;
    // "123," is handed out in place; "0123", "-5", "1.5", a digit run ending the buffer or one of
    // over 64 digits take the slow path.
    if (s < end_ && s > p_ && *s != '.' && *s != 'e' && *s != 'E' && *s != '-' && *s != '+' &&
        (*p_ != '0' || s - p_ == 1) && static_cast<size_t>(s - p_) <= kMaxNumberChars) {
        text_ = std::string_view(p_, static_cast<size_t>(s - p_));
        p_ = s;
        return;
    }
    decoded_.clear();
    for (;;) {
        // The end of the document also ends a number.
        if (p_ == end_ && !Refill()) break;
        const char c = *p_;
        if (!IsDigit(c) && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') break;
        if (decoded_.size() == kMaxNumberChars)
            Fail("a number longer than " + std::to_string(kMaxNumberChars) + " characters");
        decoded_.push_back(c);
        ++p_;
    }
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const std::string& n = decoded_;
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < n.size() && IsDigit(n[i])) ++i;
        return i - from;
    };
    // Checked by hand against the grammar above: "-0.5e+3" passes; "01", "1.", "1e" fail; "1-2"
    // stops at '-' with i below the length and fails.
    if (i < n.size() && n[i] == '-') ++i;
    const size_t intStart = i;
    const size_t intDigits = digits();
    bool valid = intDigits > 0 && !(intDigits > 1 && n[intStart] == '0');
    if (valid && i < n.size() && n[i] == '.') {
        ++i;
        valid = digits() > 0;
    }
    if (valid && i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
        ++i;
        if (i < n.size() && (n[i] == '+' || n[i] == '-')) ++i;
        valid = digits() > 0;
    }
    if (!valid || i != n.size()) Fail("'" + n + "' is not a valid number");
    text_ = decoded_;
}

uint64_t TJsonLexer::Whole(std::string_view what) const {
    uint64_t value = 0;
    const char* end = text_.data() + text_.size();
    // from_chars into an unsigned type rejects a leading '-' and stops at '.' or 'e', so those
    // reach the second check.
    const auto r = std::from_chars(text_.data(), end, value);
    // Example: "18446744073709551616" is out of range.
    if (r.ec == std::errc::result_out_of_range)
        Fail(std::string(what) + " " + std::string(text_) + " is larger than 2^64 - 1");
    if (r.ec != std::errc() || r.ptr != end)
        Fail(std::string(what) + " must be a whole number, not " + std::string(text_));
    return value;
}

void TJsonLexer::Literal(std::string_view word) {
    for (const char expected : word) {
        if (p_ == end_ && !Refill()) Fail("the document ends inside '" + std::string(word) + "'");
        if (*p_ != expected)
            Fail("unexpected " + Shown(*p_) + " (was '" + std::string(word) + "' meant?)");
        ++p_;
    }
    // A literal runs up to a delimiter: "truex" is no literal.
    if ((p_ < end_ || Refill()) && (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_'))
        Fail("unexpected " + Shown(*p_) + " after '" + std::string(word) + "'");
}

}  // namespace fscope
