#pragma once
// UTF-8 characters of names and texts. Names are bytes as the file system gave them; a text that
// is not valid UTF-8 is taken byte by byte, each byte of 0x80 and above standing for a character
// of its own that no valid text contains (U+DC80..U+DCFF), so such bytes never match letters.

#include <cstddef>
#include <string>
#include <string_view>

namespace fscope {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The character at byte `pos` of `text` and its length in bytes. With `utf8` false (a text that
// is not valid UTF-8) every byte is one character, as described above.
struct TUtf8Char {
    char32_t code;
    size_t length;
};
// (ASCII inline: masks and names are matched character by character in the reports' loops.)
TUtf8Char Utf8CharAtSlow(std::string_view text, size_t pos, bool utf8);
inline TUtf8Char Utf8CharAt(std::string_view text, size_t pos, bool utf8) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    return lead < 0x80 ? TUtf8Char{lead, 1} : Utf8CharAtSlow(text, pos, utf8);
}

// Letter case without regard to the script: the case-folded, upper- and lower-case forms of a
// character (the character itself when it has none).
char32_t FoldCaseSlow(char32_t c);
char32_t UpperCaseSlow(char32_t c);
char32_t LowerCaseSlow(char32_t c);
inline char32_t FoldCase(char32_t c) {
    if (c >= 0x80) return FoldCaseSlow(c);
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}
inline char32_t UpperCase(char32_t c) {
    if (c >= 0x80) return UpperCaseSlow(c);
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}
inline char32_t LowerCase(char32_t c) { return c < 0x80 ? FoldCase(c) : LowerCaseSlow(c); }

// The text with every character case-folded, as UTF-8 (ASCII letters only for invalid UTF-8):
// equal results mean equal texts in any letter case.
std::string FoldCaseText(std::string_view text);

// The byte length of the last character of `text` (0 for an empty text; 1 for a stray byte).
size_t LastCharLength(std::string_view text);

// Appends the UTF-8 form of `c` to `out`.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace fscope
