/*
 * Plans and writes a zip archive from selected snapshot entries. TPlanner walks the selection once
 * and checks each file against the options and the disk. It fills a plan of members, skipped
 * entries and the packed nodes. WriteZip then streams each member through TZipWriter into a
 * TAtomicFile, and ProduceFile checks every file again against the device and inode noted in
 * planning. PlanZip keeps out the archive named by its path, so the plan fits a WriteZip to that
 * same path.
 */
#include "fileops/ZipPacking.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "fileops/FileCommands.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/ZipArchive.h"

namespace fscope {

namespace {

constexpr int kDeflateLevel = 6;  // the usual balance of speed and size
// 1 << 20 is 1,048,576 bytes read per call.
constexpr size_t kReadBlock = 1 << 20;

bool IsHiddenName(std::string_view name) { return !name.empty() && name[0] == '.'; }

// Every part of a member name is an ordinary name.
bool IsSafeMemberName(std::string_view name) {
    // Example: "a/b/" passes, the trailing '/' marking a folder. "a//b" fails on its empty part,
    // and "/a" and "a/../b" fail as well.
    if (name.empty() || name.front() == '/') return false;
    for (;;) {
        const size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos || slash + 1 == name.size()) return true;
        name.remove_prefix(slash + 1);
    }
}

// The names in a folder on disk; false when it cannot be listed.
bool DiskNames(const std::string& folder, std::unordered_set<std::string>& names) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace(name);
    }
    return true;
}

class TPlanner {
public:
    TPlanner(const TFolioscope& report, const TZipOptions& options, const std::string& archive)
        : report_(report), options_(options), archive_(NormalisePath(archive)) {
        struct stat st;
        // stat follows links, so a link naming the archive still yields the archive file's
        // identity. When nothing exists there yet, archiveId_ stays {0, 0} and only the path
        // comparison applies.
        if (::stat(archive_.c_str(), &st) == 0) archiveId_ = {st.st_dev, st.st_ino};
        base_ = NormalisePath(options.baseFolder.empty() ? "/" : options.baseFolder);
    }

    TZipPlan Run(std::span<TFoldInfo* const> selected) {
        for (TFoldInfo* node : DistinctEntries(selected)) {
            if (node->IsFolder())
                AddFolderTree(node);
            else if (AddFile(node))
                plan_.packed.push_back(node);
        }
        // plan_ is moved out, so a planner gives one plan.
        return std::move(plan_);
    }

private:
    std::string PathOf(const TFoldInfo* node) const {
        std::string path = report_.FullPathOf(node);
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    }

    std::string MemberName(const std::string& path) const {
        const std::string prefix = base_ == "/" ? "/" : base_ + "/";
        // Example with base "/home/u": when folderPaths is false, "/home/u/docs/a.txt" becomes
        // "docs/a.txt". "/etc/hosts" becomes "etc/hosts" either way. With folderPaths true, the
        // first becomes "home/u/docs/a.txt".
        if (!options_.folderPaths && path.compare(0, prefix.size(), prefix) == 0)
            return path.substr(prefix.size());
        return path.substr(1);
    }

    void Skip(const std::string& path, std::string reason) {
        plan_.skipped.push_back({path, std::move(reason)});
    }

    // Adds the member if its name is new and safe; false (with the reason) when not.
    bool AddMember(TZipMember member) {
        if (!IsSafeMemberName(member.name)) {
            Skip(member.path, "Its name cannot be stored in an archive.");
            return false;
        }
        // A name is recorded only once it is found safe, and the first entry to claim a name keeps
        // it.
        if (!names_.insert(member.name).second) {
            Skip(member.path, "A member named " + member.name + " is packed already.");
            return false;
        }
        plan_.members.push_back(std::move(member));
        return true;
    }

    bool AddFile(TFoldInfo* node) {
        const std::string path = PathOf(node);
        // The snapshot's attributes are tested first, then the disk, which decides the current
        // kind.
        if (node->FAttr & kAttrReparsePoint) return Skip(path, "It is a link."), false;
        if ((node->FAttr & kAttrHidden) && !options_.hidden)
            return Skip(path, "Hidden files are not included."), false;
        if ((node->FAttr & kAttrSystem) && !options_.system)
            return Skip(path, "System files are not included."), false;
        if (options_.archiveOnly && !(node->FAttr & kAttrArchive))
            return Skip(path, "Its archive attribute is not set."), false;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return Skip(path, "Cannot read it: " + std::string(std::strerror(errno))), false;
        if (!S_ISREG(st.st_mode)) return Skip(path, "It is not a regular file."), false;
        // Matching by device and inode also catches the archive reached through another path, such
        // as a hard link.
        if (path == archive_ ||
            (archiveId_.second && st.st_dev == archiveId_.first && st.st_ino == archiveId_.second))
            return Skip(path, "It is the archive being written."), false;
        TZipMember member;
        member.name = MemberName(path);
        member.path = path;
        member.node = node;
        member.device = st.st_dev;
        member.inode = st.st_ino;
        member.modified = st.st_mtim.tv_sec;
        return AddMember(std::move(member));
    }

