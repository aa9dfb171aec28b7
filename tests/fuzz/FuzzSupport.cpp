/*
 * Provides what every fuzz target shares: one scratch folder per process, made on the first
 * ScratchFolder call and removed when statics are destroyed at exit; whole-file writes into it;
 * loading a document from text; and the writer's text of a report. Every check goes through
 * Require, which aborts so that libFuzzer keeps the input. RequireTotalsMatchFiles walks the whole
 * folder tree, sums each extension's files, and compares the sums with the report's type entries.
 */
#include "FuzzSupport.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/ReportXmlReader.h"
#include "engine/ReportXmlWriter.h"
#include "platform/AtomicFile.h"

namespace fscope::fuzz {

namespace {
struct TScratch {
    std::string path;
    TScratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fscope-fuzz-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of the
        // string.
        if (!::mkdtemp(pattern.data())) Violated("cannot create a scratch folder");
        // The trailing slash lets callers append a file name directly.
        path = pattern + "/";
    }
    ~TScratch() {
        std::error_code ignored;
        // The error_code overload keeps this destructor, which runs at exit, from throwing.
        std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

const std::string& ScratchFolder() {
    // A function-local static is built once, on first use, and its destructor removes the folder
    // at exit.
    static const TScratch scratch;
    return scratch.path;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, "cannot write a scratch file");
    Require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "short write");
    std::fclose(file);
}

void LoadDocument(TFolioscope& report, std::string text, uint64_t memoryBytes) {
    TXmlTokenizer tokenizer = TXmlTokenizer::FromText(std::move(text));
    // A false return means the load stopped, and nothing here asks it to stop; exceptions from the
    // reader pass to the caller.
    Require(LoadFromXml(report, tokenizer, {.memoryBytes = memoryBytes, .documentBytes = 0}),
            "a load without a stop request stopped");
}

std::string ReportText(const TFolioscope& report) {
    std::string text;
    // The writer hands its output over in pieces, and appending them in order rebuilds the whole
    // document.
    SaveToXml(report, [&](std::string_view bytes) { text.append(bytes); });
    return text;
}

void RequireEmpty(const TFolioscope& report) {
    Require(report.FItems.empty(), "a failed load left nodes");
    Require(report.FExtList.empty(), "a failed load left type totals");
    Require(report.FRootPath.empty(), "a failed load left a root");
    Require(!report.FLoaded, "a failed load counts as loaded");
}

void RequireTotalsMatchFiles(const TFolioscope& report) {
    struct TSum {
        int count = 0;
        double size = 0;
    };
    std::map<const TExtInfo*, TSum> sums;
    // An explicit stack of lists keeps the walk's call depth fixed however deep the folders nest.
    std::vector<const TFoldList*> pending{&report.FItems};
    while (!pending.empty()) {
        const TFoldList* list = pending.back();
        pending.pop_back();
        for (const TFoldInfo* node : list->items()) {
            if (node->IsFolder()) {
                pending.push_back(static_cast<TFoldList*>(node->FItems));
                continue;
            }
            // FindExt may give nullptr for an extension with no entry; such files collect under
            // the nullptr key, which is checked below.
            TSum& sum = sums[report.FindExt(node->FExt())];
            ++sum.count;
            sum.size += node->FSize;
        }
    }
    Require(!sums.contains(nullptr), "a file without a type entry");
    for (const auto& info : report.FExtList) {
        // operator[] inserts a zero sum for a type that no file has, so a type entry that counts
        // files nobody holds fails the count check.
        const TSum sum = sums[info.get()];
        Require(info->FCount == sum.count, "a type counts other files than it holds");
        // Sums of doubles depend on their order, so a relative tolerance plus a small absolute one
        // is allowed. For example, a sum of 1e12 may differ by 1000.000001.
        Require(std::fabs(info->FSize - sum.size) <= 1e-9 * std::fabs(sum.size) + 1e-6,
                "a type total differs from the sizes of its files");
    }
}

}  // namespace fscope::fuzz
