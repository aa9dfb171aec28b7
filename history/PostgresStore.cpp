#include "history/PostgresStore.h"

#include <endian.h>
#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "history/GrowthScope.h"
#include "history/StoreSql.h"

namespace fscope {

namespace {

// Each step brings the schema from the version before it to its own number (history_meta).
// Paths are unique by their SHA-256: an index entry must stay small, a path need not. As in
// the SQLite store, folders are found by their snapshot and path only (no index by path).
constexpr const char* kSteps[] = {
    R"(CREATE TABLE paths (id bigserial PRIMARY KEY, hash bytea NOT NULL UNIQUE,
           path bytea NOT NULL);
       CREATE TABLE snapshots (id bigserial PRIMARY KEY, host text NOT NULL,
           root_id bigint NOT NULL, taken bigint NOT NULL, version text NOT NULL,
           size bigint NOT NULL, alloc bigint NOT NULL, files bigint NOT NULL,
           folders bigint NOT NULL);
       CREATE INDEX snapshots_by_host ON snapshots (host, taken);
       CREATE TABLE folders (snapshot_id bigint NOT NULL, path_id bigint NOT NULL,
           size bigint NOT NULL, alloc bigint NOT NULL, files bigint NOT NULL,
           folders bigint NOT NULL, PRIMARY KEY (snapshot_id, path_id));)",
    R"(CREATE TABLE largest_files (snapshot_id bigint NOT NULL, rank bigint NOT NULL,
           path_id bigint NOT NULL, size bigint NOT NULL, alloc bigint NOT NULL,
           PRIMARY KEY (snapshot_id, rank));
       CREATE INDEX largest_files_by_path ON largest_files (path_id);)",
};
static_assert(std::size(kSteps) == kHistorySchemaVersion);

// The advisory lock of the store: the schema's migration and the removal of unused paths take
// it alone, recordings share it (a path a recording found must not vanish before it commits).
constexpr const char* kLockKey = "7305598263";
constexpr size_t kCopyPiece = 1 << 20;
constexpr int kRowsPerProgress = 4096;
constexpr int kAttempts = 3;  // of a recording that met a deadlock

constexpr Oid kInt8 = 20, kBytea = 17, kText = 25;

// A query parameter, sent in binary form.
struct TParam {
    Oid type;
    std::string bytes;
};

TParam Int8(int64_t value) {
    const uint64_t big = htobe64(static_cast<uint64_t>(value));
    return {kInt8, std::string(reinterpret_cast<const char*>(&big), 8)};
}
TParam Bytea(std::string bytes) { return {kBytea, std::move(bytes)}; }
TParam Text(std::string text) { return {kText, std::move(text)}; }

