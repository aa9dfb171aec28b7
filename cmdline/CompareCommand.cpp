#include "cmdline/CompareCommand.h"

#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

#include "compare/ChangeText.h"
#include "compare/CompareReports.h"
#include "engine/Folioscope.h"
#include "ncdu/ReportFile.h"
#include "platform/AtomicFile.h"

namespace fscope {

namespace {

// A report loaded from an archive, or the reason it could not be.
struct TLoaded {
    std::unique_ptr<TFolioscope> report = std::make_unique<TFolioscope>();
    std::string reason;
};

void Load(const std::string& path, TLoaded& loaded, TMemoryBudget& budget) {
    try {
        LoadReportFile(*loaded.report, path, &budget);
    } catch (const std::exception& e) {
        // The reason names the archive, unless the reader's message already does.
        const std::string what = e.what();
        loaded.reason = what.find(path) != std::string::npos ? what : "\"" + path + "\": " + what;
    }
}

// Writes the CSV document of `tree` to `path`; throws, committing nothing, before it would
// pass `limit` bytes (which also ends the work on a document too large to want).
void WriteCsvFile(const TChangeTree& tree, const std::string& path, uint64_t limit) {
    TAtomicFile file(path);
    uint64_t written = 0;
    WriteChangeCsv(tree, [&](std::string_view piece) {
        if (piece.size() > limit - written)
            throw std::runtime_error(
                "\"" + path + "\" would be larger than " + std::to_string(limit) +
                " bytes and was not written; --csv-limit=SIZE raises the limit");
        written += piece.size();
        file.Write(piece);
    });
    file.Commit();
}

}  // namespace

bool CompareArchives(const std::string& older, const std::string& newer, const std::string& csvPath,
                     uint64_t csvLimit, std::ostream& out, std::string& reason) {
    // Loading is most of the time: the two archives load side by side, sharing the memory
    // there is.
    TMemoryBudget budget = TMemoryBudget::FromSystem();
    TLoaded then, now;
    std::thread helper([&] { Load(older, then, budget); });
    Load(newer, now, budget);
    helper.join();
    for (const TLoaded* loaded : {&then, &now})
        if (!loaded->reason.empty()) {
            reason = loaded->reason;
            return false;
        }
    try {
        const TChangeTree tree = CompareReports(*then.report, *now.report);
        if (csvPath.empty()) {
            out << ChangeSummaryText(tree);
            return true;
        }
        WriteCsvFile(tree, csvPath, csvLimit);
    } catch (const std::bad_alloc&) {
        reason = "Not enough memory to compare the reports";
        return false;
    } catch (const std::exception& e) {
        reason = e.what();
        return false;
    }
    return true;
}

}  // namespace fscope
