#pragma once
// A streaming JSON tokenizer for documents of any length, read piece by piece from a source.
// Strings are decoded to bytes: escapes (\uXXXX with surrogate pairs to UTF-8, a lone
// surrogate to its three-byte form) are decoded, and every other byte is kept as it stands,
// so strings that carry raw bytes of no valid UTF-8 (file names) come through unchanged.
// Whitespace, structure and literals follow JSON; a string may not hold a raw control
// character, a number may not be longer than 64 characters, nor a string than the limit given.
//
// Errors throw EJsonError naming the line and column (both from 1, the column in bytes) of the
// token that broke the rule; the source's own exceptions pass through.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ReportXmlReader.h"

namespace fscope {

class EJsonError : public EReportFormatError {
public:
    using EReportFormatError::EReportFormatError;
};

class TJsonLexer {
public:
    // Fills the buffer with up to `size` bytes; 0 at the end of the document.
    using TSource = std::function<size_t(char* buffer, size_t size)>;
    enum class TToken : uint8_t {
        BeginArray,
        EndArray,
        BeginObject,
        EndObject,
        Colon,
        Comma,
        String,
        Number,
        True,
        False,
        Null,
        End,  // the document ended (whitespace only after the last token)
    };

    TJsonLexer(TSource source, size_t maxString);
    TJsonLexer(const TJsonLexer&) = delete;
    TJsonLexer& operator=(const TJsonLexer&) = delete;

    TToken Next();
    // The bytes of the String, or the text of the Number, returned last; valid until Next.
    std::string_view Text() const { return text_; }
    // The Number returned last as a whole number; fails (naming `what`) for a sign, a fraction,
    // an exponent or a value above 2^64 - 1.
    uint64_t Whole(std::string_view what) const;

    // The bytes after the token returned last that the buffer holds already (none are read for
    // it): a caller may read a run of tokens there itself and Skip them.
    std::string_view Ahead() const { return {p_, static_cast<size_t>(end_ - p_)}; }
    // Consumes the first `bytes` of Ahead, which must hold no line break.
    void Skip(size_t bytes) { p_ += bytes; }
    // Where the run of bytes that stand for themselves in a string, from `s`, ends: at its
    // closing '"', a '\\', a control character (not allowed raw), or `end`.
    static const char* PlainRunEnd(const char* s, const char* end);
    // Consumes `text` (structural characters and blanks, ending in a token) when the bytes
    // ahead begin with it, as Next would return its tokens one by one; false, with nothing
    // consumed, when they do not (or the buffer does not hold them yet).
    template <size_t N>
    bool TakeAhead(const char (&text)[N]) {
        constexpr size_t size = N - 1;  // a literal's bytes
        if (static_cast<size_t>(end_ - p_) < size || std::memcmp(p_, text, size) != 0) return false;
        for (size_t i = 0; i + 1 < size; ++i)
            if (text[i] == '\n') {
                ++line_;
                lineStart_ = Offset() + i + 1;
            }
        p_ += size - 1;
        tokenLine_ = line_;
        tokenColumn_ = Offset() - lineStart_ + 1;
        ++p_;
        return true;
    }
    // The longest string the lexer takes.
    size_t MaxString() const { return maxString_; }

    // Where the token returned last begins.
    uint64_t Line() const { return tokenLine_; }
    uint64_t Column() const { return tokenColumn_; }
    // Bytes of the document consumed so far.
    uint64_t Offset() const { return bufferOffset_ + static_cast<uint64_t>(p_ - buffer_.data()); }
    // Throws EJsonError: "line L, column C: `what`", at the token returned last.
    [[noreturn]] void Fail(const std::string& what) const;
    // The same at a place noted earlier (from Line and Column).
    [[noreturn]] static void FailAt(uint64_t line, uint64_t column, const std::string& what);

private:
    bool Refill();
    void String();
    void Escape();
    void Number();
    void Literal(std::string_view word);
    [[noreturn]] void FailHere(const std::string& what);
    void AppendCodePoint(uint32_t code);
    uint32_t Hex4();

    TSource source_;
    size_t maxString_;
    std::vector<char> buffer_;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    uint64_t bufferOffset_ = 0;  // document offset of buffer_[0]
    uint64_t line_ = 1;
    uint64_t lineStart_ = 0;  // document offset of the current line's first byte
    uint64_t tokenLine_ = 1, tokenColumn_ = 1;
    std::string_view text_;  // the token's bytes: in the buffer, or in decoded_
    std::string decoded_;
};

}  // namespace fscope
