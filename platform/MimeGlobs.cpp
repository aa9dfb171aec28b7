/*
 * Parses globs2 text into two tables: a map of plain "*.ext" suffixes and a list of every other
 * pattern, both lower-cased. LookupKey tries the suffix map first and then matches the whole name
 * against the pattern list with fnmatch. The pattern numbers it returns are positions in that
 * list, so keys are only comparable within one TMimeGlobs. SystemMimeGlobs builds one table on
 * first use from every XDG data folder's mime/globs2.
 */
#include "platform/MimeGlobs.h"

#include <fnmatch.h>

#include <QFile>
#include <QStandardPaths>
#include <algorithm>

namespace fscope {

namespace {
// Only ASCII A to Z change; bytes of multi-byte UTF-8 characters pass unchanged.
char LowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerByte(c);
    return out;
}

bool IsWildcard(char c) { return c == '*' || c == '?' || c == '['; }
}  // namespace

void TMimeGlobs::Add(std::string_view text) {
    while (!text.empty()) {
        // Without a newline, find gives npos and the clamp takes the rest, so a last line with no
        // newline is still read.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == '#') continue;
        // weight:type:pattern[:flags[:...]]
        const size_t first = line.find(':');
        const size_t second = first == line.npos ? line.npos : line.find(':', first + 1);
        // Lines with fewer than two colons carry no pattern and are skipped.
        if (second == line.npos) continue;
        std::string_view pattern = line.substr(second + 1);
        std::string_view flags;
        // Anything after a third colon is flags, so a pattern itself never holds a colon.
        if (const size_t colon = pattern.find(':'); colon != pattern.npos) {
            flags = pattern.substr(colon + 1);
            pattern = pattern.substr(0, colon);
        }
        if (pattern.empty()) continue;
        const bool caseSensitive = flags.find("cs") != flags.npos;
        const std::string_view suffix = pattern.substr(std::min<size_t>(2, pattern.size()));
        // For example, "*.tar.gz" enters the map as "tar.gz", while "*.[ch]" and "makefile" go to
        // the list.
        if (pattern.starts_with("*.") && !suffix.empty() &&
            std::none_of(suffix.begin(), suffix.end(), IsWildcard)) {
            // The bool is or-ed in, so repeated suffixes merge and one case-sensitive pattern
            // marks the suffix case-sensitive.
            suffixes_[Lower(suffix)] |= caseSensitive;
        } else {
            // List patterns are matched with FNM_CASEFOLD whatever their flags.
            patterns_.push_back(Lower(pattern));
        }
    }
}

std::string TMimeGlobs::LookupKey(std::string_view ext, std::string_view stem) const {
    // A suffix of a suffix may match ("*.gz" for ".tar.gz"): such an extension is its own key.
    if (ext.find('.', 1) != ext.npos) return std::string(ext);
    const std::string lower = Lower(ext.substr(1));
    if (const auto it = suffixes_.find(lower); it != suffixes_.end())
        return it->second ? std::string(ext) : "." + lower;
    const std::string name = std::string(stem) + std::string(ext);
    // `ext` is non-empty, so `name` has a first byte even when `stem` is empty.
    const char first = LowerByte(name.front());
    std::string key;
    for (size_t i = 0; i < patterns_.size(); ++i)
        // Most such patterns are whole names ("makefile"): their first byte already fails.
        if ((IsWildcard(patterns_[i].front()) || patterns_[i].front() == first) &&
            fnmatch(patterns_[i].c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            key += (key.empty() ? "\1" : ",") + std::to_string(i);
    return key;
}

const TMimeGlobs& SystemMimeGlobs() {
    // A function-local static is initialised once, even when several threads call first.
    static const TMimeGlobs globs = [] {
        TMimeGlobs read;
        bool anyDatabase = false;
        for (const QString& folder :
             QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString mime = folder + QStringLiteral("/mime/");
            const bool database = QFile::exists(mime + QStringLiteral("mime.cache"));
            QFile file(mime + QStringLiteral("globs2"));
            if (!file.open(QIODevice::ReadOnly)) {
                // One folder with mime.cache but no readable globs2 empties the whole result at
                // once.
                if (database) return TMimeGlobs();  // a database whose patterns are unknown
                continue;
            }
            anyDatabase = anyDatabase || database;
            const QByteArray text = file.readAll();
            read.Add(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        }
        // Without a system database the look-up uses the library's own, whose patterns these
        // are not.
        return anyDatabase ? read : TMimeGlobs();
    }();
    return globs;
}

}  // namespace fscope
