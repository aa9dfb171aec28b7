/*
 * Finds the applications for a MIME type and starts programs with a file. AppsForMimeType collects
 * ids from the mimeapps.list groups in priority order, then adds each .desktop file whose MimeType
 * list names the type or an ancestor, and turns the ids into TDesktopApp values through ReadApp.
 * ExecArguments and CommandArguments build an argument vector from an Exec line or a typed
 * command. LaunchProgram starts it detached, unless SetLauncher installed a replacement.
 */
#include "common/DesktopApps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "common/PathText.h"

namespace fscope {

namespace {

QStringList EnvPaths(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    QStringList paths;
    // An unset or empty variable uses the fallback, and relative entries are dropped:
    // "/opt/share::rel" gives only "/opt/share".
    for (const QString& path : (value.isEmpty() ? fallback : value).split(':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(path)) paths << path;
    return paths;
}

QString DataHome() {
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME falls back to ~/.local/share.
    return QDir::isAbsolutePath(home) ? home : QDir::homePath() + "/.local/share";
}

QString ConfigHome() {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(home) ? home : QDir::homePath() + "/.config";
}

// The applications folders, most important first.
QStringList ApplicationFolders() {
    QStringList folders{DataHome() + "/applications"};
    for (const QString& dir : EnvPaths("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders << dir + "/applications";
    return folders;
}

// The key=value lines of one [group] of an ini-like desktop file.
std::map<QString, QString> ReadGroup(const QString& path, const QString& group) {
    std::map<QString, QString> values;
    QFile file(path);
    // An unreadable or missing file gives an empty map, so an absent mimeapps.list simply
    // contributes nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('[')) {
            // Any other header ends the group, so keys of later groups are never mixed in.
            inGroup = line == '[' + group + ']';
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || line.startsWith('#') || equals < 0) continue;
        // emplace keeps the first value of a repeated key. Localised keys such as "Name[de]" are
        // stored under their own keys and never replace "Name".
        values.emplace(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

// A desktop file's string value with its escapes (\s \n \t \r \\) undone.
QString Unescaped(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        out += next == 's'   ? QChar(' ')
               : next == 'n' ? QChar('\n')
               : next == 't' ? QChar('\t')
               : next == 'r' ? QChar('\r')
                             : next;
    }
    return out;
}

QStringList SplitList(const QString& value) { return value.split(';', Qt::SkipEmptyParts); }

// Every desktop file id of the folders, the first folder's file winning.
std::map<std::string, QString> DesktopFiles() {
    std::map<std::string, QString> files;
    for (const QString& folder : ApplicationFolders()) {
        QDirIterator it(folder, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id of a file in a subfolder joins the folders with '-'.
            const std::string id =
                QDir(folder).relativeFilePath(path).replace('/', '-').toStdString();
            // emplace never overwrites, and the folders come from ApplicationFolders in order, so
            // the data-home copy wins over a system one.
            files.emplace(id, path);
        }
    }
    return files;
}

std::optional<TDesktopApp> ReadApp(const std::string& id, const QString& path) {
    const auto values = ReadGroup(path, "Desktop Entry");
    auto value = [&values](const char* key) {
        const auto it = values.find(key);
        return it == values.end() ? QString() : it->second;
    };
    // Entries that are not applications, are hidden or have no Exec yield nothing, and callers
    // skip them.
    if (value("Type") != "Application" || value("Hidden") == "true" || value("Exec").isEmpty())
        return std::nullopt;
    return TDesktopApp{id, Unescaped(value("Name")), Unescaped(value("Exec")).toStdString(),
                       value("Icon"), PathBytes(path)};
}

// Splits a command line by the desktop entry quoting: blanks separate, "..." groups, and inside
// quotes a backslash escapes " ` $ and \. False when a quote is left open.
bool SplitQuoted(const QString& line, QStringList& words) {
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < line.size()) {
                // Inside quotes any character after a backslash is taken literally, and the
                // backslash is dropped.
                word += line[++i];
            } else {
                word += c;
            }
        } else if (c == '"') {
            // Setting inWord here means a quoted empty string such as "" still yields an empty
            // argument.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            // Runs of blanks outside quotes produce no empty words.
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return false;
    if (inWord) words << word;
    return true;
}

TLauncher& InstalledLauncher() {
    static TLauncher launcher;
    return launcher;
}

}  // namespace

std::vector<TDesktopApp> AppsForMimeType(const QString& mimeType) {
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    QStringList types{mimeType};
    // Adding the ancestors lets apps listed only for a parent type still be offered; the exact
    // type is checked first.
    if (type.isValid()) types << type.allAncestors();

    // mimeapps.list files, most important first.
    QStringList lists{ConfigHome() + "/mimeapps.list"};
    for (const QString& dir : EnvPaths("XDG_CONFIG_DIRS", "/etc/xdg"))
        lists << dir + "/mimeapps.list";
    for (const QString& folder : ApplicationFolders()) lists << folder + "/mimeapps.list";
    std::vector<std::string> ordered;
    std::set<std::string> removed;
    // add keeps an id's first position, so earlier sources rank higher. Removal is checked only at
    // the time of adding, so an id added from a more important list stays even if a later list
    // removes it.
    auto add = [&ordered, &removed](const QString& id) {
        const std::string key = id.toStdString();
        if (!removed.contains(key) &&
            std::find(ordered.begin(), ordered.end(), key) == ordered.end())
            ordered.push_back(key);
    };
    // Types are the outer loop, so every entry for the exact type ranks before any entry for an
    // ancestor.
    for (const QString& t : types) {
        for (const QString& list : lists) {
            // Within one list, Removed Associations is read before the other two groups, so a
            // removal in that same list takes effect.
            for (const QString& id : SplitList(ReadGroup(list, "Removed Associations")[t]))
                removed.insert(id.toStdString());
            for (const QString& id : SplitList(ReadGroup(list, "Default Applications")[t])) add(id);
            for (const QString& id : SplitList(ReadGroup(list, "Added Associations")[t])) add(id);
        }
    }
    // Apps that only declare the type in their desktop file come after all mimeapps.list entries,
    // in id order because `files` is a sorted map.
    const std::map<std::string, QString> files = DesktopFiles();
    std::vector<TDesktopApp> registered;
    for (const auto& [id, path] : files) {
        const auto values = ReadGroup(path, "Desktop Entry");
        const auto mime = values.find("MimeType");
        if (mime == values.end()) continue;
        const QStringList handled = SplitList(mime->second);
        for (const QString& t : types)
            if (handled.contains(t)) {
                add(QString::fromStdString(id));
                break;
            }
    }
    std::vector<TDesktopApp> apps;
    for (const std::string& id : ordered) {
        const auto file = files.find(id);
        // Ids named in mimeapps.list without an installed desktop file are skipped.
        if (file == files.end()) continue;
        if (auto app = ReadApp(id, file->second)) apps.push_back(std::move(*app));
    }
    return apps;
}

std::vector<std::string> ExecArguments(const TDesktopApp& app, const std::string& path) {
    QStringList words;
    // An empty vector here makes LaunchProgram report that no program was given.
    if (!SplitQuoted(QString::fromStdString(app.exec), words) || words.isEmpty()) return {};
    const QString file = PathText(path);
    std::vector<std::string> arguments;
    bool tookFile = false;
    for (const QString& word : words) {
        // %i expands to two arguments, or to none when the app has no icon.
        if (word == "%i") {
            if (!app.icon.isEmpty())
                arguments.insert(arguments.end(), {"--icon", PathBytes(app.icon)});
            continue;
        }
        if (word == "%f" || word == "%F") {
            // %F and %U take just the one path, the same as their lower-case forms.
            arguments.push_back(path);
            tookFile = true;
            continue;
        }
        if (word == "%u" || word == "%U") {
            arguments.push_back(QUrl::fromLocalFile(file).toEncoded().toStdString());
            tookFile = true;
            continue;
        }
        // Codes inside a word expand in place: "--file=%f" with /tmp/a.txt gives
        // "--file=/tmp/a.txt".
        std::string out;
        const std::string bytes = PathBytes(word);
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '%' || i + 1 == bytes.size()) {
                out += bytes[i];
                continue;
            }
            const char code = bytes[++i];
            if (code == '%') {
                out += '%';
            } else if (code == 'f' || code == 'F') {
                out += path;
                tookFile = true;
            } else if (code == 'u' || code == 'U') {
                out += QUrl::fromLocalFile(file).toEncoded().toStdString();
                tookFile = true;
            } else if (code == 'c') {
                out += PathBytes(app.name);
            } else if (code == 'k') {
                out += app.file;
            }
            // Deprecated and unknown codes are dropped.
        }
        // A word that expanded to nothing, such as a lone unknown code, is dropped, but a word
        // that was empty to begin with is kept.
        if (!out.empty() || bytes.empty()) arguments.push_back(out);
    }
    // With Exec "gedit" and /tmp/a.txt the result is {"gedit", "/tmp/a.txt"}.
    if (!tookFile) arguments.push_back(path);
    return arguments;
}

std::vector<std::string> CommandArguments(const QString& command, const std::string& path) {
    const QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty()) return {};
    std::vector<std::string> arguments;
    bool tookFile = false;
    for (const QString& word : words) {
        // Only whole words are replaced, and %u gets the plain path, not a URL.
        if (word == "%f" || word == "%u") {
            arguments.push_back(path);
            tookFile = true;
        } else {
            arguments.push_back(PathBytes(word));
        }
    }
    if (!tookFile) arguments.push_back(path);
    return arguments;
}

bool LaunchProgram(const std::vector<std::string>& arguments, std::string& error) {
    // An installed launcher takes over entirely, including the empty-argument case.
    if (InstalledLauncher()) return InstalledLauncher()(arguments, error);
    if (arguments.empty()) {
        error = "No program was given.";
        return false;
    }
    const QString program = PathText(arguments.front());
    // A name containing '/' is used as a path; a bare name is searched for on PATH.
    const QString found = program.contains('/') ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        error = "The program " + arguments.front() + " was not found.";
        return false;
    }
    QStringList rest;
    for (size_t n = 1; n < arguments.size(); ++n) rest << PathText(arguments[n]);
    // No shell runs the program, and the call does not wait for it to finish.
    if (!QProcess::startDetached(found, rest)) {
        error = "The program " + arguments.front() + " could not be started.";
        return false;
    }
    return true;
}

void SetLauncher(TLauncher launcher) { InstalledLauncher() = std::move(launcher); }

}  // namespace fscope
