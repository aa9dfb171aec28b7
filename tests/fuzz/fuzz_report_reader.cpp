// The disk report reader on any bytes: the token stream is the same whatever the buffer size, a
// failed load leaves an empty report, a good one has type totals that agree with its files and
// reads back from its own document to the same document.
#include <stdexcept>
#include <vector>

#include "FuzzSupport.h"
#include "engine/ReportXmlReader.h"

using namespace fscope;
using namespace fscope::fuzz;

namespace {

constexpr uint64_t kMemoryLimit = 512u << 20;  // below libFuzzer's own limit

// Kind, name, content and the attributes the reader asks for, part by part; the error last.
std::vector<std::string> PartsOf(const std::string& text, size_t bufferBytes) {
    std::vector<std::string> parts;
    TXmlTokenizer t = TXmlTokenizer::FromText(text, bufferBytes);
    try {
        while (t.Next()) {
            std::string part = std::to_string(static_cast<int>(t.Kind())) + "\n" +
                               std::string(t.Name()) + "\n" + std::string(t.Content());
            if (t.Kind() == TXmlPart::StartTag || t.Kind() == TXmlPart::EmptyTag)
                for (const char* name : {"Name", "Type", "File", "Alloc", "Low", "FileSize"})
                    part += "\n" + std::string(t.Attribute(name));
            parts.push_back(std::move(part));
        }
    } catch (const EXmlError&) {
        parts.push_back("error");
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> parts = PartsOf(text, TXmlTokenizer::kInitialBuffer);
    for (size_t bufferBytes : {1, 2, 5, 64})
        Require(PartsOf(text, bufferBytes) == parts, "the parts depend on the buffer size");

    TFolioscope report;
    try {
        LoadDocument(report, text, kMemoryLimit);
    } catch (const std::runtime_error&) {
        RequireEmpty(report);
        return 0;
    }
    RequireTotalsMatchFiles(report);
    const std::string saved = ReportText(report);
    TFolioscope again;
    try {
        LoadDocument(again, saved, kMemoryLimit);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Violated("the program's own document does not load");
    }
    Require(ReportText(again) == saved, "a saved report reads back differently");
    return 0;
}
