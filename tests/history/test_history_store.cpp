// One table of cases run against both stores: an SQLite file and a database on a PostgreSQL
// server this program starts for itself. Each case gets a fresh, empty store.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "history/HistoryStore.h"
#include "history/PostgresStore.h"
#include "history/SqliteStore.h"
#include "support/TempPostgres.h"
#include "support/TempTree.h"

using namespace fscope;

namespace {

// The server every PostgreSQL case shares (one database per case), started on first use.
test::TempPostgres& Server() {
    static test::TempPostgres server;
    return server;
}

// A fresh store of one back end, and raw SQL on it for what the interface does not show.
class TBackend {
public:
    virtual ~TBackend() = default;
    std::unique_ptr<IHistoryStore> Open(int version = kHistorySchemaVersion) {
        return OpenAt(version);
    }
    virtual std::unique_ptr<IHistoryStore> OpenAt(int version) = 0;
    // Runs `sql`; the first column of its first row as a number (0 when none).
    virtual int64_t Sql(const std::string& sql) = 0;
    // SQL that adds a snapshot the way a store of schema version 1 held it: number 1, host
    // "old", root "/r/" (10 bytes, 1 file), taken at 1000, with the folder "/r/a/" (4 bytes).
    virtual const char* Version1Snapshot() const = 0;
    // SQL that marks the store as one of schema version 99.
    virtual const char* NewerSchema() const = 0;
};

class TSqliteBackend final : public TBackend {
public:
    std::unique_ptr<IHistoryStore> OpenAt(int version) override {
        return OpenSqliteStore(file_, version);
    }
    int64_t Sql(const std::string& sql) override {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        int64_t value = 0;
        char* error = nullptr;
        const int code = sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int, char** values, char**) {
                if (values[0]) *static_cast<int64_t*>(out) = std::atoll(values[0]);
                return 0;
            },
            &value, &error);
        EXPECT_EQ(code, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        return value;
    }
    const char* Version1Snapshot() const override {
        return "INSERT INTO paths VALUES (7, X'2F722F'), (8, X'2F722F612F');"
               "INSERT INTO snapshots VALUES (1, 'old', 7, 1000, '3.3', 10, 4096, 1, 1);"
               "INSERT INTO folders VALUES (1, 7, 10, 4096, 1, 1), (1, 8, 4, 4096, 1, 0);";
    }
    const char* NewerSchema() const override { return "PRAGMA user_version = 99"; }

private:
    test::TempTree tree_;
    std::string file_ = tree_.Path("history.db");
};

class TPostgresBackend final : public TBackend {
public:
    TPostgresBackend() {
        static std::atomic<int> cases{0};
        database_ = "case" + std::to_string(++cases);
        if (!Server().Started() || !Server().CreateDatabase(database_))
            throw std::runtime_error(Server().Failure());
    }
    std::unique_ptr<IHistoryStore> OpenAt(int version) override {
        return OpenPostgresStore(Server().ConnInfo(database_), version);
    }
    int64_t Sql(const std::string& sql) override {
        int64_t value = 0;
        const std::string why = Server().Query(database_, sql, &value);
        EXPECT_EQ(why, "") << sql;
        return value;
    }
    const char* Version1Snapshot() const override {
        return "INSERT INTO paths VALUES (7, sha256('\\x2f722f'), '\\x2f722f'),"
               "(8, sha256('\\x2f722f612f'), '\\x2f722f612f');"
               "SELECT setval('paths_id_seq', 8);"
               "INSERT INTO snapshots VALUES (1, 'old', 7, 1000, '3.3', 10, 4096, 1, 1);"
               "SELECT setval('snapshots_id_seq', 1);"
               "INSERT INTO folders VALUES (1, 7, 10, 4096, 1, 1), (1, 8, 4, 4096, 1, 0);";
    }
    const char* NewerSchema() const override {
        return "UPDATE history_meta SET value = '99' WHERE key = 'schema_version'";
    }

private:
    std::string database_;
};

TFolderFigures Fig(int64_t size, int64_t files = 1, int64_t folders = 0) {
    return {size, (size + 4095) / 4096 * 4096 + 4096 * (folders + 1), files, folders};
}