// A result in binary form.
class TResult {
public:
    explicit TResult(PGresult* result) : result_(result, PQclear) {}
    int Rows() const { return PQntuples(result_.get()); }
    std::string Bytes(int row, int column) const {
        return std::string(PQgetvalue(result_.get(), row, column),
                           static_cast<size_t>(PQgetlength(result_.get(), row, column)));
    }
    int64_t Int(int row, int column) const {
        if (PQgetisnull(result_.get(), row, column)) return 0;
        uint64_t big = 0;
        std::memcpy(&big, PQgetvalue(result_.get(), row, column), 8);
        return static_cast<int64_t>(be64toh(big));
    }
    TFolderFigures Figures(int row, int first) const {
        return {Int(row, first), Int(row, first + 1), Int(row, first + 2), Int(row, first + 3)};
    }
    int64_t Affected() const { return std::atoll(PQcmdTuples(result_.get())); }

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

// A deadlock or a serialization failure: a recording is tried again.
class ETryAgain : public EHistoryError {
public:
    using EHistoryError::EHistoryError;
};

// Appends `bytes` as a bytea value of COPY's text format: "\\x" and hex digits.
void AppendHexBytea(std::string& out, const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\\\x";
    for (const unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
}

class TPostgresStore final : public IHistoryStore {
public:
    TPostgresStore(const std::string& conninfo, int version);
    ~TPostgresStore() override { PQfinish(conn_); }

    const std::string& Name() const override { return name_; }
    int SchemaVersion() override {
        const TResult r = Exec("SELECT value FROM history_meta WHERE key = 'schema_version'", {});
        return r.Rows() ? std::atoi(r.Bytes(0, 0).c_str()) : 0;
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

private:
    // A transaction, rolled back unless committed.
    class TTransaction {
    public:
        explicit TTransaction(TPostgresStore& store) : store_(store) { store_.Exec("BEGIN", {}); }
        ~TTransaction() {
            if (!done_) PQclear(PQexec(store_.conn_, "ROLLBACK"));
        }
        void Commit() {
            store_.Exec("COMMIT", {});
            done_ = true;
        }

    private:
        TPostgresStore& store_;
        bool done_ = false;
    };

    [[noreturn]] void Fail(const std::string& what, const char* message) const {
        std::string why = message ? message : "";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        throw EHistoryError("history store \"" + name_ + "\": " + what + ": " + why);
    }
    // Runs `sql` with `params`; throws EHistoryError when it fails (ETryAgain on a deadlock).
    TResult Exec(const char* sql, const std::vector<TParam>& params);
    TResult Check(PGresult* result, const char* what);
    void Migrate(int version);
    // Streams `rows` (COPY's text format) into `copySql`; false when `progress` stopped it.
    template <class Rows, class Append>
    bool Copy(const char* copySql, const Rows& rows, Append append,
              const std::function<bool()>& goOn);
    int64_t RecordOnce(const TSnapshotRecord& snapshot, const THistoryProgress& progress);

    std::string name_;
    PGconn* conn_ = nullptr;
};

TPostgresStore::TPostgresStore(const std::string& conninfo, int version)
    : name_(MaskConnectionString(conninfo)) {
    if (const std::string problem = ConnectionStringProblem(conninfo); !problem.empty())
        throw EHistoryError(problem);
    conn_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) Fail("cannot connect", PQerrorMessage(conn_));
    // The server's notices ("relation exists, skipping") are not ours to print.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    Migrate(version);
}

TResult TPostgresStore::Check(PGresult* raw, const char* what) {
    TResult result(raw);
    const ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN)
        return result;
    const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
    if (state && (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0))
        throw ETryAgain("history store \"" + name_ + "\": " + what + ": " +
                        PQresultErrorMessage(raw));
    Fail(what, raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn_));
}

TResult TPostgresStore::Exec(const char* sql, const std::vector<TParam>& params) {
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const TParam& p : params) {
        types.push_back(p.type);
        values.push_back(p.bytes.data());
        lengths.push_back(static_cast<int>(p.bytes.size()));
        formats.push_back(1);
    }
    return Check(PQexecParams(conn_, sql, static_cast<int>(params.size()), types.data(),
                              values.data(), lengths.data(), formats.data(), 1),
                 "query failed");
}

void TPostgresStore::Migrate(int version) {
    TTransaction transaction(*this);
    Exec((std::string("SELECT pg_advisory_xact_lock(") + kLockKey + ")").c_str(), {});
    Exec("CREATE TABLE IF NOT EXISTS history_meta (key text PRIMARY KEY, value text NOT NULL)", {});
    const int current = SchemaVersion();
    if (current > kHistorySchemaVersion)
        throw EHistoryError("history store \"" + name_ + "\" has schema version " +
                            std::to_string(current) + ", newer than this program's " +
                            std::to_string(kHistorySchemaVersion));
    for (int step = current; step < version; ++step)
        Check(PQexec(conn_, kSteps[step]), "cannot bring the schema up to date");
    if (current < version)
        Exec(
            "INSERT INTO history_meta VALUES ('schema_version', $1) ON CONFLICT (key) "
            "DO UPDATE SET value = excluded.value",
            {Text(std::to_string(version))});
    transaction.Commit();
}

template <class Rows, class Append>
bool TPostgresStore::Copy(const char* copySql, const Rows& rows, Append append,
                          const std::function<bool()>& goOn) {
    Check(PQexec(conn_, copySql), "cannot start copying");
    std::string piece;
    auto send = [&] {
        if (PQputCopyData(conn_, piece.data(), static_cast<int>(piece.size())) != 1)
            Fail("cannot copy", PQerrorMessage(conn_));
        piece.clear();
    };
    const char* stopped = nullptr;
    try {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!goOn()) {
                stopped = "recording stopped";
                break;
            }
            append(piece, i, rows[i]);
            if (piece.size() >= kCopyPiece) send();
        }
        if (!stopped && !piece.empty()) send();
    } catch (...) {
        // Ends the copy as failed, so the connection is back to a transaction to roll back.
        PQputCopyEnd(conn_, "recording failed");
        while (PGresult* r = PQgetResult(conn_)) PQclear(r);
        throw;
    }
    if (PQputCopyEnd(conn_, stopped) != 1) Fail("cannot end copying", PQerrorMessage(conn_));
    bool failed = false;
    std::string why;
    while (PGresult* r = PQgetResult(conn_)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && !failed) {
            failed = true;
            why = PQresultErrorMessage(r);
        }
        PQclear(r);
    }
    if (stopped) return false;
    if (failed) Fail("cannot copy", why.c_str());
    return true;
}

