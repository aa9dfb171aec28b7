#include "viewer/ContentDuplicates.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/DirEntry.h"
#include "platform/FileTime.h"
#include "viewer/ContentFiles.h"

namespace fscope {

namespace {

// A loaded report may keep modification times to the second only.
constexpr double kTimeTolerance = 1.0 / 86400.0;

struct TName {
    TFoldInfo* node;
    std::string path;
};

enum class TSkip { None, Changed, Unreadable };

// One distinct file (device and inode) of a size run, with every name found for it.
struct TIdentity {
    std::vector<TName> names;
    TContentStat stat;
    XXH128_hash_t hash{};   // of the ends, then of the whole content once `whole` is set
    bool whole = false;     // `hash` covers every byte
    TSkip skip = TSkip::None;
};

bool SameHash(const XXH128_hash_t& a, const XXH128_hash_t& b) { return XXH128_isEqual(a, b); }
bool HashLess(const XXH128_hash_t& a, const XXH128_hash_t& b) { return XXH128_cmp(&a, &b) < 0; }

TSkip SkipForOpenError(int error) {
    // Gone, replaced by a link, or its folder replaced: the snapshot no longer holds.
    return error == ENOENT || error == ELOOP || error == ENOTDIR ? TSkip::Changed
                                                                 : TSkip::Unreadable;
}

// The snapshot's size and modification time still describe the open file.
bool MatchesSnapshot(const TFoldInfo& node, const TContentStat& stat) {
    if (!stat.regular || static_cast<double>(stat.size) != node.FSize) return false;
    if (node.FModified == kInvalidDateTime) return true;
    const TDateTime now = FileTimeToDateTime(stat.modified.seconds, stat.modified.nanoseconds);
    return std::fabs(now - node.FModified) <= kTimeTolerance;
}

struct THasher {
    THasher() : state(XXH3_createState()) {
        if (!state) throw std::bad_alloc();
    }
    ~THasher() { XXH3_freeState(state); }
    THasher(const THasher&) = delete;
    THasher& operator=(const THasher&) = delete;
    XXH3_state_t* state;
};

class TSearch {
public:
    TSearch(const TReportScope& source, const TContentSearchOptions& options)
        : source_(source),
          options_(options),
          files_(options.files ? *options.files : DiskContentFiles()),
          edge_(std::max<size_t>(options.edgeBlock, 1)),
          buffer_(std::max(options.readBlock, 2 * edge_)) {}

    TContentSearchResult Run() {
        if (source_.Empty()) return std::move(result_);
        std::vector<TFoldInfo*> files;
        ForEachFile(*source_.items, [&](TFoldInfo* file) {
            if (file->FSize > 0 && (file->FAttr & kAttrReparsePoint) == 0) files.push_back(file);
        });
        std::stable_sort(files.begin(), files.end(),
                         [](const TFoldInfo* a, const TFoldInfo* b) { return a->FSize > b->FSize; });
        // Only sizes held by two or more names are candidates.
        std::vector<std::span<TFoldInfo* const>> runs;
        for (size_t begin = 0; begin < files.size();) {
            size_t end = begin + 1;
            while (end < files.size() && files[end]->FSize == files[begin]->FSize) ++end;
            if (end - begin > 1) {
                runs.emplace_back(files.data() + begin, end - begin);
                result_.candidates += static_cast<int64_t>(end - begin);
            }
            begin = end;
        }
        for (const auto& run : runs) {
            if (!SearchRun(run)) {
                result_.stopped = true;
                break;
            }
        }
        std::stable_sort(result_.groups.begin(), result_.groups.end(),
                         [](const TContentGroup& a, const TContentGroup& b) {
                             return a.Wasted() > b.Wasted();
                         });
        return std::move(result_);
    }

private:
    bool Stopped() const { return options_.stop && options_.stop->load(std::memory_order_relaxed); }

    void Progress(const std::string& path) {
        if (options_.progress) options_.progress(path, done_, result_.candidates);
    }

    void Count(TSkip skip, size_t names) {
        if (skip == TSkip::Changed) result_.changed += static_cast<int64_t>(names);
        if (skip == TSkip::Unreadable) result_.unreadable += static_cast<int64_t>(names);
    }