// A snapshot of the root "/r/" with the folders given (paths below it, sizes), its totals the
// sum of the top-level ones' sizes.
TSnapshotRecord Snapshot(const std::string& host, int64_t time,
                         const std::vector<std::pair<std::string, int64_t>>& folders) {
    TSnapshotRecord record{host, "3.4", time, {{"/r/", {}}}, {}};
    for (const auto& [path, size] : folders) {
        record.folders.push_back({"/r/" + path, Fig(size)});
        if (path.find('/') == path.size() - 1) record.folders.front().figures.size += size;
    }
    record.folders.front().figures.folders = static_cast<int64_t>(folders.size());
    return record;
}

// A snapshot of `folders` generated folders (for recordings long enough to be stopped).
TSnapshotRecord Large(const std::string& host, int64_t time, int folders) {
    TSnapshotRecord record{host, "3.4", time, {{"/big/", Fig(folders, folders, folders)}}, {}};
    for (int i = 0; i < folders; ++i) {
        record.folders.push_back({"/big/d" + std::to_string(i) + "/", Fig(i)});
        record.largestFiles.push_back({"/big/d" + std::to_string(i) + "/f", i, 4096});
    }
    return record;
}

std::vector<TRecordedFolder> SortedByPath(std::vector<TRecordedFolder> folders) {
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return folders;
}

// Every snapshot in `store` holds exactly its recorded folder count (root included) and no
// more largest files than files.
void ExpectComplete(IHistoryStore& store, const std::vector<TSnapshotInfo>& snapshots) {
    for (const TSnapshotInfo& s : snapshots) {
        EXPECT_EQ(static_cast<int64_t>(store.Folders(s.id).size()), s.totals.folders + 1)
            << s.host << " " << s.id;
        EXPECT_LE(static_cast<int64_t>(store.LargestFiles(s.id).size()), s.totals.files);
    }
}

using TCaseBody = std::function<void(TBackend&)>;
struct TCase {
    const char* name;
    TCaseBody body;
};