int64_t TPostgresStore::Record(const TSnapshotRecord& snapshot, const THistoryProgress& progress) {
    if (snapshot.folders.empty()) throw EHistoryError("a snapshot without its root");
    for (int attempt = 1;; ++attempt) {
        try {
            return RecordOnce(snapshot, progress);
        } catch (const ETryAgain&) {
            if (attempt == kAttempts)
                throw EHistoryError("history store \"" + name_ +
                                    "\": the recording kept meeting others' (deadlock)");
        }
    }
}

int64_t TPostgresStore::RecordOnce(const TSnapshotRecord& snapshot,
                                   const THistoryProgress& progress) {
    TTransaction transaction(*this);
    Exec((std::string("SELECT pg_advisory_xact_lock_shared(") + kLockKey + ")").c_str(), {});
    Exec(
        "CREATE TEMP TABLE rec_folders (n bigint, path bytea, size bigint, alloc bigint, "
        "files bigint, folders bigint, hash bytea GENERATED ALWAYS AS (sha256(path)) STORED) "
        "ON COMMIT DROP",
        {});
    Exec(
        "CREATE TEMP TABLE rec_files (rank bigint, path bytea, size bigint, alloc bigint, "
        "hash bytea GENERATED ALWAYS AS (sha256(path)) STORED) ON COMMIT DROP",
        {});
    int rows = 0;
    auto goOn = [&] { return ++rows % kRowsPerProgress != 0 || !progress || progress(); };
    const bool copied =
        Copy(
            "COPY rec_folders (n, path, size, alloc, files, folders) FROM STDIN", snapshot.folders,
            [](std::string& out, size_t i, const TRecordedFolder& f) {
                out += std::to_string(i);
                out += '\t';
                AppendHexBytea(out, f.path);
                for (const int64_t v :
                     {f.figures.size, f.figures.alloc, f.figures.files, f.figures.folders}) {
                    out += '\t';
                    out += std::to_string(v);
                }
                out += '\n';
            },
            goOn) &&
        Copy(
            "COPY rec_files (rank, path, size, alloc) FROM STDIN", snapshot.largestFiles,
            [](std::string& out, size_t i, const TRecordedFile& f) {
                out += std::to_string(i);
                out += '\t';
                AppendHexBytea(out, f.path);
                out += '\t' + std::to_string(f.size) + '\t' + std::to_string(f.alloc) + '\n';
            },
            goOn);
    if (!copied || (progress && !progress())) return 0;
    // New paths go in by their hash in one order, so two recordings adding the same paths
    // wait for each other instead of deadlocking.
    Exec(
        "INSERT INTO paths (hash, path) SELECT DISTINCT ON (hash) hash, path FROM (SELECT "
        "hash, path FROM rec_folders UNION ALL SELECT hash, path FROM rec_files) AS r "
        "ORDER BY hash ON CONFLICT (hash) DO NOTHING",
        {});
    const TResult added = Exec(
        "INSERT INTO snapshots (host, root_id, taken, version, size, alloc, files, folders) "
        "SELECT $1, p.id, $2, $3, r.size, r.alloc, r.files, r.folders FROM rec_folders r "
        "JOIN paths p ON p.hash = r.hash WHERE r.n = 0 RETURNING id",
        {Text(snapshot.host), Int8(snapshot.time), Text(snapshot.version)});
    if (added.Rows() != 1) Fail("cannot record", "the root's path is missing");
    const int64_t id = added.Int(0, 0);
    const TResult folders = Exec(
        "INSERT INTO folders SELECT $1, p.id, r.size, r.alloc, r.files, r.folders "
        "FROM rec_folders r JOIN paths p ON p.hash = r.hash",
        {Int8(id)});
    const TResult files = Exec(
        "INSERT INTO largest_files SELECT $1, r.rank, p.id, r.size, r.alloc "
        "FROM rec_files r JOIN paths p ON p.hash = r.hash",
        {Int8(id)});
    if (folders.Affected() != static_cast<int64_t>(snapshot.folders.size()) ||
        files.Affected() != static_cast<int64_t>(snapshot.largestFiles.size()))
        Fail("cannot record", "paths went missing while recording");
    transaction.Commit();
    return id;
}

