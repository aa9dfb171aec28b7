#pragma once
// The console program's argument handling and its scan-to-archive sequence, apart from main()
// so tests can run it with any arguments and capture both output streams.

#include <ostream>
#include <string>
#include <vector>

#include "engine/Folioscope.h"

namespace fscope {

// Exit codes of fscopecmd.
enum class TExitCode : int {
    Success = 0,  // archive written, comparison shown or written, or usage or version shown
    // Nothing to record, an archive not written or not read, reports not comparable, a gap not
    // explained (the folder is no mount point) or its table not written, a history store not
    // opened, read or written, a folder the history never recorded.
    Failed = 1,
    WrongArguments = 2,
};

// The usage text, one line per element (24 lines).
const std::vector<std::string>& UsageLines();

// Runs the program with `args` (without the program name). No arguments, "--help" or "-h" show
// the usage text, "--version" the version; both exit with Success. Messages, the usage text and
// the version go to `out`; the one-line reason of a failure goes to `err`. "/S folder
// archive.mxf" (with "--one-file-system" before or right after /S: the scan stays on the folder's
// file system) writes nothing on success; "/C older newer [changes.csv] [--csv-limit=SIZE]" runs
// CompareArchives (a CSV limit of kDefaultCsvLimit unless given); "/G folder [table.csv]" runs
// ExplainFolderGap; "/N folder-or-file export.json[.gz]" runs ExportToNcdu; "/H folder
// [store]", "/HI file... [store]" and "/HG folder [store]" (each with "--host=NAME" anywhere
// after the command) run RecordScan, RecordReports and PrintFolderHistory; "/HP plan [store]"
// runs ThinHistory (HistoryCommand.h).
TExitCode RunCommandLine(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

// Scans `path` (absolute, ending in '/') into `report`. Returns false with `reason` set when the
// path holds nothing to record, saying why (missing, unreadable, a pseudo file system, empty).
bool ScanForSnapshot(TFolioscope& report, const std::string& path, std::string& reason);

// Scans `path` (absolute, ending in '/') with `settings` and writes the archive `destination`.
// Returns false with `reason` set when the path holds nothing to record (saying why: missing,
// unreadable, a pseudo file system, empty) or the archive cannot be written.
bool ScanToArchive(const std::string& path, const std::string& destination, std::string& reason,
                   const TScanSettings& settings = {});

}  // namespace fscope