const TCase kCases[] = {
    {"RecordsAndReadsBackEveryFigureAndPathByte",
     [](TBackend& backend) {
         auto store = backend.Open();
         // Names as the file system takes them: not UTF-8, COPY's and SQL's special
         // characters, a path longer than any index entry may be.
         const std::string odd = std::string("odd\xff\t\\\n'\"") + '\x01' + "/";
         const std::string deep = std::string(3000, 'x') + "/";
         TSnapshotRecord one = Snapshot("alpha", 2000, {{"a/", 100}, {odd, 7}, {deep, 3}});
         one.largestFiles = {{"/r/a/big", 90, 4096}, {"/r/" + odd + "f", 7, 4096}};
         const TSnapshotRecord two = Snapshot("beta", 1000, {{"a/", 5}});
         const int64_t first = store->Record(one);
         const int64_t second = store->Record(two);
         ASSERT_GT(first, 0);
         ASSERT_GT(second, 0);
         EXPECT_NE(first, second);

         EXPECT_EQ(store->Hosts(), (std::vector<std::string>{"alpha", "beta"}));
         const std::vector<TSnapshotInfo> all = store->Snapshots();
         ASSERT_EQ(all.size(), 2u);
         EXPECT_EQ(all[0].id, second);  // oldest first, not in recording order
         EXPECT_EQ(all[1].id, first);
         EXPECT_EQ(all[1].host, "alpha");
         EXPECT_EQ(all[1].root, "/r/");
         EXPECT_EQ(all[1].version, "3.4");
         EXPECT_EQ(all[1].time, 2000);
         EXPECT_EQ(all[1].totals, one.folders.front().figures);
         ASSERT_EQ(store->Snapshots("beta").size(), 1u);
         EXPECT_EQ(store->Snapshots("beta")[0].id, second);
         EXPECT_TRUE(store->Snapshots("gamma").empty());

         EXPECT_EQ(store->Folders(first), SortedByPath(one.folders));
         EXPECT_EQ(store->Folders(second), SortedByPath(two.folders));
         EXPECT_EQ(store->LargestFiles(first), one.largestFiles);
         EXPECT_TRUE(store->LargestFiles(second).empty());
         // The paths both snapshots hold are stored once.
         EXPECT_EQ(backend.Sql("SELECT count(*) FROM paths"), 6);
         // What one connection recorded, another reads.
         EXPECT_EQ(backend.Open()->Folders(first), SortedByPath(one.folders));
     }},
    {"GivesAFoldersHistoryOfOneHostOldestFirst",
     [](TBackend& backend) {
         auto store = backend.Open();
         const int64_t late = store->Record(Snapshot("alpha", 3000, {{"a/", 30}, {"a/b/", 4}}));
         const int64_t early = store->Record(Snapshot("alpha", 1000, {{"a/", 10}}));
         store->Record(Snapshot("alpha", 2000, {{"c/", 10}}));  // "a/" not recorded then
         store->Record(Snapshot("beta", 1500, {{"a/", 99}}));
         const std::vector<TFolderPoint> points = store->FolderHistory("alpha", "/r/a/");
         ASSERT_EQ(points.size(), 2u);
         EXPECT_EQ(points[0].snapshot, early);
         EXPECT_EQ(points[0].time, 1000);
         EXPECT_EQ(points[0].figures, Fig(10));
         EXPECT_EQ(points[1].snapshot, late);
         EXPECT_EQ(points[1].figures, Fig(30));
         EXPECT_EQ(store->FolderHistory("alpha", "/r/").size(), 3u);
         EXPECT_EQ(store->FolderHistory("beta", "/r/a/").size(), 1u);
         EXPECT_TRUE(store->FolderHistory("alpha", "/r/nowhere/").empty());
     }},
    {"ListsTheFoldersBelowThatGrewMostBetweenTwoTimes",
     [](TBackend& backend) {
         auto store = backend.Open();
         const int64_t then = store->Record(Snapshot("h", 1000,
                                                     {{"a/", 100},
                                                      {"a/grew/", 10},
                                                      {"a/same/", 5},
                                                      {"a/shrank/", 50},
                                                      {"a/gone/", 1},
                                                      {"a/tie2/", 1},
                                                      {"a/tie1/", 1},
                                                      {"ab/", 1}}));
         const int64_t now = store->Record(Snapshot("h", 2000,
                                                    {{"a/", 300},
                                                     {"a/grew/", 110},
                                                     {"a/same/", 5},
                                                     {"a/shrank/", 20},
                                                     {"a/new/", 60},
                                                     {"a/new/deep/", 60},
                                                     {"a/tie2/", 11},
                                                     {"a/tie1/", 11},
                                                     {"ab/", 1000}}));
         const std::vector<TFolderGrowth> rows = store->Growth(then, now, "/r/a/", 20);
         std::vector<std::string> paths;
         for (const TFolderGrowth& row : rows) paths.push_back(row.path);
         // Not the folder itself, not "/r/ab/" (a sibling sharing its first bytes), nothing
         // that shrank, stayed or vanished; ties by path.
         EXPECT_EQ(paths, (std::vector<std::string>{"/r/a/grew/", "/r/a/new/", "/r/a/new/deep/",
                                                    "/r/a/tie1/", "/r/a/tie2/"}));
         ASSERT_EQ(rows.size(), 5u);
         EXPECT_EQ(rows[0].then, Fig(10));
         EXPECT_EQ(rows[0].now, Fig(110));
         EXPECT_EQ(rows[0].Growth(), 100);
         EXPECT_EQ(rows[1].then, TFolderFigures{});  // new: nothing then
         EXPECT_EQ(rows[1].Growth(), 60);
         // Cut inside a tie: the tie is broken by path, whatever order the paths came in.
         const std::vector<TFolderGrowth> cut = store->Growth(then, now, "/r/a/", 4);
         ASSERT_EQ(cut.size(), 4u);
         EXPECT_EQ(cut[3].path, "/r/a/tie1/");
         EXPECT_EQ(store->Growth(then, now, "/r/a/", 2).size(), 2u);
         EXPECT_TRUE(store->Growth(then, now, "/r/a/", 0).empty());
         EXPECT_EQ(store->Growth(then, now, "/r/a/", SIZE_MAX).size(), 5u);
         // From the root: "/r/ab/" and "/r/a/" lead.
         const std::vector<TFolderGrowth> top = store->Growth(then, now, "/r/", 2);
         ASSERT_EQ(top.size(), 2u);
         EXPECT_EQ(top[0].path, "/r/ab/");
         EXPECT_EQ(top[1].path, "/r/a/");
         // Above the root the root itself counts; beside it nothing does.
         const std::vector<TFolderGrowth> above = store->Growth(then, now, "/", 1);
         ASSERT_EQ(above.size(), 1u);
         EXPECT_EQ(above[0].path, "/r/");
         EXPECT_EQ(above[0].Growth(), 1300 - 101);
         EXPECT_TRUE(store->Growth(then, now, "/s/", 20).empty());
         EXPECT_TRUE(store->Growth(then, now, "/r/a/grew/", 20).empty());
         // Backwards in time, what shrank has grown.
         const std::vector<TFolderGrowth> back = store->Growth(now, then, "/r/a/", 20);
         ASSERT_FALSE(back.empty());
         EXPECT_EQ(back[0].path, "/r/a/shrank/");
     }},
    {"RemovesSnapshotsWithTheirRowsAndThePathsOnlyTheyUsed",
     [](TBackend& backend) {
         auto store = backend.Open();
         TSnapshotRecord oldOne = Snapshot("h", 1000, {{"a/", 1}, {"only-old/", 2}});
         oldOne.largestFiles = {{"/r/only-old/file", 2, 4096}};
         const int64_t old = store->Record(oldOne);
         const int64_t mid = store->Record(Snapshot("h", 2000, {{"a/", 1}}));
         const TSnapshotRecord keptRecord = Snapshot("h", 3000, {{"a/", 5}, {"new/", 1}});
         const int64_t kept = store->Record(keptRecord);
         store->Remove({old, mid, 999999});
         const std::vector<TSnapshotInfo> left = store->Snapshots();
         ASSERT_EQ(left.size(), 1u);
         EXPECT_EQ(left[0].id, kept);
         EXPECT_EQ(store->Folders(kept), SortedByPath(keptRecord.folders));
         EXPECT_TRUE(store->Folders(old).empty());
         EXPECT_TRUE(store->LargestFiles(old).empty());
         // "/r/", "/r/a/", "/r/new/" stay; "/r/only-old/" and its file went.
         EXPECT_EQ(backend.Sql("SELECT count(*) FROM paths"), 3);
         EXPECT_EQ(store->FolderHistory("h", "/r/a/").size(), 1u);
         // A path removed can come back.
         const int64_t again = store->Record(oldOne);
         EXPECT_EQ(store->Folders(again), SortedByPath(oldOne.folders));
     }},
    {"AFailedStoppedOrKilledRecordingLeavesNothing",
     [](TBackend& backend) {
         auto store = backend.Open();
         const TSnapshotRecord big = Large("h", 1000, 20000);
         int calls = 0;
         EXPECT_THROW(store->Record(big,
                                    [&]() -> bool {
                                        if (++calls == 2) throw std::runtime_error("disk full");
                                        return true;
                                    }),
                      std::runtime_error);
         calls = 0;
         EXPECT_EQ(store->Record(big, [&] { return ++calls < 3; }), 0);
         // A recording whose process dies half-way.
         const pid_t child = fork();
         if (child == 0) {
             int rows = 0;
             backend.Open()->Record(big, [&]() -> bool {
                 if (++rows == 3) _exit(0);
                 return true;
             });
             _exit(1);
         }
         int status = 0;
         ASSERT_EQ(waitpid(child, &status, 0), child);
         EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
         EXPECT_TRUE(store->Snapshots().empty());
         EXPECT_TRUE(store->Folders(1).empty());
         EXPECT_EQ(backend.Sql("SELECT count(*) FROM paths"), 0);
         // The store takes the next recording whole.
         const int64_t id = store->Record(big, [] { return true; });
         EXPECT_EQ(store->Folders(id).size(), big.folders.size());
         EXPECT_EQ(store->LargestFiles(id).size(), big.largestFiles.size());
     }},
    {"MigratesAStoreOfAnOlderSchemaAndRefusesANewerOne",
     [](TBackend& backend) {
         EXPECT_EQ(backend.Open(1)->SchemaVersion(), 1);
         backend.Sql(backend.Version1Snapshot());
         auto store = backend.Open();
         EXPECT_EQ(store->SchemaVersion(), kHistorySchemaVersion);
         const std::vector<TSnapshotInfo> snapshots = store->Snapshots();
         ASSERT_EQ(snapshots.size(), 1u);
         EXPECT_EQ(snapshots[0].host, "old");
         EXPECT_EQ(snapshots[0].totals, (TFolderFigures{10, 4096, 1, 1}));
         EXPECT_EQ(store->FolderHistory("old", "/r/a/").size(), 1u);
         EXPECT_TRUE(store->LargestFiles(1).empty());
         // A recording after the migration goes beside the old snapshot.
         TSnapshotRecord next = Snapshot("old", 2000, {{"a/", 8}});
         next.largestFiles = {{"/r/a/f", 8, 4096}};
         const int64_t id = store->Record(next);
         EXPECT_GT(id, 1);
         EXPECT_EQ(store->LargestFiles(id), next.largestFiles);
         EXPECT_EQ(store->FolderHistory("old", "/r/a/").size(), 2u);
         store.reset();
         backend.Sql(backend.NewerSchema());
         try {
             backend.Open();
             ADD_FAILURE() << "a store of a newer schema was opened";
         } catch (const EHistoryError& e) {
             EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
         }
     }},
};

