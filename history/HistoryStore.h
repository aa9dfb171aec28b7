#pragma once
// The snapshot history: snapshots of folders recorded over time in a store, so a folder's size
// can be followed across months and two recorded times compared without their archives.
//
// One interface, two back ends: an SQLite file (SqliteStore.h, the default) and a PostgreSQL
// database for many machines reporting to one place (PostgresStore.h). Both keep the same
// schema, brought to kHistorySchemaVersion when opened. Paths are stored once and referred to by
// number; every folder path ends in '/'. Path bytes are kept as they are (names need not be
// valid UTF-8).

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fscope {

// The schema a store is brought to when it is opened.
inline constexpr int kHistorySchemaVersion = 2;

// A store that cannot be opened, read or written; the message names the store (a connection
// string with its password masked).
class EHistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A folder's subtree totals: every file below it, every folder below it (not itself), the size
// on disk with the folders' own blocks.
struct TFolderFigures {
    int64_t size = 0;
    int64_t alloc = 0;
    int64_t files = 0;
    int64_t folders = 0;
    bool operator==(const TFolderFigures&) const = default;
};

struct TRecordedFolder {
    std::string path;  // full path, ending in '/'
    TFolderFigures figures;
    bool operator==(const TRecordedFolder&) const = default;
};

struct TRecordedFile {
    std::string path;  // full path
    int64_t size = 0;
    int64_t alloc = 0;
    bool operator==(const TRecordedFile&) const = default;
};

// What one recording stores.
struct TSnapshotRecord {
    std::string host;
    std::string version;  // of the program that took the snapshot
    int64_t time = 0;     // when it was taken, seconds since 1970 (UTC)
    // The root first (its figures are the snapshot's totals), then every folder below it.
    std::vector<TRecordedFolder> folders;
    std::vector<TRecordedFile> largestFiles;  // largest first
};

// A recorded snapshot as the store lists it.
struct TSnapshotInfo {
    int64_t id = 0;
    std::string host;
    std::string root;  // ending in '/'
    std::string version;
    int64_t time = 0;
    TFolderFigures totals;
};

// A folder in one recorded snapshot.
struct TFolderPoint {
    int64_t snapshot = 0;
    int64_t time = 0;
    TFolderFigures figures;
};

// A folder in two recorded snapshots; zero figures where it was not recorded.
struct TFolderGrowth {
    std::string path;
    TFolderFigures then;
    TFolderFigures now;
    int64_t Growth() const { return now.size - then.size; }
};

// Called every few thousand rows while a snapshot is recorded: false stops the recording.
using THistoryProgress = std::function<bool()>;

class IHistoryStore {
public:
    virtual ~IHistoryStore() = default;

    // The store as messages name it: the file, or the connection string, password masked.
    virtual const std::string& Name() const = 0;
    virtual int SchemaVersion() = 0;

    // Records `snapshot` (at least its root) in one transaction and returns its number, or 0
    // when `progress` stopped it. A stopped or failed recording (EHistoryError, or whatever
    // `progress` throws, rethrown) leaves nothing in the store.
    virtual int64_t Record(const TSnapshotRecord& snapshot,
                           const THistoryProgress& progress = {}) = 0;

    // Every host that recorded a snapshot, sorted.
    virtual std::vector<std::string> Hosts() = 0;
    // The snapshots of `host` (of every host when empty), oldest first (then by number).
    virtual std::vector<TSnapshotInfo> Snapshots(const std::string& host = {}) = 0;
    // Every folder recorded in `snapshot`, the root first, then by path.
    virtual std::vector<TRecordedFolder> Folders(int64_t snapshot) = 0;
    virtual std::vector<TRecordedFile> LargestFiles(int64_t snapshot) = 0;
    // `folder` (ending in '/') in every snapshot of `host` that recorded it, oldest first.
    virtual std::vector<TFolderPoint> FolderHistory(const std::string& host,
                                                    const std::string& folder) = 0;
    // The folders below `folder` (not itself) recorded in `then` or `now` whose size grew from
    // one to the other, the `count` that grew most, largest growth first (ties by path).
    virtual std::vector<TFolderGrowth> Growth(int64_t then, int64_t now, const std::string& folder,
                                              size_t count) = 0;

    // Removes the snapshots with their folders and files, and the paths nothing refers to any
    // more, in one transaction. Numbers of no snapshot are ignored.
    virtual void Remove(const std::vector<int64_t>& snapshots) = 0;
};

}  // namespace fscope
