#pragma once
// The file-name patterns of the shared MIME database (its globs2 files), kept to answer one
// question cheaply: can the database name a file of some extension at all, and which other
// extensions it answers alike. A look-up in the database costs a fraction of a millisecond, so
// the type-name service asks it only for extensions a pattern can match, once per answer.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fscope {

class TMimeGlobs {
public:
    // Takes the patterns of one globs2 text ("weight:type:pattern[:flags]" lines, '#'
    // comments).
    void Add(std::string_view globs2Text);
    bool Empty() const { return suffixes_.empty() && patterns_.empty(); }

    // For a file named `stem` + `ext` (`ext` non-empty, starting with its dot, `stem` without a
    // dot): "" when no pattern can match the name, so the database cannot name it; else a key
    // shared only by extensions the database answers alike: the extension lower-cased when
    // "*.ext" patterns name it (as it is when one of them is case-sensitive or it holds a
    // second dot), else "\1" and the numbers of the other patterns that match.
    std::string LookupKey(std::string_view ext, std::string_view stem) const;

private:
    std::unordered_map<std::string, bool> suffixes_;  // "*.ext" patterns: ext lower-cased, no
                                                      // dot -> some such pattern is case-sensitive
    std::vector<std::string> patterns_;               // the others, lower-cased
};

// The patterns of the database the MIME look-up uses (every "mime/globs2" of the XDG data
// folders); empty when a folder holds the database without its globs2, since the patterns
// could then miss types the database knows. Read on first use; thread-safe.
const TMimeGlobs& SystemMimeGlobs();

}  // namespace fscope
