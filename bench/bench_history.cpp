// The snapshot history on a generated tree: the tree scanned once, then recorded (the record
// built from the report and written in one transaction) into a fresh SQLite file and into a
// fresh database on a PostgreSQL server of the benchmark's own (fsync off, as the tests run it);
// the first recording adds every path, later ones find them. Each store is then filled to 365
// snapshots by copying the recorded one in SQL (its sizes varied per day), and a folder's history
// over them and the growth table between two of them are timed. Prints medians and the store's
// size per snapshot.
//   fscope_bench_history [file count = 1000000] [runs = 5]

#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChildMeasure.h"
#include "FixtureTree.h"
#include "history/PostgresStore.h"
#include "history/SnapshotOf.h"
#include "history/SqliteStore.h"
#include "support/TempPostgres.h"
#include "support/TempTree.h"

using namespace fscope;
using namespace fscope::bench;

namespace {

constexpr int kDays = 365;

constexpr int kQueryRuns = 11;

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor seconds of every PostgreSQL server process (and of those that ended, through the
// postmaster's children's time), so a query's cost on the server counts beside ours.
double ServerCpu() {
    double ticks = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.find("(postgres)") == std::string::npos) continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 17 && fields >> field; ++i)
            if (i >= 14) ticks += std::atof(field.c_str());  // utime stime cutime cstime
    }
    if (proc) closedir(proc);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Medians of wall time and of processor time (ours and the server's).
struct TTimed {
    double wall = 0, cpu = 0;
};

TTimed Time(int runs, const std::function<void()>& work) {
    std::vector<double> wall, cpu;
    for (int r = 0; r < runs; ++r) {
        const double c0 = ProcessCpu() + ServerCpu();
        const auto t0 = Clock::now();
        work();
        wall.push_back(Seconds(t0, Clock::now()));
        cpu.push_back(ProcessCpu() + ServerCpu() - c0);
    }
    return {MedianOf(wall), MedianOf(cpu)};
}

// The SQL that copies snapshot 1 to days 1 .. 364 before it, sizes varied by the day.
std::string FillSql(bool postgres) {
    const std::string days = postgres ? "generate_series(1, 364) AS d(n)"
                                      : "(WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                        "FROM d WHERE n < 364) SELECT n FROM d) AS d";
    return "INSERT INTO snapshots (host, root_id, taken, version, size, alloc, files, folders) "
           "SELECT host, root_id, taken - d.n * 86400, version, size - d.n * 4096, alloc, files, "
           "folders FROM snapshots, " +
           days +
           " WHERE id = 1;"
           "INSERT INTO folders SELECT s.id, f.path_id, f.size - ((s.id * 7 + f.path_id) % 13) * "
           "4096 * (1 + s.id % 5), f.alloc, f.files, f.folders FROM folders f, snapshots s "
           "WHERE f.snapshot_id = 1 AND s.id > 1 ORDER BY s.id, f.path_id;"
           "INSERT INTO largest_files SELECT s.id, l.rank, l.path_id, l.size, l.alloc "
           "FROM largest_files l, snapshots s WHERE l.snapshot_id = 1 AND s.id > 1 "
           "ORDER BY s.id, l.rank;";
}

struct TFigures {
    TTimed firstRecord, laterRecord, history, growthRoot, growthSub, fullRecord;
    double fill = 0;
    double bytesPerSnapshot = 0;
    size_t points = 0, rows = 0;
};

void PrintQueries(const char* store, const TFigures& f) {
    std::printf(
        "%-10s history of a folder over %zu snapshots %.1f ms (cpu %.1f ms); growth table root "
        "%.1f ms (cpu %.1f ms), subfolder %.1f ms (cpu %.1f ms, %zu rows); %.2f MB per snapshot "
        "(fill of %d took %.0f s); a recording into that store %.3f s (cpu %.3f s)\n",
        store, f.points, f.history.wall * 1000, f.history.cpu * 1000, f.growthRoot.wall * 1000,
        f.growthRoot.cpu * 1000, f.growthSub.wall * 1000, f.growthSub.cpu * 1000, f.rows,
        f.bytesPerSnapshot / 1048576.0, kDays, f.fill, f.fullRecord.wall, f.fullRecord.cpu);
}

