/*
 * Checks that the path exists and is a folder, scans it with default settings and gives the report
 * to ExplainGap. A failed explanation hands its reason on; a good one is printed as a table or
 * written to the CSV file.
 */
#include "cmdline/GapCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "engine/Folioscope.h"
#include "gap/GapExplanation.h"
#include "gap/GapTable.h"

namespace fscope {

bool ExplainFolderGap(const std::string& folder, const std::string& csvPath, std::ostream& out,
                      std::string& reason) {
    struct stat st;
    // stat follows symbolic links, so a link to a folder passes the folder test.
    if (stat(folder.c_str(), &st) != 0) {
        reason = "\"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        reason = "\"" + folder + "\" is not a folder";
        return false;
    }
    TFolioscope report{TScanSettings{}};
    report.Scan(folder);
    const TGapExplanation explanation = ExplainGap(report);
    if (!explanation.ok) {
        reason = explanation.reason;
        return false;
    }
    if (csvPath.empty()) {
        out << GapTableText(explanation);
        return true;
    }
    try {
        WriteGapCsv(explanation, csvPath);
    } catch (const std::exception& e) {
        reason = e.what();
        return false;
    }
    return true;
}

}  // namespace fscope
