/*
 * Turns fscopecmd's argument list into one of its commands. RunCommandLine reads the first
 * argument, upper-cased for the slash commands, and passes the whole list, command included, to a
 * runner. The runner checks the argument count and the file-name endings before it calls the
 * command's worker. Wrong arguments put a message and the usage text on `out` and give
 * WrongArguments. A worker's failure puts its reason, behind the program name, on `err` and gives
 * Failed. ScanForSnapshot is the scan step that both ScanToArchive and the history recording use.
 */
#include "cmdline/CommandLine.h"

#include <ctime>
#include <exception>
#include <optional>

#include "cmdline/ByteSize.h"
#include "cmdline/CompareCommand.h"
#include "cmdline/GapCommand.h"
#include "cmdline/HistoryCommand.h"
#include "cmdline/NcduCommand.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "engine/TextHelpers.h"
#include "history/SnapshotOf.h"
#include "ncdu/ReportFile.h"
#include "platform/DirEntry.h"
#include "platform/Paths.h"

namespace fscope {

namespace {
// The message for an argument count that fits no form of a command; the more specific checks give
// their own text.
constexpr const char* kWrongParameters = "Please specify correct parameters";
// The ending required of a /S destination, and one of the endings that stop /HI from treating its
// last argument as a new store.
constexpr std::string_view kArchiveExt = ".mxf";
constexpr std::string_view kCsvExt = ".csv";

void ShowUsage(std::ostream& out) {
    for (const std::string& line : UsageLines()) out << line << '\n';
}

TExitCode WrongArguments(std::ostream& out, const std::string& message) {
    // A blank line separates the message from the usage text printed after it.
    out << message << "\n\n";
    ShowUsage(out);
    return TExitCode::WrongArguments;
}

// True when `path` names a file of its own ending in `ext` (not `ext` alone, not a folder path).
bool NamesFileWithExt(const std::string& path, std::string_view ext) {
    // The base-name test turns away a path whose last part is only the ending, which the
    // whole-path tests alone would let through.
    const std::string_view base = BaseName(path);
    return path.size() > ext.size() && path.ends_with(ext) && base.ends_with(ext) &&
           base.size() > ext.size();
}

// True when `path` is a file whose bytes show a saved report (an archive or an ncdu export).
bool IsReportFile(const std::string& path) {
    try {
        // Only the format is sniffed; any format other than Unknown counts as a report.
        return SniffReportFile(path) != TReportFileFormat::Unknown;
    } catch (const std::exception&) {
        return false;  // missing or unreadable: a store to create, or the reason comes later
    }
}

TExitCode Failed(std::ostream& err, const std::string& reason) {
    err << "fscopecmd: " << reason << '\n';
    return TExitCode::Failed;
}

// fscopecmd /C older.mxf newer.mxf [changes.csv] [--csv-limit=SIZE]; the option may stand
// anywhere after /C.
TExitCode RunCompare(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    constexpr std::string_view kCsvLimitOption = "--csv-limit=";
    uint64_t csvLimit = kDefaultCsvLimit;
    // Every argument but the limit option is kept in order, so args[0] stays /C and the positional
    // arguments keep their places wherever the option stood.
    std::vector<std::string> args;
    for (const std::string& arg : given) {
        if (!arg.starts_with(kCsvLimitOption)) {
            args.push_back(arg);
            continue;
        }
        const std::optional<uint64_t> limit =
            ParseByteSize(std::string_view(arg).substr(kCsvLimitOption.size()));
        // Zero is refused because no CSV document fits it. For example, "--csv-limit=4G" parses to
        // 4 << 30 bytes, while "--csv-limit=" and "--csv-limit=1.5G" do not parse.
        if (!limit || *limit == 0)
            return WrongArguments(out,
                                  "The CSV limit must be a number of bytes, optionally followed "
                                  "by K, M, G or T (such as --csv-limit=4G)");
        // If the option is given more than once, the last valid value wins; an invalid one ends
        // the run at once.
        csvLimit = *limit;
    }
    // The list holds /C, the older and the newer archive, and possibly a CSV path: three or four
    // entries.
    if (args.size() < 3 || args.size() > 4) return WrongArguments(out, kWrongParameters);
    const std::string csvPath = args.size() == 4 ? args[3] : std::string();
    // Only a CSV path that is given is checked; without one, the summary is printed instead.
    if (!csvPath.empty() && !NamesFileWithExt(csvPath, kCsvExt))
        return WrongArguments(out, "The changes file name must end in \".csv\"");
    std::string reason;
    if (!CompareArchives(args[1], args[2], csvPath, csvLimit, out, reason))
        return Failed(err, reason);
    return TExitCode::Success;
}

// fscopecmd /N folder-or-report export.json[.gz]
TExitCode RunNcduExport(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    // The list must be exactly /N, the folder or report to read, and the export file.
    if (args.size() != 3) return WrongArguments(out, kWrongParameters);
    // Either ending passes. "out.json.gz" fails the first test and passes the second.
    if (!NamesFileWithExt(args[2], ".json") && !NamesFileWithExt(args[2], ".json.gz"))
        return WrongArguments(out, "The export file name must end in \".json\" or \".json.gz\"");
    std::string reason;
    if (!ExportToNcdu(args[1], args[2], reason)) return Failed(err, reason);
    return TExitCode::Success;
}

// fscopecmd /G folder [table.csv]
TExitCode RunGap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args.size() > 3) return WrongArguments(out, kWrongParameters);
    const std::string csvPath = args.size() == 3 ? args[2] : std::string();
    if (!csvPath.empty() && !NamesFileWithExt(csvPath, kCsvExt))
        return WrongArguments(out, "The table file name must end in \".csv\"");
    std::string reason;
    // The folder is normalised and given a trailing delimiter, the form ExplainFolderGap expects.
    if (!ExplainFolderGap(WithTrailingDelim(NormalisePath(args[1])), csvPath, out, reason))
        return Failed(err, reason);
    return TExitCode::Success;
}