enum class TKind { Sqlite, Postgres };

std::unique_ptr<TBackend> Make(TKind kind) {
    if (kind == TKind::Sqlite) return std::make_unique<TSqliteBackend>();
    return std::make_unique<TPostgresBackend>();
}

class StoreCase : public ::testing::TestWithParam<std::tuple<TKind, size_t>> {};

TEST_P(StoreCase, Runs) {
    const auto [kind, index] = GetParam();
    std::unique_ptr<TBackend> backend = Make(kind);
    kCases[index].body(*backend);
}

INSTANTIATE_TEST_SUITE_P(Both, StoreCase,
                         ::testing::Combine(::testing::Values(TKind::Sqlite, TKind::Postgres),
                                            ::testing::Range(size_t{0}, std::size(kCases))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == TKind::Sqlite
                                                    ? "Sqlite_"
                                                    : "Postgres_") +
                                    kCases[std::get<1>(info.param)].name;
                         });

// Runs `body` in `count` child processes at once; every child's exit code.
std::vector<int> InChildren(int count, const std::function<int(int)>& body) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            int code = 1;
            try {
                code = body(i);
            } catch (const std::exception& e) {
                fprintf(stderr, "child %d: %s\n", i, e.what());
            }
            _exit(code);
        }
        children.push_back(child);
    }
    std::vector<int> codes;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

