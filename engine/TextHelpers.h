#pragma once
// Text and file-name mask helpers shared by the engine, the settings and the dialogs.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fscope {

// A map keyed by strings that finds by std::string_view, without building a key string.
struct TStringViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using TStringMap = std::unordered_map<std::string, T, TStringViewHash, std::equal_to<>>;

// Splits `text` at every `separator`. A trailing separator adds no empty piece; two separators
// in a row add an empty piece (except for " ", whose blanks are absorbed). Blanks (bytes up to
// the space) are trimmed from the front of every remainder and from the last piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// Removes blanks (bytes <= ' ') from both ends.
std::string_view TrimBlanks(std::string_view text);

// ASCII-only upper-casing: names are bytes, so other bytes are left as they are.
std::string UpperAscii(std::string_view text);

// A name an entry of a folder may have, as a saved report or an export gives it: not empty, not
// "." or "..", and without '/' or a NUL byte.
bool IsValidEntryName(std::string_view name);

// The error a malformed mask raises: "'<mask>' is an invalid mask at (<pos>)".
class EMaskError : public std::runtime_error {
public:
    EMaskError(std::string_view mask, int position);
};

// A file-name mask compiled once and matched many times, character by character (UTF-8; a
// mask or name that is not valid UTF-8 is taken byte by byte, see Utf8.h).
// '*' any run, '?' one character, [set] with ranges a-z and a leading '!' for negation; every
// other character matches itself without regard to letter case (in any script). '.' is an
// ordinary character. In a set, a '-' after a range starts a range from that range's end
// ("[a-c-e]" holds a to e), and a '-' right before ']' is a '-'.
class TFileMask {
public:
    // Throws EMaskError for an unclosed set, a '-' with nothing before it, or more than 30 '*'.
    // Positions in the message count bytes from 1.
    explicit TFileMask(std::string_view mask);
    bool Matches(std::string_view name) const;
    // The same, told whether `name` is valid UTF-8 (IsValidUtf8), for a name tried on many masks.
    bool Matches(std::string_view name, bool nameIsUtf8) const;
    const std::string& Text() const { return text_; }

private:
    struct Token {
        enum class Kind : unsigned char { Literal, AnyOne, AnyRun, Set } kind;
        char32_t literal = 0;  // case-folded
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;  // as written, inclusive
    };
    bool TokenMatches(const Token& t, char32_t c) const;
    static bool InSet(const Token& t, char32_t c);

    std::string text_;
    std::vector<Token> tokens_;
};

// One-off match; throws EMaskError for a malformed mask.
bool NameMatchesMask(std::string_view name, std::string_view mask);

// A list of masks compiled once. A mask that does not compile is kept with its error, which
// Matches raises when it reaches that mask (the first file tested), as a scan expects.
class TMaskList {
public:
    TMaskList() = default;
    explicit TMaskList(const std::vector<std::string>& masks);
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }
    // True when `name` matches one of the masks, tried in list order.
    bool Matches(std::string_view name) const;
    // Same, but a malformed mask simply never matches (reports that must not abort).
    bool MatchesLenient(std::string_view name) const;
    // The same, told whether `name` is valid UTF-8 (a name tried on many lists).
    bool MatchesLenient(std::string_view name, bool nameIsUtf8) const;

private:
    struct Entry {
        std::string text;
        std::vector<TFileMask> mask;  // empty when the mask is malformed
    };
    std::vector<Entry> entries_;
};

}  // namespace fscope