// Takes "--host=NAME" out of `args` (anywhere after the command); this machine's name without
// it. False when the option is given empty.
bool TakeHost(std::vector<std::string>& args, std::string& host) {
    constexpr std::string_view kHostOption = "--host=";
    // The default is set first, so a list without the option leaves this machine's name.
    host = ThisHostName();
    // The search starts after args[0], the command. Only the first "--host=" is taken out; any
    // later one stays among the arguments.
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        if (!it->starts_with(kHostOption)) continue;
        host = it->substr(kHostOption.size());
        // Erasing invalidates `it`, so the function returns right away instead of going on with
        // the loop.
        args.erase(it);
        return !host.empty();
    }
    return true;
}

// fscopecmd /H, /HI and /HG [--host=NAME] ... [store]; /HP plan [store].
TExitCode RunHistory(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    // Commands are compared in upper case, so "/hi" and "/HI" act alike.
    const std::string command = UpperAscii(args[0]);
    std::string host;
    // /HP works without a host, so its arguments are left as given.
    if (command != "/HP" && !TakeHost(args, host))
        return WrongArguments(out, "The host name of --host=NAME must not be empty");
    std::string reason;
    bool done = false;
    if (command == "/HI") {
        // The last argument is the store unless it is a saved report itself.
        std::vector<std::string> files(args.begin() + 1, args.end());
        if (files.empty()) return WrongArguments(out, kWrongParameters);
        std::string store;
        // The last file becomes the store only when it cannot be sniffed as a report. A single
        // argument is always read as a report, and the store then stays empty.
        if (files.size() > 1 && !IsReportFile(files.back())) {
            store = files.back();
            files.pop_back();
            // A mistyped report name would otherwise become a new store.
            for (const std::string_view ext : {kArchiveExt, std::string_view(".json"),
                                               std::string_view(".gz"), std::string_view(".zst")})
                if (NamesFileWithExt(store, ext))
                    return WrongArguments(out, "\"" + store +
                                                   "\" is no report that can be read, and the "
                                                   "store is not named like one");
        }
        done = RecordReports(files, store, host, reason);
    } else {
        // /H, /HG and /HP take one main argument and an optional store.
        if (args.size() < 2 || args.size() > 3) return WrongArguments(out, kWrongParameters);
        const std::string store = args.size() == 3 ? args[2] : std::string();
        if (command == "/HP") {
            const std::optional<TThinPlan> plan = ParseThinPlan(args[1]);
            if (!plan) return WrongArguments(out, kThinPlanRule);
            // The current time is passed in, so the plan is applied relative to the moment of the
            // run.
            done = ThinHistory(*plan, store, std::time(nullptr), reason);
        } else {
            const std::string folder = WithTrailingDelim(NormalisePath(args[1]));
            // /H and /HG are the only commands left in this branch, so anything other than /H
            // prints the folder history.
            done = command == "/H" ? RecordScan(folder, store, host, reason)
                                   : PrintFolderHistory(folder, store, host, out, reason);
        }
    }
    return done ? TExitCode::Success : Failed(err, reason);
}