TEST(StoreConcurrency, TwentyProcessesRecordDifferentHostsIntoOnePostgresStore) {
    TPostgresBackend backend;
    backend.Open();  // the schema is there before the children race (they also race to it below)
    TPostgresBackend fresh;
    constexpr int kHosts = 20;
    for (TBackend* target : std::initializer_list<TBackend*>{&backend, &fresh}) {
        const std::vector<int> codes = InChildren(kHosts, [&](int i) {
            // The same paths for every host: their recordings add the same new paths at once.
            return target->Open()->Record(Large("host" + std::to_string(i), 1000 + i, 2000)) > 0
                       ? 0
                       : 1;
        });
        EXPECT_EQ(codes, std::vector<int>(kHosts, 0));
        auto store = target->Open();
        const std::vector<TSnapshotInfo> snapshots = store->Snapshots();
        ASSERT_EQ(snapshots.size(), size_t{kHosts});
        EXPECT_EQ(store->Hosts().size(), size_t{kHosts});
        ExpectComplete(*store, snapshots);
        EXPECT_EQ(store->Folders(snapshots[7].id), SortedByPath(Large("x", 0, 2000).folders));
        EXPECT_EQ(target->Sql("SELECT count(*) FROM paths"), 1 + 2000 * 2);
    }
}

TEST(StoreConcurrency, AnSqliteStoreIsReadWhileAnotherProcessRecords) {
    TSqliteBackend backend;
    backend.Open();
    constexpr int kSnapshots = 12;
    // The writer starts once the reader has read the empty store, so the reads overlap the
    // recordings however the two processes are scheduled.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        close(started[1]);
        char go;
        if (read(started[0], &go, 1) != 1) _exit(1);
        auto store = backend.Open();
        for (int i = 0; i < kSnapshots; ++i)
            if (store->Record(Large("h", 1000 + i, 5000)) == 0) _exit(1);
        _exit(0);
    }
    close(started[0]);
    auto reader = backend.Open();
    EXPECT_TRUE(reader->Snapshots().empty());
    EXPECT_EQ(write(started[1], "g", 1), 1);
    close(started[1]);
    size_t seen = 0;
    int reads = 0;
    for (bool ended = false; !ended;) {
        int status = 0;
        ended = waitpid(writer, &status, WNOHANG) == writer;  // then one more read
        const std::vector<TSnapshotInfo> snapshots = reader->Snapshots();
        ExpectComplete(*reader, snapshots);
        ASSERT_GE(snapshots.size(), seen);
        seen = snapshots.size();
        ++reads;
        if (ended) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
    EXPECT_EQ(seen, size_t{kSnapshots});
    EXPECT_GE(reads, 1);
    ExpectComplete(*reader, reader->Snapshots());
}

}  // namespace
