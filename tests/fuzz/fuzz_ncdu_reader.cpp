// The ncdu export reader on any bytes (plain, or gzip or zstd compressed when they begin so):
// a failed load leaves an empty report; a good one writes an export that reads back to a
// report whose export is the same text.
#include <stdexcept>

#include "FuzzSupport.h"
#include "ncdu/NcduReader.h"
#include "ncdu/NcduWriter.h"

using namespace fscope;
using namespace fscope::fuzz;

namespace {

// The export's text without its first line (which holds the time it was written).
std::string ExportBody(const TFolioscope& report) {
    std::string text;
    WriteNcduExport(report, [&](std::string_view piece) { text += piece; });
    return text.substr(text.find('\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = ScratchFolder() + "input.json";
    WriteWholeFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
    TFolioscope report;
    try {
        Require(LoadNcduFile(report, input), "a load without a stop request stopped");
    } catch (const std::runtime_error&) {
        RequireEmpty(report);
        return 0;
    }
    const std::string output = ScratchFolder() + "output.json";
    std::string text;
    WriteNcduExport(report, [&](std::string_view piece) { text += piece; });
    WriteWholeFile(output, text);
    TFolioscope again;
    try {
        LoadNcduFile(again, output);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Violated("the program's own export does not load");
    }
    Require(ExportBody(again) == ExportBody(report), "a written export reads back differently");
    return 0;
}
