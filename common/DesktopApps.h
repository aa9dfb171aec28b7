#pragma once
// The desktop's applications for a file type, from the freedesktop.org application database:
// the .desktop files under $XDG_DATA_HOME/applications and each $XDG_DATA_DIRS/applications
// (their MimeType lists), ordered and amended by the mimeapps.list files (Default Applications
// first, Added Associations, Removed Associations taken out). And how to start one with a file:
// an argument vector built from the Exec line, or from a typed command, run without a shell.

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace fscope {

struct TDesktopApp {
    std::string id;    // desktop file id, e.g. "org.gnome.gedit.desktop"
    QString name;      // Name=
    std::string exec;  // Exec=, with the desktop file's escapes undone
    QString icon;      // Icon=
    std::string file;  // the .desktop file's path (for %k)
};

// The applications registered for `mimeType` or one of the types it inherits from, the user's
// defaults first, each once. Hidden entries and those removed for the type are left out.
std::vector<TDesktopApp> AppsForMimeType(const QString& mimeType);

// The argument vector of `app` for the file `path` (bytes): the Exec line split by its quoting
// rules, %f/%F the path, %u/%U its file URL, %c the name, %k the desktop file, %i the icon, %% a
// percent sign; the path is appended when the line takes no file. Empty when the line is broken.
std::vector<std::string> ExecArguments(const TDesktopApp& app, const std::string& path);

// The argument vector of a typed command for `path`: split as a shell would quote (but never run
// by one); %f or %u stand for the file, else the path is appended. Empty for a blank command.
std::vector<std::string> CommandArguments(const QString& command, const std::string& path);

// Starts `arguments` (program first) detached. False with the reason in `error`.
using TLauncher =
    std::function<bool(const std::vector<std::string>& arguments, std::string& error)>;
bool LaunchProgram(const std::vector<std::string>& arguments, std::string& error);
// Replaces how programs are started (tests record instead); empty restores the real one.
void SetLauncher(TLauncher launcher);

}  // namespace fscope
