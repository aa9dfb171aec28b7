/*
 * Trims, upper-cases and splits text, checks entry names, and compiles file-name masks into tokens
 * that one backtracking matcher walks. The TFileMask constructor decides once whether the mask is
 * UTF-8 and turns it into case-folded literals, one-character wildcards, merged star runs and
 * character sets. TMaskList keeps each mask's text beside a compiled mask or an empty slot. A
 * malformed mask then either raises its error when reached or is skipped by the lenient calls.
 */
#include "engine/TextHelpers.h"

#include <cstdio>

#include "platform/ByteWords.h"
#include "platform/Utf8.h"

namespace fscope {

namespace {
inline unsigned char UpAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(UpAscii(static_cast<unsigned char>(c)));
    return out;
}

// With "," the text "a, b,,c" gives "a", "b", "" and "c". A piece is trimmed only where it starts
// a remainder, so the first keeps its leading blanks and "a ,b" keeps "a ".
std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // With no separator the whole text, trimmed, is one piece; a text of blanks alone gives one
    // empty piece.
    if (separator.empty()) {
        if (!text.empty()) pieces.emplace_back(TrimBlanks(text));
        return pieces;
    }
    for (;;) {
        size_t at = text.find(separator);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(0, at));
        text = TrimBlanks(text.substr(at + separator.size()));
    }
    if (!text.empty()) pieces.emplace_back(TrimBlanks(text));
    return pieces;
}

EMaskError::EMaskError(std::string_view mask, int position)
    : std::runtime_error("'" + std::string(mask) + "' is an invalid mask at (" +
                         std::to_string(position) + ")") {}

TFileMask::TFileMask(std::string_view mask) : text_(mask) {
    // Validity is decided once for the whole mask, and each Utf8CharAt read uses that setting.
    const bool utf8 = IsValidUtf8(mask);
    const auto at = [&](size_t pos) { return Utf8CharAt(mask, pos, utf8); };
    const auto error = [&](size_t pos) { return EMaskError(mask, static_cast<int>(pos)); };
    // Every '*' counts, even one merged into a run, so the 31st star throws with its 1-based byte
    // position.
    int stars = 0;
    size_t i = 0;
    while (i < mask.size()) {
        const TUtf8Char c = at(i);
        Token t{};
        if (c.code == '*') {
            if (++stars > 30) throw error(i + 1);
            ++i;
            // Consecutive stars are one run.
            if (!tokens_.empty() && tokens_.back().kind == Token::Kind::AnyRun) continue;
            t.kind = Token::Kind::AnyRun;
        } else if (c.code == '?') {
            t.kind = Token::Kind::AnyOne;
            ++i;
        } else if (c.code == '[') {
            t.kind = Token::Kind::Set;
            size_t j = i + 1;
            // A '!' right after '[' negates. "[]" closes at once with no ranges and matches
            // nothing, while "[!]" matches any one character.
            if (j < mask.size() && mask[j] == '!') {
                t.negated = true;
                ++j;
            }
            bool closed = false;
            while (j < mask.size()) {
                const TUtf8Char s = at(j);
                if (s.code == ']') {
                    closed = true;
                    ++j;
                    break;
                }
                // A '-' followed by anything but ']' starts a range from the last range's end:
                // "[a-c-e]" gives (a,a), (a,c) and (c,e). j then skips the one-byte '-' and the
                // whole high character.
                if (s.code == '-' && j + 1 < mask.size() && mask[j + 1] != ']') {
                    if (t.ranges.empty()) throw error(j + 1);
                    // From the last character of the set: the end of a range before it.
                    const TUtf8Char hi = at(j + 1);
                    t.ranges.emplace_back(t.ranges.back().second, hi.code);
                    j += 1 + hi.length;
                    continue;
                }
                // A '-' before ']' is a plain '-', but only after some character, so "[-]" and
                // "[!-]" throw.
                if (s.code == '-' && t.ranges.empty()) throw error(j + 1);
                t.ranges.emplace_back(s.code, s.code);
                j += s.length;
            }
            // An unclosed set reports the mask's byte length as its position.
            if (!closed) throw error(mask.size());
            i = j;
        } else {
            t.kind = Token::Kind::Literal;
            t.literal = FoldCase(c.code);
            i += c.length;
        }
        tokens_.push_back(std::move(t));
    }
}