// Everything measured on one store; `fill` copies snapshot 1 to 365 days, `bytes` gives the
// store's size.
TFigures MeasureStore(const char* label,
                      const std::function<std::unique_ptr<IHistoryStore>()>& open,
                      TFolioscope& report, int runs, const std::function<void()>& fill,
                      const std::function<double()>& bytes, const std::string& folder) {
    TFigures f;
    auto store = open();
    auto record = [&] { store->Record(SnapshotOf(report, "bench", std::time(nullptr), "3.4")); };
    f.firstRecord = Time(1, record);
    f.laterRecord = Time(runs, record);
    std::printf(
        "%-10s record (the record built and written): first %.3f s (cpu %.3f s), later %.3f s "
        "(cpu %.3f s, median of %d)\n",
        label, f.firstRecord.wall, f.firstRecord.cpu, f.laterRecord.wall, f.laterRecord.cpu, runs);
    // Back to the first snapshot alone, then 365 days of it.
    std::vector<int64_t> later;
    for (const TSnapshotInfo& s : store->Snapshots())
        if (s.id != 1) later.push_back(s.id);
    store->Remove(later);
    const auto t0 = Clock::now();
    fill();
    f.fill = Seconds(t0, Clock::now());
    store = open();
    const std::vector<TSnapshotInfo> snapshots = store->Snapshots("bench");
    f.history = Time(kQueryRuns, [&] { f.points = store->FolderHistory("bench", folder).size(); });
    const int64_t then = snapshots[snapshots.size() - 31].id, now = snapshots.back().id;
    f.growthRoot = Time(kQueryRuns, [&] { store->Growth(then, now, report.FRootPath, 20); });
    f.growthSub = Time(kQueryRuns, [&] { f.rows = store->Growth(then, now, folder, 20).size(); });
    f.bytesPerSnapshot = bytes() / snapshots.size();
    f.fullRecord = Time(1, record);  // the 366th
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    const std::string root = DefaultFixturePath(count);
    const TFixtureStats stats = GenerateFixtureTree(root, count, 1);
    const std::string work = root + ".history-bench";
    test::RemoveTree(work);
    mkdir(work.c_str(), 0755);
    std::printf("tree: %s (%llu files, %llu folders), load average now: ", root.c_str(),
                static_cast<unsigned long long>(stats.files),
                static_cast<unsigned long long>(stats.folders));
    std::fflush(stdout);
    if (std::system("cut -d' ' -f1-3 /proc/loadavg") != 0) std::printf("(unknown)\n");

    TFolioscope report;
    const TTimed scan = Time(1, [&] { report.Scan(root + "/"); });
    TSnapshotRecord record;
    const TTimed build = Time(runs, [&] { record = SnapshotOf(report, "bench", 0, "3.4"); });
    // A folder two levels down that has folders below it: the history and growth of a subtree.
    std::string folder = report.FRootPath;
    for (const TRecordedFolder& f : record.folders)
        if (std::count(f.path.begin() + report.FRootPath.size(), f.path.end(), '/') == 2 &&
            f.figures.folders > 10) {
            folder = f.path;
            break;
        }
    std::printf(
        "scan %.2f s (cpu %.2f s); the record built from the report %.3f s (cpu %.3f s; %zu "
        "folders, %zu largest files); folder timed: %s\n",
        scan.wall, scan.cpu, build.wall, build.cpu, record.folders.size(),
        record.largestFiles.size(), folder.c_str());

    const std::string file = work + "/history.db";
    PrintQueries("SQLite",
                 MeasureStore(
                     "SQLite", [&] { return OpenSqliteStore(file); }, report, runs,
                     [&] {
                         sqlite3* db = nullptr;
                         sqlite3_open(file.c_str(), &db);
                         if (sqlite3_exec(db, FillSql(false).c_str(), nullptr, nullptr, nullptr))
                             std::printf("fill failed: %s\n", sqlite3_errmsg(db));
                         sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr,
                                      nullptr);
                         sqlite3_close(db);
                     },
                     [&] {
                         struct stat st {};
                         stat(file.c_str(), &st);
                         return static_cast<double>(st.st_size);
                     },
                     folder));

    test::TempPostgres server;
    if (!server.Started() || !server.CreateDatabase("bench")) {
        std::printf("PostgreSQL: not measured (%s)\n", server.Failure().c_str());
        return 0;
    }
    PrintQueries(
        "PostgreSQL",
        MeasureStore(
            "PostgreSQL", [&] { return OpenPostgresStore(server.ConnInfo("bench")); }, report, runs,
            [&] {
                const std::string why = server.Query("bench", FillSql(true) + "ANALYZE;");
                if (!why.empty()) std::printf("fill failed: %s\n", why.c_str());
            },
            [&] {
                int64_t size = 0;
                server.Query("bench", "SELECT pg_database_size('bench')", &size);
                return static_cast<double>(size);
            },
            folder));
    test::RemoveTree(work);
    return 0;
}
