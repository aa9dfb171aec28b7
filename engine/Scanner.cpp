// The scan: walks a folder depth first and records every entry in listing order.

#include <algorithm>
#include <cmath>

#include "engine/ByteCount.h"
#include "engine/Folioscope.h"
#include "engine/TreeWalk.h"
#include "platform/TypeNames.h"
#include "platform/Volume.h"

namespace fscope {

// Picks a cluster size from the file-system name and the volume's total bytes, measured in binary
// units; for example, 40 GiB FAT32 gives 32768 and 1 TiB NTFS gives 4096. An unlisted file system,
// or an ExFAT size outside the listed ranges, gives 0.
uint32_t ClusterSizeFor(const std::string& fs, double total) {
    const double mb = total / 1048576.0;
    const double gb = total / 1073741824.0;
    const double tb = gb / 1024.0;
    if (fs == "FAT32" || fs == "FAT16") {
        if (gb <= 8) return 4096;
        if (gb <= 16) return 8192;
        if (gb <= 32) return 16384;
        return 32768;
    }
    if (fs == "NTFS") {
        if (mb >= 512 && tb <= 16) return 4096;
        if (tb > 16 && tb <= 32) return 8192;
        if (tb > 32 && tb <= 64) return 16384;
        if (tb > 64 && tb <= 128) return 32768;
        return 65536;
    }
    if (fs == "ExFAT") {
        if (mb >= 7 && mb <= 256) return 4096;
        if (mb > 256 && gb <= 32) return 32768;
        if (gb > 32 && tb <= 256) return 131072;
        return 0;
    }
    return 0;
}

// A failed volume query gives 0, the same as an unknown file system, so the caller falls back to
// its default.
uint32_t GetClusterSize(const std::string& path) {
    TVolumeInfo v = QueryVolume(path);
    if (!v.ok) return 0;
    return ClusterSizeFor(v.fileSystem, static_cast<double>(v.totalBytes));
}

double TFolioscope::AllocSizeOf(double size) const {
    // Whole clusters, rounded up: an empty file takes none, a full cluster exactly one. A
    // whole length with a power-of-two cluster (every scan's) is rounded without a division.
    const uint64_t cluster = FClusterSize;
    // The 2^53 bound keeps the double an exact integer and keeps length + cluster - 1 from
    // overflowing; for example, size 5000 with cluster 4096 gives (5000 + 4095) & ~4095 = 8192.
    if (size >= 0 && size < 0x1p53 && cluster != 0 && (cluster & (cluster - 1)) == 0) {
        const auto length = static_cast<uint64_t>(size);
        // A fractional size fails this check and takes the ceil path below.
        if (static_cast<double>(length) == size)
            return static_cast<double>((length + cluster - 1) & ~(cluster - 1));
    }
    // The clusters of a length near 2^64 would end past what a report holds.
    return std::min(std::ceil(size / FClusterSize) * FClusterSize, kMaxByteCount);
}

double TFolioscope::SizeOnDiskOf(const TDirEntry& e) const {
    // A recorded allocation wins; without one, a folder counts 0 and a file gets its size rounded
    // up to whole clusters.
    if (e.allocated != kUnknownAllocation) return ByteCountOf(e.allocated);
    return e.IsDirectory() ? 0.0 : AllocSizeOf(ByteCountOf(e.size));
}

void TFolioscope::RecordRootAlloc() {
    TDirEntry e;
    std::string name;
    // If the root cannot be read or is not a folder, its own blocks are recorded as 0.
    const bool known = source_->StatEntry(FRootPath, e, name) == 0 && e.IsDirectory();
    FItems.SetOwnAlloc(known ? SizeOnDiskOf(e) : 0);
}

bool TFolioscope::IsExcludedPath(const std::string& folderPath) const {
    for (const std::string& p : excludedPaths_)
        if (p == folderPath) return true;
    return false;
}

void TFolioscope::PrepareScan(const std::string& path) {
    FItems.items().clear();
    FItems.SetOwnAlloc(0);
    FExtList.Clear();
    links_.Clear();
    FRootPath = path;
    uint32_t cluster = GetClusterSize(path);
    // A cluster size of 0 from the lookup becomes 4096, so AllocSizeOf never divides by zero after
    // a scan is prepared.
    FClusterSize = cluster ? cluster : 4096;
    FSIcons = settings_.SIcons;
    FLoaded = false;
    FFileCount = 0;
    FFolderCount = 0;
}

bool TFolioscope::Scan(const std::string& path) {
    PrepareScan(path);
    // Must follow PrepareScan: the root's size on disk uses the FRootPath and FClusterSize it just
    // set.
    RecordRootAlloc();
    ScanFolder(FRootPath, FItems, nullptr);
    // Runs after the walk because it needs every entry of the finished tree.
    CountHardLinks(*this);
    return true;
}

bool TFolioscope::ScanFolder(const std::string& path, TFoldList& list, TFoldInfo* parent) {
    (void)list;  // entries go to the parent's own list (FItems at top level)
    return Walk(path, parent, false);
}

TFolderId TFolioscope::FolderIdAt(const std::string& path) const {
    TDirEntry e;
    std::string nameStore;
    // A path that cannot be read gives a default-constructed id.
    if (source_->StatEntry(path, e, nameStore) != 0) return {};
    return FolderIdOf(e);
}

bool TFolioscope::Walk(const std::string& rootPath, TFoldInfo* rootParent, bool custom) {
    std::unique_ptr<IFolderReader> rootReader = source_->OpenRoot(rootPath);
    // A root that cannot be opened records nothing, yet Walk still returns true; the chain starts
    // with the root's own id.
    if (rootReader)
        WalkReader(std::move(rootReader), rootPath, rootParent, custom, {FolderIdAt(rootPath)});
    return true;
}

void TFolioscope::WalkReader(std::unique_ptr<IFolderReader> reader, const std::string& path,
                             TFoldInfo* parent, bool custom, std::vector<TFolderId> chain) {
    TTreeWalk(*this, custom, walkThreads_).Run(std::move(reader), path, parent, std::move(chain));
}

}  // namespace fscope
