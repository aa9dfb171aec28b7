#pragma once
// The one interface every modal question of the program goes through. The window layer
// implements it with Qt dialogs; tests script it (ScriptedPrompt.h). Paths are bytes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fscope {

// What a save dialog answered: the path as typed or picked, and the filter entry chosen
// ("HTML Files (*.html)"), which decides the kind of file to write.
struct TSaveChoice {
    std::string path;
    std::string filter;
};

enum class TMsgIcon { None, Information, Warning, Error, Question };

// The answer of a Yes/No box. Closed: the box was dismissed without a button (callers treat
// every answer but No as going on).
enum class TAnswer { Yes, No, Closed };

class IPrompt {
public:
    virtual ~IPrompt() = default;

    virtual void MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon) = 0;
    virtual TAnswer AskYesNo(const std::string& text, const std::string& caption) = 0;
    // A line of text; nullopt when cancelled.
    virtual std::optional<std::string> InputBox(const std::string& caption,
                                                const std::string& label,
                                                const std::string& initial) = 0;
    // `filter` in Qt's form, e.g. "Disk reports (*.mxf);;All files (*)". nullopt when cancelled.
    virtual std::optional<std::string> OpenFileDialog(const std::string& caption,
                                                      const std::string& folder,
                                                      const std::string& filter) = 0;
    // `initial` is the suggested path (folder + file name); the answer is the chosen full path
    // and filter entry. The dialog itself never asks about an existing file: AskSaveFile does,
    // under the name that will really be written.
    virtual std::optional<TSaveChoice> SaveFileDialog(const std::string& caption,
                                                      const std::string& initial,
                                                      const std::string& filter) = 0;
    // A folder (no trailing '/' required); nullopt when cancelled.
    virtual std::optional<std::string> FolderDialog(const std::string& caption,
                                                    const std::string& startFolder) = 0;
};

// The entries of a Qt filter text ("A (*.a);;B (*.b *.c)" gives both entries).
std::vector<std::string> FilterEntries(const std::string& filter);
// The name a save will really write: `path` with the first extension of the filter entry
// appended when its file name ends in none of the entry's patterns ("report" with
// "HTML Files (*.html)" gives "report.html"; "a.HTML" stays; "*" adds nothing).
std::string NameForFilter(const std::string& path, const std::string& filterEntry);
// The name a save writes for a chosen path and filter entry.
using TSaveNameRule =
    std::function<std::string(const std::string& path, const std::string& filter)>;
// The program's save question: the save dialog, then the real name (`realName`, NameForFilter
// unless a command has its own rule); when a file of that name exists, asks whether to replace
// it and shows the dialog again on No. nullopt when cancelled.
std::optional<TSaveChoice> AskSaveFile(const std::string& caption, const std::string& initial,
                                       const std::string& filter,
                                       const TSaveNameRule& realName = NameForFilter);

// The program-wide prompt. Until the window layer installs one, messages go to standard error
// and every question is answered No / cancelled, so nothing proceeds on a guess.
IPrompt& Prompt();
// Installs `prompt` (not owned; it must outlive its use); nullptr restores the fallback.
void SetPrompt(IPrompt* prompt);

// The information message of the program: caption "Message", information icon.
void ShowMessageBox(const std::string& text);
// The confirmation of the program: caption "WARNING!". True unless the answer is No.
bool ConfirmWarning(const std::string& text);

}  // namespace fscope
