#include "viewer/ContentDuplicates.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/DirEntry.h"
#include "platform/FileTime.h"
#include "viewer/ContentFiles.h"
#include "viewer/ContentHash.h"

namespace fscope {

namespace {

// A loaded report may keep modification times to the second only.
constexpr double kTimeTolerance = 1.0 / 86400.0;

struct TName {
    TFoldInfo* node;
    std::string path;
};

enum class TSkip { None, Changed, Unreadable };

// Bytes of the blocks of the files compared side by side, together (each gets at least
// kMinCompareBlock and at most the read block).
constexpr size_t kCompareBytes = size_t{16} << 20;
constexpr size_t kMinCompareBlock = 4096;

// One distinct file (device and inode) of a size run, with every name found for it.
struct TIdentity {
    std::vector<TName> names;
    TContentStat stat;
    TContentDigest hash;  // of its ends (of all of it when the ends cover it)
    TSkip skip = TSkip::None;
};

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

class TSearch {
public:
    TSearch(const TReportScope& source, const TContentSearchOptions& options)
        : source_(source),
          options_(options),
          files_(options.files ? *options.files : DiskContentFiles()),
          ownHasher_(options.hasher ? nullptr : NewContentHasher()),
          hasher_(options.hasher ? *options.hasher : *ownHasher_),
          edge_(std::max<size_t>(options.edgeBlock, 1)),
          openAtOnce_(std::max<size_t>(options.openAtOnce, 2)),
          buffer_(std::max(options.readBlock, 2 * edge_)) {}

