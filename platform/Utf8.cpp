/*
 * Validates and decodes UTF-8 under strict well-formedness: overlong forms, surrogates and code
 * points past U+10FFFF are rejected. Decoding maps any byte that starts no well-formed sequence to
 * one code point in U+DC80..U+DCFF, so every byte string decodes. Case mapping goes through QChar.
 * FoldCaseText lowers ASCII in place and decodes only valid text that has other bytes.
 * LastCharLength finds the length of the final character by looking back from the end.
 */
#include "platform/Utf8.h"

#include <QChar>
#include <cstdint>
#include <cstring>

namespace fscope {

namespace {
// An invalid lead byte 0xC3 becomes 0xDC00 + 0xC3, which is U+DCC3.
constexpr char32_t kStrayByteBase = 0xDC00;  // U+DC80..U+DCFF stand for bytes 0x80..0xFF

// The length of the well-formed sequence starting at text[pos]; 0 when there is none.
size_t SequenceLength(std::string_view text, size_t pos) {
    // Reads are relative to pos; callers keep pos inside the text, and the length check further
    // down guards the bytes after it.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 could only start overlong two-byte forms. They, 0xF5..0xFF and bare
    // continuation bytes all reach the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    // The second byte's range depends on the lead: E0 80 80 fails because E0 needs at least A0.
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // Names are mostly ASCII: eight bytes at a time while no high bit is set.
        uint64_t word;
        // memcpy avoids an unaligned read; a word with no high bit set is eight ASCII bytes.
        if (pos + 8 <= text.size() &&
            (std::memcpy(&word, text.data() + pos, 8), (word & 0x8080808080808080ULL) == 0)) {
            pos += 8;
            continue;
        }
        // Near the end, or once a word has a high bit, bytes are checked one by one.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = SequenceLength(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

TUtf8Char Utf8CharAtSlow(std::string_view text, size_t pos, bool utf8) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1};
    // With utf8 false, every high byte is taken as a lone byte.
    if (!utf8) return {kStrayByteBase + lead, 1};
    const size_t length = SequenceLength(text, pos);
    if (length == 0) return {kStrayByteBase + lead, 1};
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives (3 << 6) | 0x29, which is U+00E9.
    char32_t code = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return {code, length};
}

char32_t FoldCaseSlow(char32_t c) { return QChar::toCaseFolded(c); }

char32_t UpperCaseSlow(char32_t c) { return QChar::toUpper(c); }

char32_t LowerCaseSlow(char32_t c) { return QChar::toLower(c); }

// Uses the shortest form for the value given: U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string FoldCaseText(std::string_view text) {
    std::string out(text);
    bool ascii = true;
    // ASCII letters are lowered in place first; if every byte is ASCII, that is already the
    // result.
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        ascii &= u < 0x80;
        if (u >= 'A' && u <= 'Z') c = static_cast<char>(u + 32);
    }
    // Text that is not valid UTF-8 gets only the ASCII lowering; its other bytes stay as they are.
    if (ascii || !IsValidUtf8(text)) return out;
    out.clear();
    for (size_t pos = 0; pos < text.size();) {
        const TUtf8Char ch = Utf8CharAt(text, pos, true);
        AppendUtf8(out, FoldCase(ch.code));
        pos += ch.length;
    }
    return out;
}

size_t LastCharLength(std::string_view text) {
    if (text.empty()) return 0;
    // Tries sequences of 2 to 4 bytes that end exactly at the end. For text ending in C3 A9, the
    // 2-byte try at C3 succeeds.
    for (size_t length = 2; length <= 4 && length <= text.size(); ++length) {
        const size_t pos = text.size() - length;
        if (SequenceLength(text, pos) == length) return length;
        // A byte that is not a continuation cannot sit inside a longer sequence ending here, so
        // the search stops and the last byte stands alone.
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) break;  // no longer one
    }
    return 1;
}

}  // namespace fscope
