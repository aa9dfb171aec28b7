/*
 * Routes every modal question through one program-wide IPrompt pointer. Until SetPrompt installs
 * another, a built-in fallback writes messages to standard error and refuses every question. The
 * file also splits Qt filter texts into entries and patterns and derives the name a save will
 * really write. AskSaveFile runs the save question as a loop: the dialog, the real name, an
 * existence check, then the replace question, showing the dialog again under the real name on any
 * answer but Yes.
 */
#include "common/Prompt.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace fscope {

namespace {

// Until the window layer installs its dialogs: messages to standard error, questions refused.
class TFallbackPrompt : public IPrompt {
public:
    void MessageBox(const std::string& text, const std::string& caption, TMsgIcon) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    TAnswer AskYesNo(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "%s: %s (answered No)\n", caption.c_str(), text.c_str());
        return TAnswer::No;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> OpenFileDialog(const std::string&, const std::string&,
                                              const std::string&) override {
        return std::nullopt;
    }
    std::optional<TSaveChoice> SaveFileDialog(const std::string&, const std::string&,
                                              const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> FolderDialog(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

TFallbackPrompt fallbackPrompt;
IPrompt* currentPrompt = nullptr;

}  // namespace

// Cuts at each ";;" and drops empty pieces, so "", ";;" and "A;;;;B" yield no empty entries. Trace
// "A (*.a);;B (*.b)": the cut at 7 gives "A (*.a)" and start becomes 9. No further ";;" is found,
// so end is the size 16 and "B (*.b)" follows. Then start 18 passes the size and the loop stops.
std::vector<std::string> FilterEntries(const std::string& filter) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= filter.size()) {
        const size_t end = std::min(filter.find(";;", start), filter.size());
        if (end > start) entries.push_back(filter.substr(start, end - start));
        start = end + 2;
    }
    return entries;
}

namespace {

// The patterns of one entry: the words between its parentheses, or the whole entry.
std::vector<std::string> PatternsOf(const std::string& entry) {
    const size_t open = entry.rfind('(');
    const size_t close = entry.rfind(')');
    const std::string list = open != std::string::npos && close != std::string::npos && close > open
                                 ? entry.substr(open + 1, close - open - 1)
                                 : entry;
    std::vector<std::string> patterns;
    std::istringstream words(list);
    for (std::string word; words >> word;) patterns.push_back(word);
    return patterns;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string NameForFilter(const std::string& path, const std::string& filterEntry) {
    // A path without '/' gives npos, and npos + 1 wraps to 0, so the whole path is the name. The
    // name is lowercased so "a.HTML" matches "*.html".
    const std::string name = Lower(path.substr(path.rfind('/') + 1));
    std::string firstExtension;
    for (const std::string& pattern : PatternsOf(filterEntry)) {
        // Only "*.ext" patterns with at least one character after the dot count, so "*" and "*.*"
        // add nothing. When no pattern qualifies, the path comes back unchanged.
        if (pattern.rfind("*.", 0) != 0 || pattern.size() < 3 || pattern == "*.*") continue;
        const std::string extension = Lower(pattern.substr(1));
        if (name.size() > extension.size() && name.ends_with(extension)) return path;
        // The appended extension keeps the pattern's own case and comes from the first qualifying
        // pattern: "report" with "Web (*.html *.htm)" becomes "report.html".
        if (firstExtension.empty()) firstExtension = pattern.substr(1);
    }
    if (name.empty()) return path;
    return path + firstExtension;
}

std::optional<TSaveChoice> AskSaveFile(const std::string& caption, const std::string& initial,
                                       const std::string& filter, const TSaveNameRule& realName) {
    std::string suggested = initial;
    for (;;) {
        std::optional<TSaveChoice> choice = Prompt().SaveFileDialog(caption, suggested, filter);
        if (!choice || choice->path.empty()) return std::nullopt;
        choice->path = realName(choice->path, choice->filter);
        // lstat is used, so a symbolic link, even a dangling one, counts as an existing file and
        // brings up the replace question.
        if (!FileExists(choice->path)) return choice;
        const std::string name = choice->path.substr(choice->path.rfind('/') + 1);
        if (Prompt().AskYesNo(name + " already exists.\nDo you want to replace it?",
                              "Confirm Save As") == TAnswer::Yes)
            return choice;
        // No or a dismissed box shows the dialog again, now suggesting the real name that would
        // have been written.
        suggested = choice->path;
    }
}

IPrompt& Prompt() { return currentPrompt ? *currentPrompt : fallbackPrompt; }

void SetPrompt(IPrompt* prompt) { currentPrompt = prompt; }

void ShowMessageBox(const std::string& text) {
    Prompt().MessageBox(text, "Message", TMsgIcon::Information);
}

bool ConfirmWarning(const std::string& text) {
    // A dismissed box (Closed) counts as consent; only an explicit No refuses.
    return Prompt().AskYesNo(text, "WARNING!") != TAnswer::No;
}

}  // namespace fscope