    // Reads `count` bytes at `offset` into the hash; a short read means the file shrank.
    TSkip HashRange(IContentFile& file, XXH3_state_t* state, uint64_t offset, uint64_t count) {
        while (count > 0) {
            if (Stopped()) return TSkip::None;
            const size_t want = static_cast<size_t>(std::min<uint64_t>(count, buffer_.size()));
            int error = 0;
            const int64_t got = file.ReadAt(offset, buffer_.data(), want, error);
            if (got < 0) return TSkip::Unreadable;
            if (got == 0) return TSkip::Changed;
            XXH3_128bits_update(state, buffer_.data(), static_cast<size_t>(got));
            result_.bytesRead += static_cast<uint64_t>(got);
            offset += static_cast<uint64_t>(got);
            count -= static_cast<uint64_t>(got);
        }
        return TSkip::None;
    }

    // Second pass for one distinct file: opened, checked against the snapshot, its ends hashed
    // (all of it when the ends cover it).
    void HashEnds(TIdentity& id, IContentFile& file) {
        THasher hasher;
        XXH3_128bits_reset(hasher.state);
        const uint64_t size = id.stat.size;
        TSkip skip;
        if (size <= 2 * edge_) {
            skip = HashRange(file, hasher.state, 0, size);
            id.whole = true;
        } else {
            skip = HashRange(file, hasher.state, 0, edge_);
            if (skip == TSkip::None) skip = HashRange(file, hasher.state, size - edge_, edge_);
        }
        id.skip = skip;
        id.hash = XXH3_128bits_digest(hasher.state);
    }

    // Third pass: the whole content, from a fresh open of the same file version.
    void HashWhole(TIdentity& id) {
        const TName& first = id.names.front();
        Progress(first.path);
        int error = 0;
        std::unique_ptr<IContentFile> file = files_.Open(first.path, error);
        if (!file) {
            id.skip = SkipForOpenError(error);
            return;
        }
        TContentStat stat;
        if (!file->Stat(stat, error)) {
            id.skip = TSkip::Unreadable;
            return;
        }
        if (!stat.SameVersion(id.stat)) {
            id.skip = TSkip::Changed;
            return;
        }
        THasher hasher;
        XXH3_128bits_reset(hasher.state);
        id.skip = HashRange(*file, hasher.state, 0, stat.size);
        if (id.skip != TSkip::None) return;
        // Written to while being read: the hash describes no version of the file.
        TContentStat after;
        if (!file->Stat(after, error) || !after.SameVersion(id.stat)) {
            id.skip = TSkip::Changed;
            return;
        }
        id.hash = XXH3_128bits_digest(hasher.state);
        id.whole = true;
    }

    // Groups `ids` (indexes into `all`, none skipped) by hash: the sets of two or more.
    static std::vector<std::vector<size_t>> ByHash(const std::vector<TIdentity>& all,
                                                   std::vector<size_t> ids) {
        std::stable_sort(ids.begin(), ids.end(),
                         [&](size_t a, size_t b) { return HashLess(all[a].hash, all[b].hash); });
        std::vector<std::vector<size_t>> sets;
        for (size_t begin = 0; begin < ids.size();) {
            size_t end = begin + 1;
            while (end < ids.size() && SameHash(all[ids[end]].hash, all[ids[begin]].hash)) ++end;
            if (end - begin > 1) sets.emplace_back(ids.begin() + begin, ids.begin() + end);
            begin = end;
        }
        return sets;
    }

    // One run of names of equal snapshot size. False when stopped.
    bool SearchRun(std::span<TFoldInfo* const> run) {
        std::vector<TIdentity> ids;
        std::map<std::pair<uint64_t, uint64_t>, size_t> byInode;
        for (TFoldInfo* node : run) {
            if (Stopped()) return false;
            TName name{node, source_.report->FullPathOf(node)};
            ++done_;
            Progress(name.path);
            int error = 0;
            std::unique_ptr<IContentFile> file = files_.Open(name.path, error);
            if (!file) {
                Count(SkipForOpenError(error), 1);
                continue;
            }
            TContentStat stat;
            if (!file->Stat(stat, error)) {
                Count(TSkip::Unreadable, 1);
                continue;
            }
            if (!MatchesSnapshot(*node, stat)) {
                Count(TSkip::Changed, 1);
                continue;
            }
            const auto [found, added] = byInode.try_emplace({stat.device, stat.inode}, ids.size());
            if (!added) {
                // Another name of a file already read: never read again, never its own copy.
                TIdentity& id = ids[found->second];
                if (id.skip == TSkip::None)
                    id.names.push_back(std::move(name));
                else
                    Count(id.skip, 1);
                continue;
            }
            TIdentity& id = ids.emplace_back();
            id.stat = stat;
            id.names.push_back(std::move(name));
            HashEnds(id, *file);
            if (Stopped()) return false;
            Count(id.skip, 1);
        }
        std::vector<size_t> live;
        for (size_t n = 0; n < ids.size(); ++n)
            if (ids[n].skip == TSkip::None) live.push_back(n);
        for (std::vector<size_t>& set : ByHash(ids, std::move(live))) {
            if (!ids[set.front()].whole) {
                std::vector<size_t> read;
                for (const size_t n : set) {
                    HashWhole(ids[n]);
                    if (Stopped()) return false;
                    if (ids[n].skip == TSkip::None)
                        read.push_back(n);
                    else
                        Count(ids[n].skip, ids[n].names.size());
                }
                for (const std::vector<size_t>& same : ByHash(ids, std::move(read)))
                    AddGroup(ids, same);
            } else {
                AddGroup(ids, set);
            }
        }
        return true;
    }

