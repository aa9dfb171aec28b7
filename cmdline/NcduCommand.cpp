/*
 * Builds an ncdu export from a saved report or a fresh scan: a regular file at `source` is loaded,
 * anything else is normalised to a folder path and scanned, and the filled report is written by
 * SaveNcduFile. Any exception ends up in `reason`.
 */
#include "cmdline/NcduCommand.h"

#include <sys/stat.h>

#include <exception>

#include "engine/Folioscope.h"
#include "ncdu/NcduWriter.h"
#include "ncdu/ReportFile.h"
#include "platform/Paths.h"

namespace fscope {

bool ExportToNcdu(const std::string& source, const std::string& destination, std::string& reason) {
    TFolioscope report{TScanSettings{}};
    try {
        struct stat st;
        // When stat fails, as for a missing path, the scan branch runs, so the caller sees
        // "Nothing to record" rather than a stat error.
        if (stat(source.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            LoadReportFile(report, source);
        } else {
            const std::string path = WithTrailingDelim(NormalisePath(source));
            report.Scan(path);
            if (report.FItems.empty()) {
                reason = "Nothing to record: \"" + path +
                         "\" does not exist, cannot be read or is empty";
                return false;
            }
        }
        SaveNcduFile(report, destination);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        // The source is prefixed only when the message does not already name it, so it never
        // appears twice.
        reason = what.find(source) != std::string::npos ? what : "\"" + source + "\": " + what;
        return false;
    }
    return true;
}

}  // namespace fscope