    // A folder and what the options take from below it, on an explicit stack (any depth).
    // Post-order: a folder is known to be wholly packed once its last child is done.
    void AddFolderTree(TFoldInfo* top) {
        struct Frame {
            TFoldInfo* folder;
            size_t next;
            size_t firstPacked;  // plan_.packed's size when the folder was entered
            bool whole;          // everything seen so far is packed
        };
        std::vector<Frame> stack;
        auto enter = [&](TFoldInfo* folder) {
            const std::string path = PathOf(folder);
            if (IsHiddenName(folder->FName.view()) && !options_.hidden) {
                Skip(path, "Hidden folders are not included.");
                return false;
            }
            TZipMember member;
            member.name = MemberName(path) + "/";
            member.path = path;
            member.node = folder;
            member.folder = true;
            if (!AddMember(std::move(member))) return false;
            // Wholly packed also means: nothing on disk beyond what the snapshot holds.
            std::unordered_set<std::string> onDisk;
            // To be whole, the folder's disk listing must hold exactly the snapshot's names. A
            // folder that cannot be listed, or that holds anything extra, is never packed as
            // itself.
            bool same = DiskNames(path, onDisk) && onDisk.size() == folder->FItems->size();
            for (const TFoldInfo* child : *folder->FItems)
                same = same && onDisk.contains(child->FName.str());
            // A new archive written below it will be there too, and was not packed.
            same = same && archive_.compare(0, path.size() + 1, path + "/") != 0;
            stack.push_back({folder, 0, plan_.packed.size(), same});
            return true;
        };
        // A top folder refused here adds nothing and does not appear in packed.
        if (!enter(top)) return;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.folder->FItems->size()) {
                TFoldInfo* child = (*frame.folder->FItems)[frame.next++];
                if (!child->IsFolder()) {
                    if (AddFile(child))
                        plan_.packed.push_back(child);
                    else
                        frame.whole = false;
                } else if (!options_.subfolders) {
                    // A subfolder left out by the options means the folder is not wholly packed.
                    frame.whole = false;
                } else if (!enter(child)) {
                    stack.back().whole = false;  // `frame` may be stale after a push
                }
                continue;
            }
            // Copied before pop_back, which would leave the reference dangling.
            const Frame done = frame;
            stack.pop_back();
            if (done.whole) {
                // Collapses the folder's packed entries into the folder itself. Example: in folder
                // D, files f1 and f2 are both packed, so packed [..., f1, f2] becomes [..., D]. If
                // f2 was skipped, f1 stays and D is not added.
                plan_.packed.resize(done.firstPacked);
                plan_.packed.push_back(done.folder);
            }
            // A parent stays whole only if every child folder was whole.
            if (!stack.empty()) stack.back().whole = stack.back().whole && done.whole;
        }
    }

    // report_ and options_ are references, so the planner must not outlive them; PlanZip uses it
    // only as a temporary.
    const TFolioscope& report_;
    const TZipOptions& options_;
    const std::string archive_;
    std::string base_;
    std::pair<dev_t, ino_t> archiveId_{0, 0};
    std::unordered_set<std::string> names_;
    TZipPlan plan_;
};

// Streams one planned file into the archive; it must still be the file planned.
void ProduceFile(const TZipMember& member, const TZipWriter::TSink& sink) {
    const int fd = ::open(member.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EZipError("Cannot read " + member.path + ": " + std::strerror(errno));
    // Closes the descriptor on every exit, including exceptions thrown by the sink.
    std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* p) {
        ::close(*p);
        delete p;
    });
    struct stat st;
    // A file replaced, or swapped for a link, since planning makes the write throw rather than
    // pack something else.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != member.device ||
        st.st_ino != member.inode)
        throw EZipError(member.path + " changed since it was chosen for the archive.");
    std::string buffer(kReadBlock, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) return;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EZipError("Cannot read " + member.path + ": " + std::strerror(errno));
        }
        // Each block goes to the sink as read; a read shorter than the block is passed on as it
        // is.
        sink(std::string_view(buffer.data(), static_cast<size_t>(n)));
    }
}

}  // namespace

TZipPlan PlanZip(const TFolioscope& report, std::span<TFoldInfo* const> selected,
                 const TZipOptions& options, const std::string& archivePath) {
    return TPlanner(report, options, archivePath).Run(selected);
}

void WriteZip(const TZipPlan& plan, const std::string& archivePath,
              const std::function<void()>& progress) {
    TAtomicFile file(archivePath);
    {
        TZipWriter zip(file.Descriptor(), archivePath);
        for (const TZipMember& member : plan.members) {
            if (member.folder) {
                zip.AddFolder(member.name);
                continue;
            }
            // The lambda holds member by reference into plan, which outlives the writer.
            zip.AddStreamed(
                member.name,
                [&member](const TZipWriter::TSink& sink) { ProduceFile(member, sink); },
                kDeflateLevel, member.modified);
        }
        // The writer's block ends before Commit, and any exception skips Commit. Commit therefore
        // runs only after every member was written and the writer closed.
        zip.Close(progress);
    }
    file.Commit();
}

}  // namespace fscope