std::vector<std::string> TPostgresStore::Hosts() {
    const TResult r =
        Exec("SELECT host FROM snapshots GROUP BY host ORDER BY host COLLATE \"C\"", {});
    std::vector<std::string> hosts;
    for (int i = 0; i < r.Rows(); ++i) hosts.push_back(r.Bytes(i, 0));
    return hosts;
}

std::vector<TSnapshotInfo> TPostgresStore::Snapshots(const std::string& host) {
    const TResult r = Exec(StoreSql(TStoreSql::Snapshots, '$').c_str(), {Text(host)});
    std::vector<TSnapshotInfo> list;
    for (int i = 0; i < r.Rows(); ++i)
        list.push_back({r.Int(i, 0), r.Bytes(i, 1), r.Bytes(i, 2), r.Bytes(i, 3), r.Int(i, 4),
                        r.Figures(i, 5)});
    return list;
}

std::vector<TRecordedFolder> TPostgresStore::Folders(int64_t snapshot) {
    const TResult r = Exec(StoreSql(TStoreSql::Folders, '$').c_str(), {Int8(snapshot)});
    std::vector<TRecordedFolder> list;
    for (int i = 0; i < r.Rows(); ++i) list.push_back({r.Bytes(i, 0), r.Figures(i, 1)});
    return list;
}

std::vector<TRecordedFile> TPostgresStore::LargestFiles(int64_t snapshot) {
    const TResult r = Exec(StoreSql(TStoreSql::LargestFiles, '$').c_str(), {Int8(snapshot)});
    std::vector<TRecordedFile> list;
    for (int i = 0; i < r.Rows(); ++i) list.push_back({r.Bytes(i, 0), r.Int(i, 1), r.Int(i, 2)});
    return list;
}

std::vector<TFolderPoint> TPostgresStore::FolderHistory(const std::string& host,
                                                        const std::string& folder) {
    // Each snapshot of the host looks its row up by the primary key.
    const TResult r = Exec(
        "SELECT s.id, s.taken, f.size, f.alloc, f.files, f.folders FROM snapshots s "
        "CROSS JOIN LATERAL (SELECT * FROM folders WHERE snapshot_id = s.id AND path_id = "
        "(SELECT id FROM paths WHERE hash = sha256($1))) f WHERE s.host = $2 "
        "ORDER BY s.taken, s.id",
        {Bytea(folder), Text(host)});
    std::vector<TFolderPoint> points;
    for (int i = 0; i < r.Rows(); ++i)
        points.push_back({r.Int(i, 0), r.Int(i, 1), r.Figures(i, 2)});
    return points;
}

std::vector<TFolderGrowth> TPostgresStore::Growth(int64_t then, int64_t now,
                                                  const std::string& folder, size_t count) {
    std::vector<TFolderGrowth> rows;
    const TResult root = Exec(StoreSql(TStoreSql::SnapshotRoot, '$').c_str(), {Int8(now)});
    if (count == 0 || root.Rows() == 0) return rows;
    const TGrowthScope scope = GrowthScopeOf(root.Bytes(0, 1), folder);
    if (scope.kind == TGrowthScope::kNothing) return rows;
    std::vector<TParam> params = {Int8(then), Int8(now), Int8(GrowthRowCount(count))};
    if (scope.kind == TGrowthScope::kAllButRoot) params.push_back(Int8(root.Int(0, 0)));
    if (scope.kind == TGrowthScope::kPathsBetween) {
        params.push_back(Bytea(scope.after));
        params.push_back(Bytea(scope.before));
    }
    const TResult r = Exec(GrowthQuery(scope.kind, '$').c_str(), params);
    for (int i = 0; i < r.Rows(); ++i)
        rows.push_back({r.Bytes(i, 0), r.Figures(i, 1), r.Figures(i, 5)});
    return rows;
}

