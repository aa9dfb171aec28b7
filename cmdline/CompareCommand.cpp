#include "cmdline/CompareCommand.h"

#include <exception>
#include <memory>
#include <new>
#include <thread>

#include "compare/ChangeText.h"
#include "compare/CompareReports.h"
#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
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
        LoadReportArchive(*loaded.report, path, &budget);
    } catch (const std::exception& e) {
        // The reason names the archive, unless the reader's message already does.
        const std::string what = e.what();
        loaded.reason = what.find(path) != std::string::npos ? what : "\"" + path + "\": " + what;
    }
}

}  // namespace

bool CompareArchives(const std::string& older, const std::string& newer, const std::string& csvPath,
                     std::ostream& out, std::string& reason) {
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
        TAtomicFile file(csvPath);
        WriteChangeCsv(tree, [&](std::string_view piece) { file.Write(piece); });
        file.Commit();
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
