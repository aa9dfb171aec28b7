// The archive loader on any bytes: a failed load leaves an empty report; a good one saves to an
// archive that loads back to the same document.
#include <stdexcept>

#include "FuzzSupport.h"
#include "engine/ReportArchive.h"

using namespace fscope;
using namespace fscope::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = ScratchFolder() + "input.mxf";
    WriteWholeFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
    TFolioscope report;
    try {
        Require(LoadReportArchive(report, input), "a load without a stop request stopped");
    } catch (const std::runtime_error&) {
        RequireEmpty(report);
        Require(report.FFileName.empty(), "a failed load kept the archive name");
        return 0;
    }
    RequireTotalsMatchFiles(report);
    const std::string output = ScratchFolder() + "output.mxf";
    SaveReportArchive(report, output);
    TFolioscope again;
    try {
        LoadReportArchive(again, output);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Violated("the program's own archive does not load");
    }
    Require(ReportText(again) == ReportText(report), "a saved archive reads back differently");
    return 0;
}
