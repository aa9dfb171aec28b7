/*
 * Builds fixture trees inside a fresh mkdtemp folder and removes them with the object. Folder,
 * File and SparseFile create missing parent folders on the way; Link and SetTimes do not. Every
 * path is root_ plus the relative name. TreeTakingLength probes candidate parents with a sparse
 * file, and RemoveTree deletes by running rm in a child process.
 */
#include "support/TempTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace fscope::test {

TempTree::TempTree() : TempTree("/tmp/") {}

TempTree::TempTree(const std::string& parent) {
    std::string tmpl = parent + "fscope-test-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed in " + parent);
    root_ = tmpl + "/";
}

TempTree::~TempTree() { RemoveTree(root_); }

std::string TempTree::Folder(std::string_view relative) {
    std::string path = root_;
    std::string_view rest = relative;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        path += rest.substr(0, slash);
        // mkdir errors are ignored, so folders that already exist are walked through.
        // Folder("a/b") makes root/a and root/a/b and returns "root/a/b/"; an empty name returns
        // the root.
        mkdir(path.c_str(), 0755);
        path += '/';
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return path;
}

std::string TempTree::File(std::string_view relative, size_t size) {
    size_t slash = relative.rfind('/');
    if (slash != std::string_view::npos) Folder(relative.substr(0, slash));
    std::string path = Path(relative);
    // O_TRUNC resets an existing file, so on success it holds exactly size bytes of 'x'.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    std::string bytes(size, 'x');
    if (size && write(fd, bytes.data(), size) != static_cast<ssize_t>(size)) {
        close(fd);
        throw std::runtime_error("cannot write " + path);
    }
    close(fd);
    return path;
}

bool TempTree::SparseFile(std::string_view relative, uint64_t length) {
    const size_t slash = relative.rfind('/');
    if (slash != std::string_view::npos) Folder(relative.substr(0, slash));
    const std::string path = Path(relative);
    // No O_TRUNC here: ftruncate alone sets the length, growing or shrinking an existing file
    // without writing data.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    // ftruncate fails when the file system takes no file of that length, and that result is what
    // the caller gets.
    const bool taken = ftruncate(fd, static_cast<off_t>(length)) == 0;
    close(fd);
    return taken;
}

std::unique_ptr<TempTree> TreeTakingLength(uint64_t length) {
    for (const char* parent : {"/tmp/", "/dev/shm/"}) {
        if (access(parent, W_OK) != 0) continue;
        auto tree = std::make_unique<TempTree>(parent);
        const bool taken = tree->SparseFile("probe", length);
        // The probe is removed either way; a tree that could not take the length goes out of scope
        // here and is removed with its folder.
        unlink(tree->Path("probe").c_str());
        if (taken) return tree;
    }
    return nullptr;
}

std::string TempTree::Link(std::string_view relative, std::string_view target) {
    // The parent folder must exist already, and the target is stored as given, not resolved.
    std::string path = Path(relative);
    if (symlink(std::string(target).c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot link " + path);
    return path;
}

void TempTree::SetTimes(std::string_view relative, int64_t seconds) {
    struct timespec ts[2] = {{seconds, 0}, {seconds, 0}};
    // AT_SYMLINK_NOFOLLOW sets a link's own times rather than its target's; errors are ignored.
    utimensat(AT_FDCWD, Path(relative).c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

void RemoveTree(const std::string& path) {
    // GNU rm removes trees of any depth; tests build trees far deeper than PATH_MAX.
    pid_t pid = fork();
    if (pid == 0) {
        execlp("rm", "rm", "-rf", "--", path.c_str(), static_cast<char*>(nullptr));
        // Reached only when rm could not be executed; the parent waits for the child but does not
        // check its status.
        _exit(127);
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
}

}  // namespace fscope::test