// Ranges are compared on code points as written, without folding; TokenMatches tries the other
// case forms.
bool TFileMask::InSet(const Token& t, char32_t c) {
    for (auto [lo, hi] : t.ranges)
        if (c >= lo && c <= hi) return true;
    return false;
}

bool TFileMask::TokenMatches(const Token& t, char32_t c) const {
    switch (t.kind) {
        case Token::Kind::Literal:
            return FoldCase(c) == t.literal;
        case Token::Kind::AnyOne:
        case Token::Kind::AnyRun:
            return true;
        case Token::Kind::Set: {
            // Letter case does not count: the character in any of its forms.
            const bool in = InSet(t, c) || InSet(t, UpperCase(c)) || InSet(t, LowerCase(c)) ||
                            InSet(t, FoldCase(c));
            return in != t.negated;
        }
    }
    return false;
}

bool TFileMask::Matches(std::string_view name) const { return Matches(name, IsValidUtf8(name)); }

bool TFileMask::Matches(std::string_view name, bool utf8) const {
    // Greedy match with one backtrack point per star: linear in practice, never exponential.
    size_t ti = 0, ni = 0;
    size_t starTok = SIZE_MAX, starName = 0;
    while (ni < name.size()) {
        const TUtf8Char c = Utf8CharAt(name, ni, utf8);
        if (ti < tokens_.size() && tokens_[ti].kind == Token::Kind::AnyRun) {
            starTok = ti++;
            starName = ni;
        } else if (ti < tokens_.size() && TokenMatches(tokens_[ti], c.code)) {
            ++ti;
            ni += c.length;
        } else if (starTok != SIZE_MAX) {
            ti = starTok + 1;
            starName += Utf8CharAt(name, starName, utf8).length;
            ni = starName;
        } else {
            return false;
        }
    }
    while (ti < tokens_.size() && tokens_[ti].kind == Token::Kind::AnyRun) ++ti;
    return ti == tokens_.size();
}

bool NameMatchesMask(std::string_view name, std::string_view mask) {
    return TFileMask(mask).Matches(name);
}

// Each entry holds at most one compiled mask; the vector is the slot that stays empty on
// EMaskError.
TMaskList::TMaskList(const std::vector<std::string>& masks) {
    entries_.reserve(masks.size());
    for (const std::string& m : masks) {
        Entry e{m, {}};
        try {
            e.mask.emplace_back(m);
        } catch (const EMaskError&) {
            e.mask.clear();
        }
        entries_.push_back(std::move(e));
    }
}

bool TMaskList::Matches(std::string_view name) const {
    const bool utf8 = IsValidUtf8(name);
    for (const Entry& e : entries_) {
        // Compiling the same text again throws the same EMaskError, so front() is not reached for
        // a malformed mask.
        if (e.mask.empty()) TFileMask{e.text};  // raises the mask's own error
        if (e.mask.front().Matches(name, utf8)) return true;
    }
    return false;
}

bool TMaskList::MatchesLenient(std::string_view name) const {
    return MatchesLenient(name, IsValidUtf8(name));
}

bool TMaskList::MatchesLenient(std::string_view name, bool utf8) const {
    for (const Entry& e : entries_)
        if (!e.mask.empty() && e.mask.front().Matches(name, utf8)) return true;
    return false;
}

// "." and ".." are rejected only as whole names, so "..." or ".a" pass.
bool IsValidEntryName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // One pass (find_first_of would search the set once per byte), eight bytes at a time.
    const char* p = name.data();
    const char* const end = p + name.size();
    for (; end - p >= 8; p += 8) {
        const uint64_t x = WordAt(p);
        if ((BytesEqual(x, '/') | BytesEqual(x, '\0')) != 0) return false;
    }
    // The tail shorter than eight bytes, or any name under eight bytes, is checked byte by byte.
    for (; p != end; ++p)
        if (*p == '/' || *p == '\0') return false;
    return true;
}

}  // namespace fscope