    TContentSearchResult Run() {
        if (source_.Empty()) return std::move(result_);
        std::vector<TFoldInfo*> files;
        ForEachFile(*source_.items, [&](TFoldInfo* file) {
            if (file->FSize > 0 && (file->FAttr & kAttrReparsePoint) == 0) files.push_back(file);
        });
        std::stable_sort(files.begin(), files.end(), [](const TFoldInfo* a, const TFoldInfo* b) {
            return a->FSize > b->FSize;
        });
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
        std::stable_sort(
            result_.groups.begin(), result_.groups.end(),
            [](const TContentGroup& a, const TContentGroup& b) { return a.Wasted() > b.Wasted(); });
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

    void Skip(TIdentity& id, TSkip skip) {
        id.skip = skip;
        Count(skip, id.names.size());
    }

    // Reads `count` bytes at `offset` into `into`; a short read means the file shrank.
    TSkip ReadFull(IContentFile& file, uint64_t offset, char* into, size_t count) {
        while (count > 0) {
            int error = 0;
            const int64_t got = file.ReadAt(offset, into, count, error);
            if (got < 0) return TSkip::Unreadable;
            if (got == 0) return TSkip::Changed;
            result_.bytesRead += static_cast<uint64_t>(got);
            offset += static_cast<uint64_t>(got);
            into += got;
            count -= static_cast<size_t>(got);
        }
        return TSkip::None;
    }

    // Reads `count` bytes at `offset` into the hash.
    TSkip HashRange(IContentFile& file, uint64_t offset, uint64_t count) {
        while (count > 0) {
            if (Stopped()) return TSkip::None;
            const size_t want = static_cast<size_t>(std::min<uint64_t>(count, buffer_.size()));
            const TSkip skip = ReadFull(file, offset, buffer_.data(), want);
            if (skip != TSkip::None) return skip;
            hasher_.Update(buffer_.data(), want);
            offset += want;
            count -= want;
        }
        return TSkip::None;
    }

    // Second pass for one distinct file: opened, checked against the snapshot, its ends hashed
    // (all of it when the ends cover it).
    void HashEnds(TIdentity& id, IContentFile& file) {
        hasher_.Reset();
        const uint64_t size = id.stat.size;
        TSkip skip;
        if (size <= 2 * edge_) {
            skip = HashRange(file, 0, size);
        } else {
            skip = HashRange(file, 0, edge_);
            if (skip == TSkip::None) skip = HashRange(file, size - edge_, edge_);
        }
        id.skip = skip;
        id.hash = hasher_.Digest();
    }

    // The version of a file read in the second pass, opened again; null (the file skipped) when
    // it changed since or cannot be opened.
    std::unique_ptr<IContentFile> OpenVersion(TIdentity& id) {
        const TName& first = id.names.front();
        Progress(first.path);
        int error = 0;
        std::unique_ptr<IContentFile> file = files_.Open(first.path, error);
        TContentStat stat;
        if (!file)
            Skip(id, SkipForOpenError(error));
        else if (!file->Stat(stat, error))
            Skip(id, TSkip::Unreadable);
        else if (!stat.SameVersion(id.stat))
            Skip(id, TSkip::Changed);
        else
            return file;
        return nullptr;
    }

    // Groups `ids` (indexes into `all`, none skipped) by hash: the sets of two or more.
    static std::vector<std::vector<size_t>> ByHash(const std::vector<TIdentity>& all,
                                                   std::vector<size_t> ids) {
        std::stable_sort(ids.begin(), ids.end(),
                         [&](size_t a, size_t b) { return all[a].hash < all[b].hash; });
        std::vector<std::vector<size_t>> sets;
        for (size_t begin = 0; begin < ids.size();) {
            size_t end = begin + 1;
            while (end < ids.size() && all[ids[end]].hash == all[ids[begin]].hash) ++end;
            if (end - begin > 1) sets.emplace_back(ids.begin() + begin, ids.begin() + end);
            begin = end;
        }
        return sets;
    }

    // Splits `members` (distinct files of one size) into sets of equal bytes, single files
    // included, reading them side by side a block at a time: a file stops being read once its
    // bytes differ from every other's. Files skipped on the way are in no set. Empty when
    // stopped.
    std::vector<std::vector<size_t>> Lockstep(std::vector<TIdentity>& ids,
                                              std::span<const size_t> members) {
        struct TOpen {
            size_t id;
            std::unique_ptr<IContentFile> file;
        };
        std::vector<TOpen> open;
        for (const size_t n : members)
            if (auto file = OpenVersion(ids[n])) open.push_back({n, std::move(file)});
        if (open.empty()) return {};
        const uint64_t size = ids[open.front().id].stat.size;
        // Never more than the file per block: a pair of 100-byte files needs 200 bytes.
        const size_t block = static_cast<size_t>(std::max<uint64_t>(
            1, std::min<uint64_t>(
                   size, std::min(buffer_.size(),
                                  std::max(kMinCompareBlock, kCompareBytes / open.size())))));
        // Grown only: shrinking and growing again would clear the new bytes each time.
        if (compare_.size() < open.size() * block) compare_.resize(open.size() * block);
        const auto bytes = [&](size_t k) { return compare_.data() + k * block; };
        std::vector<std::vector<size_t>> live(1), done;  // positions in `open`
        for (size_t k = 0; k < open.size(); ++k) live.front().push_back(k);
        for (uint64_t offset = 0; offset < size && !live.empty(); offset += block) {
            if (Stopped()) return {};
            const auto want = static_cast<size_t>(std::min<uint64_t>(block, size - offset));
            std::vector<std::vector<size_t>> next;
            for (const std::vector<size_t>& part : live) {
                std::vector<std::vector<size_t>> alike;
                for (const size_t k : part) {
                    const TSkip skip = ReadFull(*open[k].file, offset, bytes(k), want);
                    if (skip != TSkip::None) {
                        Skip(ids[open[k].id], skip);
                        continue;
                    }
                    const auto same = std::find_if(alike.begin(), alike.end(), [&](const auto& a) {
                        return std::memcmp(bytes(a.front()), bytes(k), want) == 0;
                    });
                    if (same == alike.end())
                        alike.push_back({k});
                    else
                        same->push_back(k);
                }
                for (std::vector<size_t>& a : alike)
                    (a.size() > 1 ? next : done).push_back(std::move(a));
            }
            live = std::move(next);
        }
        // Written to while compared: the bytes read are of no one version.
        for (std::vector<size_t>& part : live) {
            std::erase_if(part, [&](size_t k) {
                TContentStat after;
                int error = 0;
                if (open[k].file->Stat(after, error) && after.SameVersion(ids[open[k].id].stat))
                    return false;
                Skip(ids[open[k].id], TSkip::Changed);
                return true;
            });
            if (!part.empty()) done.push_back(std::move(part));
        }
        for (std::vector<size_t>& part : done)
            for (size_t& k : part) k = open[k].id;
        return done;
    }

    // Splits `set` (distinct files of one size whose ends hash alike) into the sets of two or
    // more whose bytes are equal. Up to openAtOnce files, each is read once; a larger set is
    // compared in windows of that many, whose sets then join where their first files are equal.
    std::vector<std::vector<size_t>> ByContent(std::vector<TIdentity>& ids,
                                               const std::vector<size_t>& set) {
        std::vector<std::vector<size_t>> sets;
        for (size_t begin = 0; begin < set.size(); begin += openAtOnce_) {
            const size_t end = std::min(set.size(), begin + openAtOnce_);
            const std::span<const size_t> window(set.data() + begin, end - begin);
            for (std::vector<size_t>& found : Lockstep(ids, window)) {
                auto joins = sets.end();
                for (auto it = sets.begin(); begin > 0 && it != sets.end() && joins == sets.end();
                     ++it) {
                    if (ids[it->front()].skip != TSkip::None) continue;
                    const size_t pair[] = {it->front(), found.front()};
                    const std::vector<std::vector<size_t>> compared = Lockstep(ids, pair);
                    if (compared.size() == 1 && compared.front().size() == 2) joins = it;
                }
                if (Stopped()) return {};
                if (joins != sets.end())
                    joins->insert(joins->end(), found.begin(), found.end());
                else
                    sets.push_back(std::move(found));
            }
            if (Stopped()) return {};
        }
        std::erase_if(sets, [&](std::vector<size_t>& same) {
            std::erase_if(same, [&](size_t n) { return ids[n].skip != TSkip::None; });
            return same.size() < 2;
        });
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
        // The hash only chooses the candidates: files are the same content once their bytes
        // compared equal.
        for (const std::vector<size_t>& set : ByHash(ids, std::move(live))) {
            for (const std::vector<size_t>& same : ByContent(ids, set)) AddGroup(ids, same);
            if (Stopped()) return false;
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
    std::unique_ptr<IContentHasher> ownHasher_;
    IContentHasher& hasher_;
    const size_t edge_;
    const size_t openAtOnce_;
    std::vector<char> buffer_;
    std::vector<char> compare_;  // the blocks of the files compared side by side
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
