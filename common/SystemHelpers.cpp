/*
 * Maps the one supported special folder to the XDG cache folder and opens a terminal window in a
 * given folder. The terminal comes from $TERMINAL when its program is on the search path, else
 * from the first installed program of a fixed list. Commands are kept as bytes and converted with
 * the file-name encoding only when handed to QProcess.
 */
#include "common/SystemHelpers.h"

#include <sys/stat.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <cstdlib>

#include "common/AppPaths.h"
#include "common/PathText.h"

namespace fscope {

std::string GetSpecialFolderPath(int csidl) {
    // Every other folder code gives an empty path.
    if (csidl != CSIDL_INTERNET_CACHE) return "";
    return XdgBaseFolder("XDG_CACHE_HOME", ".cache");
}

std::vector<std::string> FindTerminal() {
    std::vector<std::string> command;
    const char* terminal = std::getenv("TERMINAL");
    if (terminal && *terminal) {
        // splitCommand honours quotes, so "xterm -fa Mono" yields a program and its arguments; the
        // program is then resolved to a full path.
        for (const QString& part : QProcess::splitCommand(QString::fromLocal8Bit(terminal)))
            command.push_back(PathBytes(part));
        if (!command.empty()) {
            const QString found = QStandardPaths::findExecutable(PathText(command[0]));
            if (!found.isEmpty()) {
                command[0] = PathBytes(found);
                return command;
            }
            command.clear();  // a $TERMINAL that is not installed: look for another
        }
    }
    for (const char* name :
         {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        // A program from the fixed list is started without arguments.
        if (!found.isEmpty()) return {PathBytes(found)};
    }
    return {};
}

bool OpenCommandPrompt(const std::string& folder, std::string& error) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "The folder " + folder + " does not exist.";
        return false;
    }
    const std::vector<std::string> command = FindTerminal();
    if (command.empty()) {
        error = "No terminal program was found (set TERMINAL or install xterm).";
        return false;
    }
    QStringList arguments;
    for (size_t i = 1; i < command.size(); ++i) arguments << PathText(command[i]);
    // The folder becomes the working folder of the detached terminal, which is not waited for.
    if (!QProcess::startDetached(PathText(command[0]), arguments, PathText(folder))) {
        error = "The terminal " + command[0] + " could not be started.";
        return false;
    }
    return true;
}

}  // namespace fscope