void TPostgresStore::Remove(const std::vector<int64_t>& snapshots) {
    TTransaction transaction(*this);
    Exec((std::string("SELECT pg_advisory_xact_lock(") + kLockKey + ")").c_str(), {});
    Exec("CREATE TEMP TABLE gone_paths (id bigint PRIMARY KEY) ON COMMIT DROP", {});
    for (const int64_t id : snapshots) {
        Exec(
            "INSERT INTO gone_paths SELECT path_id FROM folders WHERE snapshot_id = $1 "
            "UNION SELECT path_id FROM largest_files WHERE snapshot_id = $1 "
            "UNION SELECT root_id FROM snapshots WHERE id = $1 ON CONFLICT DO NOTHING",
            {Int8(id)});
        for (const TStoreSql drop :
             {TStoreSql::DropFolders, TStoreSql::DropLargestFiles, TStoreSql::DropSnapshot})
            Exec(StoreSql(drop, '$').c_str(), {Int8(id)});
    }
    Exec(
        "DELETE FROM paths p USING gone_paths g WHERE p.id = g.id "
        "AND NOT EXISTS (SELECT 1 FROM snapshots s JOIN folders f ON f.snapshot_id = s.id "
        "AND f.path_id = p.id) "
        "AND NOT EXISTS (SELECT 1 FROM largest_files WHERE path_id = p.id) "
        "AND NOT EXISTS (SELECT 1 FROM snapshots WHERE root_id = p.id)",
        {});
    transaction.Commit();
}

// The end of a connection string's value starting at `at`: a quoted value ('...', with
// backslash escapes) or up to the next white space.
size_t ValueEnd(const std::string& s, size_t at) {
    if (at < s.size() && s[at] == '\'') {
        for (size_t i = at + 1; i < s.size(); ++i) {
            if (s[i] == '\\')
                ++i;
            else if (s[i] == '\'')
                return i + 1;
        }
        return s.size();
    }
    size_t end = at;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    return end;
}

}  // namespace

std::string ConnectionStringProblem(const std::string& conninfo) {
    const std::string name = "history store \"" + MaskConnectionString(conninfo) + "\": ";
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
    if (!options) {
        // libpq's reason quotes the text near the fault, which may be part of a password.
        std::string why = parseError ? parseError : "not a connection string";
        PQfreemem(parseError);
        if (conninfo.find("password") != std::string::npos ||
            conninfo.find('@') != std::string::npos)
            why = "not a valid connection string";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        return name + "cannot read the connection string: " + why;
    }
    bool password = false;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) password = true;
    PQconninfoFree(options);
    if (password)
        return name +
               "the connection string holds a password; put it in ~/.pgpass or the service "
               "file (~/.pg_service.conf) instead";
    return "";
}

std::string MaskConnectionString(const std::string& conninfo) {
    constexpr const char* kMask = "****";
    std::string s = conninfo;
    const bool uri = s.starts_with("postgresql://") || s.starts_with("postgres://");
    if (uri) {
        // postgresql://user:password@host/...: the password between the first ':' and the '@'
        // of the authority; "password=" among the query parameters after '?'.
        const size_t start = s.find("://") + 3;
        const size_t authorityEnd = s.find_first_of("/?", start);
        const size_t at = s.rfind('@', authorityEnd == std::string::npos ? s.size() : authorityEnd);
        if (at != std::string::npos && at >= start) {
            const size_t colon = s.find(':', start);
            if (colon != std::string::npos && colon < at)
                s.replace(colon + 1, at - colon - 1, kMask);
        }
        const size_t query = s.find('?');
        for (size_t p = query; p != std::string::npos && p < s.size(); p = s.find('&', p + 1)) {
            if (s.compare(p + 1, 9, "password=") == 0) {
                const size_t value = p + 10, end = s.find('&', value);
                s.replace(value, (end == std::string::npos ? s.size() : end) - value, kMask);
            }
        }
        return s;
    }
    // keyword = value pairs.
    for (size_t i = 0; i < s.size();) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t keyEnd = i;
        while (keyEnd < s.size() && s[keyEnd] != '=' &&
               !std::isspace(static_cast<unsigned char>(s[keyEnd])))
            ++keyEnd;
        const std::string key = s.substr(i, keyEnd - i);
        size_t eq = keyEnd;
        while (eq < s.size() && std::isspace(static_cast<unsigned char>(s[eq]))) ++eq;
        if (eq >= s.size() || s[eq] != '=') {
            // Not a keyword: the string is broken here, and what follows may be a password's
            // part after a space.
            if (i < s.size()) s.replace(i, std::string::npos, kMask);
            break;
        }
        size_t value = eq + 1;
        while (value < s.size() && std::isspace(static_cast<unsigned char>(s[value]))) ++value;
        size_t end = ValueEnd(s, value);
        if (key == "password") {
            s.replace(value, end - value, kMask);
            end = value + std::strlen(kMask);
        }
        i = end;
    }
    return s;
}

std::unique_ptr<IHistoryStore> OpenPostgresStore(const std::string& conninfo, int version) {
    return std::make_unique<TPostgresStore>(conninfo, version);
}

}  // namespace fscope