    void AddGroup(const std::vector<TIdentity>& ids, const std::vector<size_t>& set) {
        struct TRow {
            const TName* name;
            uint32_t fileId;
        };
        std::vector<TRow> rows;
        for (uint32_t fileId = 0; fileId < set.size(); ++fileId)
            for (const TName& name : ids[set[fileId]].names) rows.push_back({&name, fileId});
        std::sort(rows.begin(), rows.end(),
                  [](const TRow& a, const TRow& b) { return a.name->path < b.name->path; });
        TContentGroup& group = result_.groups.emplace_back();
        group.size = ids[set.front()].stat.size;
        group.copies = static_cast<uint32_t>(set.size());
        for (const TRow& row : rows) {
            group.files.push_back(row.name->node);
            group.fileIds.push_back(row.fileId);
        }
    }

    const TReportScope& source_;
    const TContentSearchOptions& options_;
    IContentFiles& files_;
    const size_t edge_;
    std::vector<char> buffer_;
    TContentSearchResult result_;
    int64_t done_ = 0;
};

}  // namespace

TContentSearchResult FindContentDuplicates(const TReportScope& source,
                                           const TContentSearchOptions& options) {
    return TSearch(source, options).Run();
}

TFileList ContentDuplicateList(const TContentSearchResult& result) {
    auto groups = std::make_shared<TFileGroups>();
    groups->changed = result.changed;
    groups->unreadable = result.unreadable;
    TFileList list;
    list.title = kContentDupTitle;
    for (size_t n = 0; n < result.groups.size(); ++n) {
        const TContentGroup& group = result.groups[n];
        for (size_t row = 0; row < group.files.size(); ++row) {
            list.files.push_back(group.files[row]);
            groups->of[group.files[row]] = {static_cast<uint32_t>(n + 1), group.fileIds[row]};
        }
    }
    list.groups = std::move(groups);
    return list;
}

TGroupSummary SummarizeGroups(std::span<TFoldInfo* const> rows, const TFileGroups& groups) {
    struct TSeen {
        int64_t names = 0;
        double size = 0;
        std::vector<uint32_t> fileIds;
    };
    std::unordered_map<uint32_t, TSeen> seen;
    for (const TFoldInfo* row : rows) {
        const auto found = groups.of.find(row);
        if (found == groups.of.end()) continue;
        TSeen& group = seen[found->second.group];
        ++group.names;
        group.size = row->FSize;
        group.fileIds.push_back(found->second.fileId);
    }
    TGroupSummary summary;
    for (auto& [number, group] : seen) {
        std::sort(group.fileIds.begin(), group.fileIds.end());
        const auto copies = static_cast<uint64_t>(
            std::unique(group.fileIds.begin(), group.fileIds.end()) - group.fileIds.begin());
        if (copies < 2) continue;
        ++summary.groups;
        summary.files += group.names;
        summary.wasted += static_cast<uint64_t>(group.size) * (copies - 1);
    }
    return summary;
}

namespace {

std::string Counted(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string SkippedText(int64_t changed, int64_t unreadable) {
    std::string text;
    if (changed > 0) text = std::to_string(changed) + " changed since the scan";
    if (unreadable > 0)
        text += (text.empty() ? "" : ", ") + std::to_string(unreadable) + " unreadable";
    return text.empty() ? text : "skipped: " + text;
}

std::string GroupStatusText(const TGroupSummary& summary, const std::string& wasted,
                            const TFileGroups& groups) {
    std::string text = Counted(summary.groups, "group", "groups") + ", " +
                       Counted(summary.files, "file", "files") + ", " + wasted + " wasted";
    const std::string skipped = SkippedText(groups.changed, groups.unreadable);
    return skipped.empty() ? text : text + " (" + skipped + ")";
}

}  // namespace fscope