// fscopecmd /S [--one-file-system] folder archive.mxf; the option may also come before /S.
TExitCode RunScan(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    constexpr std::string_view kOneFileSystem = "--one-file-system";
    TScanSettings settings;
    // Position 1 (right after /S) is checked before position 0 (before /S), because erasing at 1
    // leaves index 0 in place. For example, {"--one-file-system", "/S", "/home", "a.mxf"} loses
    // entry 0 and becomes {"/S", "/home", "a.mxf"}.
    for (size_t at : {size_t{1}, size_t{0}}) {
        if (at < args.size() && args[at] == kOneFileSystem) {
            settings.OneFileSystem = true;
            args.erase(args.begin() + static_cast<long>(at));
        }
    }
    // Every first argument that is none of the other commands arrives here, so anything but /S,
    // after the option is removed, counts as wrong arguments.
    if (args.size() < 3 || UpperAscii(args[0]) != "/S")
        return WrongArguments(out, kWrongParameters);
    const std::string& destination = args[2];
    if (!NamesFileWithExt(destination, kArchiveExt))
        return WrongArguments(out, "The destination file name must end in \".mxf\"");
    const std::string path = WithTrailingDelim(NormalisePath(args[1]));
    std::string reason;
    if (!ScanToArchive(path, destination, reason, settings)) return Failed(err, reason);
    return TExitCode::Success;
}
}  // namespace

const std::vector<std::string>& UsageLines() {
    // The list is built on the first call; being a function-local static, the returned reference
    // stays valid for the rest of the program.
    static const std::vector<std::string> lines = {
        "Folioscope Pro Command-line Tool",
        "Version " FSCOPE_VERSION,
        "Saves a snapshot of a drive or folder as a disk report archive, or compares two.",
        "",
        "NOTE: You can use this tool to perform file search from command prompt and ",
        "save the search result as MXF file. You can later open the MXF file from ",
        "Folioscope Pro using \"Load from Disk\" command from DiskReport Menu. You ",
        "can also add this tool in your scheduling program and automate the file search.",
        "",
        "SYNTAX:",
        "",
        "fscopecmd /S [--one-file-system] drivefolderpath destinationfilename",
        "fscopecmd /C olderfilename newerfilename [changesfilename.csv] [--csv-limit=SIZE]",
        "fscopecmd /G mountpointfolder [tablefilename.csv]",
        "fscopecmd /N drivefolderpath-or-filename exportfilename.json[.gz]",
        "fscopecmd /H [--host=NAME] drivefolderpath [store]",
        "fscopecmd /HI [--host=NAME] filename... [store]",
        "fscopecmd /HG [--host=NAME] folderpath [store]",
        "fscopecmd /HP everydays,weeklydays [store]",
        "(a filename may be a .mxf archive or an ncdu JSON export, plain, gzip or zstd)",
        "(a store is an SQLite file, by default ~/.local/share/Folioscope/history.db,",
        " or a PostgreSQL connection string such as service=fleet)",
        "",
        "e.g. fscopecmd /S /home/me /backup/home.mxf",
    };
    return lines;
}

bool ScanForSnapshot(TFolioscope& report, const std::string& path, std::string& reason) {
    report.Scan(path);
    // An empty item list after the scan is the only sign that there is nothing to record.
    if (!report.FItems.empty()) return true;
    // The path is examined again to name the cause; an empty answer means no cause was found.
    std::string why = WhyFolderGivesNothing(path);
    if (why.empty()) why = "holds nothing that could be read";  // it changed meanwhile
    reason = "Nothing to record: \"" + path + "\" " + why;
    return false;
}

bool ScanToArchive(const std::string& path, const std::string& destination, std::string& reason,
                   const TScanSettings& settings) {
    TFolioscope report{settings};
    if (!ScanForSnapshot(report, path, reason)) return false;
    try {
        // The scan's outcome is settled before this point; only the archive write can still fail,
        // and its exception text becomes the reason.
        SaveReportArchive(report, destination);
    } catch (const std::exception& e) {
        reason = e.what();
        return false;
    }
    return true;
}

TExitCode RunCommandLine(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    // The usage text answers no arguments and this system's usual help options alike.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        ShowUsage(out);
        return TExitCode::Success;
    }
    // These options are matched exactly, before the commands, so they are case-sensitive while the
    // slash commands are not.
    if (args[0] == "--version") {
        out << "fscopecmd " FSCOPE_VERSION "\n";
        return TExitCode::Success;
    }
    // Each test upper-cases args[0], so "/c" and "/C" both reach RunCompare.
    if (UpperAscii(args[0]) == "/C") return RunCompare(args, out, err);
    if (UpperAscii(args[0]) == "/G") return RunGap(args, out, err);
    if (UpperAscii(args[0]) == "/N") return RunNcduExport(args, out, err);
    // Matches are exact, so something like "/HX" is not a history command and falls through to the
    // scan.
    for (const char* command : {"/H", "/HI", "/HG", "/HP"})
        if (UpperAscii(args[0]) == command) return RunHistory(args, out, err);
    // Anything else is treated as a scan, which also covers "--one-file-system" placed before /S;
    // RunScan rejects whatever is not one.
    return RunScan(args, out, err);
}

}  // namespace fscope
