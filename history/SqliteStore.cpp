#include "history/SqliteStore.h"

#include <sqlite3.h>

#include <utility>

#include "history/GrowthScope.h"
#include "history/StoreSql.h"

namespace fscope {

namespace {

// Each step brings the schema from the version before it to its own number (user_version).
// Version 1: paths, snapshots, folders. Version 2: the largest files. Folders are found by
// their snapshot and path (the primary key) only: an index by path alone would take a write
// in every part of it per recording, as each path's entries lie apart.
constexpr const char* kSteps[] = {
    R"(CREATE TABLE paths (id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);
       CREATE TABLE snapshots (id INTEGER PRIMARY KEY AUTOINCREMENT, host TEXT NOT NULL,
           root_id INTEGER NOT NULL, taken INTEGER NOT NULL, version TEXT NOT NULL,
           size INTEGER NOT NULL, alloc INTEGER NOT NULL, files INTEGER NOT NULL,
           folders INTEGER NOT NULL);
       CREATE INDEX snapshots_by_host ON snapshots (host, taken);
       CREATE TABLE folders (snapshot_id INTEGER NOT NULL, path_id INTEGER NOT NULL,
           size INTEGER NOT NULL, alloc INTEGER NOT NULL, files INTEGER NOT NULL,
           folders INTEGER NOT NULL, PRIMARY KEY (snapshot_id, path_id)) WITHOUT ROWID;)",
    R"(CREATE TABLE largest_files (snapshot_id INTEGER NOT NULL, rank INTEGER NOT NULL,
           path_id INTEGER NOT NULL, size INTEGER NOT NULL, alloc INTEGER NOT NULL,
           PRIMARY KEY (snapshot_id, rank)) WITHOUT ROWID;
       CREATE INDEX largest_files_by_path ON largest_files (path_id);)",
};
// kSteps[i] raises a file from version i to i + 1, so the number of scripts must equal the newest
// version.
static_assert(std::size(kSteps) == kHistorySchemaVersion);

// Record asks its progress callback once per this many inserted rows, not once per row.
constexpr int kRowsPerProgress = 4096;
// With this busy timeout, a connection that another writer blocks keeps retrying for up to 60 s
// before the call fails.
constexpr int kBusyMilliseconds = 60000;

class TSqliteStore;

