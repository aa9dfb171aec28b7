#include "cmdline/CommandLine.h"

#include <exception>
#include <optional>

#include "cmdline/ByteSize.h"
#include "cmdline/CompareCommand.h"
#include "cmdline/GapCommand.h"
#include "cmdline/NcduCommand.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "engine/TextHelpers.h"
#include "platform/DirEntry.h"
#include "platform/Paths.h"

namespace fscope {

namespace {
constexpr const char* kWrongParameters = "Please specify correct parameters";
constexpr std::string_view kArchiveExt = ".mxf";
constexpr std::string_view kCsvExt = ".csv";

void ShowUsage(std::ostream& out) {
    for (const std::string& line : UsageLines()) out << line << '\n';
}

TExitCode WrongArguments(std::ostream& out, const std::string& message) {
    out << message << "\n\n";
    ShowUsage(out);
    return TExitCode::WrongArguments;
}

// True when `path` names a file of its own ending in `ext` (not `ext` alone, not a folder path).
bool NamesFileWithExt(const std::string& path, std::string_view ext) {
    const std::string_view base = BaseName(path);
    return path.size() > ext.size() && path.ends_with(ext) && base.ends_with(ext) &&
           base.size() > ext.size();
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
    std::vector<std::string> args;
    for (const std::string& arg : given) {
        if (!arg.starts_with(kCsvLimitOption)) {
            args.push_back(arg);
            continue;
        }
        const std::optional<uint64_t> limit =
            ParseByteSize(std::string_view(arg).substr(kCsvLimitOption.size()));
        if (!limit || *limit == 0)
            return WrongArguments(out,
                                  "The CSV limit must be a number of bytes, optionally followed "
                                  "by K, M, G or T (such as --csv-limit=4G)");
        csvLimit = *limit;
    }
    if (args.size() < 3 || args.size() > 4) return WrongArguments(out, kWrongParameters);
    const std::string csvPath = args.size() == 4 ? args[3] : std::string();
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
    if (args.size() != 3) return WrongArguments(out, kWrongParameters);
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
    if (!ExplainFolderGap(WithTrailingDelim(NormalisePath(args[1])), csvPath, out, reason))
        return Failed(err, reason);
    return TExitCode::Success;
}

// fscopecmd /S [--one-file-system] folder archive.mxf; the option may also come before /S.
TExitCode RunScan(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    constexpr std::string_view kOneFileSystem = "--one-file-system";
    TScanSettings settings;
    for (size_t at : {size_t{1}, size_t{0}}) {
        if (at < args.size() && args[at] == kOneFileSystem) {
            settings.OneFileSystem = true;
            args.erase(args.begin() + static_cast<long>(at));
        }
    }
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
        "(a filename may be a .mxf archive or an ncdu JSON export, plain, gzip or zstd)",
        "",
        "e.g. fscopecmd /S /home/me /backup/home.mxf",
    };
    return lines;
}

bool ScanToArchive(const std::string& path, const std::string& destination, std::string& reason,
                   const TScanSettings& settings) {
    TFolioscope report{settings};
    report.Scan(path);
    if (report.FItems.empty()) {
        std::string why = WhyFolderGivesNothing(path);
        if (why.empty()) why = "holds nothing that could be read";  // it changed meanwhile
        reason = "Nothing to record: \"" + path + "\" " + why;
        return false;
    }
    try {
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
    if (args[0] == "--version") {
        out << "fscopecmd " FSCOPE_VERSION "\n";
        return TExitCode::Success;
    }
    if (UpperAscii(args[0]) == "/C") return RunCompare(args, out, err);
    if (UpperAscii(args[0]) == "/G") return RunGap(args, out, err);
    if (UpperAscii(args[0]) == "/N") return RunNcduExport(args, out, err);
    return RunScan(args, out, err);
}

}  // namespace fscope
