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
TUtf8Char Utf8CharAt(std::string_view text, size_t pos, bool utf8);

// Letter case without regard to the script: the case-folded, upper- and lower-case forms of a
// character (the character itself when it has none).
char32_t FoldCase(char32_t c);
char32_t UpperCase(char32_t c);
char32_t LowerCase(char32_t c);

// The text with every character case-folded, as UTF-8 (ASCII letters only for invalid UTF-8):
// equal results mean equal texts in any letter case.
std::string FoldCaseText(std::string_view text);

// The byte length of the last character of `text` (0 for an empty text; 1 for a stray byte).
size_t LastCharLength(std::string_view text);

// Appends the UTF-8 form of `c` to `out`.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace fscope