// A prepared statement; binds number its parameters from 1.
class TStatement {
public:
    // Throws through the store's Fail when the SQL cannot be prepared, so a constructed object
    // always holds a statement.
    TStatement(TSqliteStore& store, const char* sql);
    ~TStatement() { sqlite3_finalize(stmt_); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    TStatement& Bind(int i, int64_t value) {
        Check(sqlite3_bind_int64(stmt_, i, value));
        return *this;
    }
    TStatement& BindBytes(int i, const std::string& bytes) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes when they are bound, so the string may
        // change or go away before Step. Paths bound as blobs compare byte for byte, whatever
        // their encoding.
        Check(sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    TStatement& BindText(int i, const std::string& text) {
        Check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is there; the statement is reset after its last row.
    bool Step();
    // Runs a statement that returns no rows, then resets it for the next binds.
    void Run() {
        // Bindings survive the reset, so a caller rebinds only the parameters that change.
        while (Step()) {
        }
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Bytes(int column) const {
        // sqlite3_column_blob is called before sqlite3_column_bytes, as SQLite requires. It
        // returns null for an empty or NULL value, which gives "" here instead of building a
        // string from a null pointer.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return std::string(data ? data : "",
                           static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    // Reads size, alloc, files and folders from four adjacent columns starting at `first`; every
    // query read with it selects them in that order.
    TFolderFigures Figures(int first) const {
        return {Int(first), Int(first + 1), Int(first + 2), Int(first + 3)};
    }

private:
    void Check(int code);
    TSqliteStore& store_;
    sqlite3_stmt* stmt_ = nullptr;
};

class TSqliteStore final : public IHistoryStore {
public:
    TSqliteStore(std::string file, int version);
    ~TSqliteStore() override { sqlite3_close_v2(db_); }

    const std::string& Name() const override { return name_; }
    int SchemaVersion() override {
        // Step reads the single row, and Run then resets the statement before it is finalized.
        TStatement version(*this, "PRAGMA user_version");
        version.Step();
        const int value = static_cast<int>(version.Int(0));
        version.Run();
        return value;
    }
    int64_t Record(const TSnapshotRecord& snapshot, const THistoryProgress& progress) override;
    std::vector<std::string> Hosts() override;
    std::vector<TSnapshotInfo> Snapshots(const std::string& host) override;
    std::vector<TRecordedFolder> Folders(int64_t snapshot) override;
    std::vector<TRecordedFile> LargestFiles(int64_t snapshot) override;
    std::vector<TFolderPoint> FolderHistory(const std::string& host,
                                            const std::string& folder) override;
    std::vector<TFolderGrowth> Growth(int64_t then, int64_t now, const std::string& folder,
                                      size_t count) override;
    void Remove(const std::vector<int64_t>& snapshots) override;

    // Prefixes the store's name and appends SQLite's last error on this connection.
    [[noreturn]] void Fail(const std::string& what) const {
        throw EHistoryError("history store \"" + name_ + "\": " + what + ": " +
                            sqlite3_errmsg(db_));
    }
    sqlite3* Db() const { return db_; }
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }

private:
    // A write transaction (BEGIN IMMEDIATE: writers queue at its start, not half-way), rolled
    // back unless committed.
    class TTransaction {
    public:
        explicit TTransaction(TSqliteStore& store) : store_(store) {
            store_.Exec("BEGIN IMMEDIATE");
        }
        ~TTransaction() {
            // A failing ROLLBACK is ignored, because this destructor must not throw, and it may
            // run while an exception unwinds.
            if (!done_) sqlite3_exec(store_.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void Commit() {
            // done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still
            // rolls back.
            store_.Exec("COMMIT");
            done_ = true;
        }

    private:
        TSqliteStore& store_;
        bool done_ = false;
    };
    void Migrate(int version);
    int64_t PathId(TStatement& find, TStatement& add, const std::string& path);

    std::string name_;
    sqlite3* db_ = nullptr;
};

TStatement::TStatement(TSqliteStore& store, const char* sql) : store_(store) {
    if (sqlite3_prepare_v2(store.Db(), sql, -1, &stmt_, nullptr) != SQLITE_OK)
        store.Fail("cannot prepare a query");
}

void TStatement::Check(int code) {
    if (code != SQLITE_OK) store_.Fail("cannot bind a value");
}

bool TStatement::Step() {
    const int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW) return true;
    // The statement is reset both after its last row and on an error, so it can be bound again;
    // any result other than DONE then throws.
    sqlite3_reset(stmt_);
    if (code != SQLITE_DONE) store_.Fail("query failed");
    return false;
}

TSqliteStore::TSqliteStore(std::string file, int version) : name_(std::move(file)) {
    const int code =
        sqlite3_open_v2(name_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // sqlite3_open_v2 usually yields a handle even when it fails, with the message inside it;
        // without a handle, only the text of the code is left. The constructor throws, so the
        // destructor never runs, and the handle is closed here.
        const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw EHistoryError("history store \"" + name_ + "\": cannot open: " + why);
    }
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    // WAL: the window reads while a snapshot is recorded. NORMAL loses at most the last
    // transactions on a power cut, never consistency.
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL");
    // The paths' index and the newest folders stay in memory while a snapshot is recorded.
    Exec("PRAGMA cache_size = -65536");
    Migrate(version);
}

void TSqliteStore::Migrate(int version) {
    // BEGIN IMMEDIATE comes before user_version is read. A second process opening the same file
    // waits here, then finds the version already raised, so it never runs a step twice.
    TTransaction transaction(*this);
    const int current = SchemaVersion();
    if (current > kHistorySchemaVersion)
        throw EHistoryError("history store \"" + name_ + "\" has schema version " +
                            std::to_string(current) + ", newer than this program's " +
                            std::to_string(kHistorySchemaVersion));
    // Example: a file at version 1 opened for version 2 runs only kSteps[1]. A `version` below the
    // file's own runs nothing and leaves the file as it is.
    for (int step = current; step < version; ++step) Exec(kSteps[step]);
    if (current < version) Exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
    transaction.Commit();
}

// Returns the id of a known path, or inserts the path and returns the new id; the UNIQUE path
// column keeps one row per path.
int64_t TSqliteStore::PathId(TStatement& find, TStatement& add, const std::string& path) {
    if (find.BindBytes(1, path).Step()) {
        const int64_t id = find.Int(0);
        // Run resets `find`, which still sits on its row; without it, the next bind on `find`
        // would fail.
        find.Run();
        return id;
    }
    add.BindBytes(1, path).Run();
    // This is read right after the insert, before any other insert on this connection changes it.
    return sqlite3_last_insert_rowid(db_);
}

int64_t TSqliteStore::Record(const TSnapshotRecord& snapshot, const THistoryProgress& progress) {
    // The first folder is the root. It gives the snapshot its root path and totals, and it is also
    // stored as the first folders row.
    if (snapshot.folders.empty()) throw EHistoryError("a snapshot without its root");
    TTransaction transaction(*this);
    TStatement find(*this, "SELECT id FROM paths WHERE path = ?1");
    TStatement add(*this, "INSERT INTO paths (path) VALUES (?1)");
    const TRecordedFolder& root = snapshot.folders.front();
    TStatement addSnapshot(*this,
                           "INSERT INTO snapshots (host, root_id, taken, version, size, alloc, "
                           "files, folders) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    // The root's path, if new, is inserted while these arguments are evaluated, before this insert
    // runs.
    addSnapshot.BindText(1, snapshot.host)
        .Bind(2, PathId(find, add, root.path))
        .Bind(3, snapshot.time)
        .BindText(4, snapshot.version)
        .Bind(5, root.figures.size)
        .Bind(6, root.figures.alloc)
        .Bind(7, root.figures.files)
        .Bind(8, root.figures.folders)
        .Run();
    // This is read at once, because every PathId insert below moves last_insert_rowid to a path's
    // id.
    const int64_t id = sqlite3_last_insert_rowid(db_);
    int rows = 0;
    // Every row is counted, but only every kRowsPerProgress-th one calls `progress` (the 4096th,
    // the 8192nd, and so on). A false answer stops the recording; with no callback, it always goes
    // on.
    auto goOn = [&] { return ++rows % kRowsPerProgress != 0 || !progress || progress(); };
    // A path that appears twice in one snapshot breaks the (snapshot_id, path_id) key; Run then
    // throws and nothing is kept.
    TStatement addFolder(*this, "INSERT INTO folders VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const TRecordedFolder& folder : snapshot.folders) {
        // Returning 0 leaves the transaction uncommitted, so its destructor drops the snapshot and
        // every row written so far.
        if (!goOn()) return 0;
        addFolder.Bind(1, id)
            .Bind(2, PathId(find, add, folder.path))
            .Bind(3, folder.figures.size)
            .Bind(4, folder.figures.alloc)
            .Bind(5, folder.figures.files)
            .Bind(6, folder.figures.folders)
            .Run();
    }
    TStatement addFile(*this, "INSERT INTO largest_files VALUES (?1, ?2, ?3, ?4, ?5)");
    // Ranks count from 0 in the order of largestFiles, and LargestFiles gives them back in that
    // order by ORDER BY rank.
    int64_t rank = 0;
    for (const TRecordedFile& file : snapshot.largestFiles) {
        if (!goOn()) return 0;
        addFile.Bind(1, id)
            .Bind(2, rank++)
            .Bind(3, PathId(find, add, file.path))
            .Bind(4, file.size)
            .Bind(5, file.alloc)
            .Run();
    }
    // A last chance to cancel after all rows are in, even when fewer than kRowsPerProgress rows
    // were written.
    if (progress && !progress()) return 0;
    transaction.Commit();
    return id;
}

std::vector<std::string> TSqliteStore::Hosts() {
    std::vector<std::string> hosts;
    // Bytes also reads text columns, because sqlite3_column_blob returns the bytes of a text
    // value.
    TStatement query(*this, "SELECT DISTINCT host FROM snapshots ORDER BY host");
    while (query.Step()) hosts.push_back(query.Bytes(0));
    return hosts;
}

std::vector<TSnapshotInfo> TSqliteStore::Snapshots(const std::string& host) {
    std::vector<TSnapshotInfo> list;
    // The shared query text already uses SQLite's own ?N marks, so '?' leaves it unchanged.
    TStatement query(*this, StoreSql(TStoreSql::Snapshots, '?').c_str());
    query.BindText(1, host);
    while (query.Step())
        list.push_back({query.Int(0), query.Bytes(1), query.Bytes(2), query.Bytes(3), query.Int(4),
                        query.Figures(5)});
    return list;
}

std::vector<TRecordedFolder> TSqliteStore::Folders(int64_t snapshot) {
    std::vector<TRecordedFolder> list;
    TStatement query(*this, StoreSql(TStoreSql::Folders, '?').c_str());
    query.Bind(1, snapshot);
    while (query.Step()) list.push_back({query.Bytes(0), query.Figures(1)});
    return list;
}

std::vector<TRecordedFile> TSqliteStore::LargestFiles(int64_t snapshot) {
    std::vector<TRecordedFile> list;
    TStatement query(*this, StoreSql(TStoreSql::LargestFiles, '?').c_str());
    query.Bind(1, snapshot);
    while (query.Step()) list.push_back({query.Bytes(0), query.Int(1), query.Int(2)});
    return list;
}

std::vector<TFolderPoint> TSqliteStore::FolderHistory(const std::string& host,
                                                      const std::string& folder) {
    std::vector<TFolderPoint> points;
    // For an unknown folder, the subquery yields NULL, which matches no path_id, so the list is
    // empty. Snapshots taken at the same time are ordered by id.
    TStatement query(*this,
                     "SELECT s.id, s.taken, f.size, f.alloc, f.files, f.folders FROM folders f "
                     "JOIN snapshots s ON s.id = f.snapshot_id "
                     "WHERE f.path_id = (SELECT id FROM paths WHERE path = ?1) AND s.host = ?2 "
                     "ORDER BY s.taken, s.id");
    query.BindBytes(1, folder).BindText(2, host);
    while (query.Step()) points.push_back({query.Int(0), query.Int(1), query.Figures(2)});
    return points;
}

std::vector<TFolderGrowth> TSqliteStore::Growth(int64_t then, int64_t now,
                                                const std::string& folder, size_t count) {
    std::vector<TFolderGrowth> rows;
    TStatement root(*this, StoreSql(TStoreSql::SnapshotRoot, '?').c_str());
    // When no rows are asked for, or snapshot `now` does not exist, the result is an empty list.
    if (count == 0 || !root.Bind(1, now).Step()) return rows;
    const int64_t rootId = root.Int(0);
    const TGrowthScope scope = GrowthScopeOf(root.Bytes(1), folder);
    // Both values are copied out first; Run then finishes the one-row query and resets it.
    root.Run();
    if (scope.kind == TGrowthScope::kNothing) return rows;
    const std::string sql = GrowthQuery(scope.kind, '?');
    TStatement query(*this, sql.c_str());
    query.Bind(1, then).Bind(2, now).Bind(3, GrowthRowCount(count));
    // The fourth and fifth parameters depend on the scope kind: the root's id for kAllButRoot, the
    // two path bounds for kPathsBetween, and none otherwise.
    if (scope.kind == TGrowthScope::kAllButRoot) query.Bind(4, rootId);
    if (scope.kind == TGrowthScope::kPathsBetween)
        query.BindBytes(4, scope.after).BindBytes(5, scope.before);
    while (query.Step()) rows.push_back({query.Bytes(0), query.Figures(1), query.Figures(5)});
    return rows;
}

void TSqliteStore::Remove(const std::vector<int64_t>& snapshots) {
    TTransaction transaction(*this);
    // The temporary table lives as long as the connection. It is emptied before and after use, so
    // each call starts from nothing.
    Exec("CREATE TEMP TABLE IF NOT EXISTS gone_paths (id INTEGER PRIMARY KEY)");
    Exec("DELETE FROM gone_paths");
    TStatement collect(*this,
                       "INSERT OR IGNORE INTO gone_paths SELECT path_id FROM folders "
                       "WHERE snapshot_id = ?1 UNION SELECT path_id FROM largest_files "
                       "WHERE snapshot_id = ?1 UNION SELECT root_id FROM snapshots WHERE id = ?1");
    TStatement dropFolders(*this, StoreSql(TStoreSql::DropFolders, '?').c_str());
    TStatement dropFiles(*this, StoreSql(TStoreSql::DropLargestFiles, '?').c_str());
    TStatement dropSnapshot(*this, StoreSql(TStoreSql::DropSnapshot, '?').c_str());
    for (const int64_t id : snapshots) {
        // Paths are collected before the drops delete the rows that name them. An id with no
        // snapshot adds nothing and deletes nothing.
        collect.Bind(1, id).Run();
        for (TStatement* drop : {&dropFolders, &dropFiles, &dropSnapshot}) drop->Bind(1, id).Run();
    }
    // Only paths the removed snapshots used are checked. Such a path is deleted only if no
    // remaining snapshot refers to it as root, folder or largest file. Example: a folder recorded
    // in snapshots 3 and 5 keeps its path when only 3 is removed.
    Exec(
        "DELETE FROM paths WHERE id IN (SELECT id FROM gone_paths) "
        "AND NOT EXISTS (SELECT 1 FROM snapshots s JOIN folders f ON f.snapshot_id = s.id "
        "AND f.path_id = paths.id) "
        "AND NOT EXISTS (SELECT 1 FROM largest_files WHERE path_id = paths.id) "
        "AND NOT EXISTS (SELECT 1 FROM snapshots WHERE root_id = paths.id)");
    Exec("DELETE FROM gone_paths");
    transaction.Commit();
}

}  // namespace

// Errors from opening or migrating reach the caller as EHistoryError.
std::unique_ptr<IHistoryStore> OpenSqliteStore(const std::string& file, int version) {
    return std::make_unique<TSqliteStore>(file, version);
}

}  // namespace fscope
