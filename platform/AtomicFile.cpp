/*
 * Writes a file by filling a hidden temporary file beside the destination, then renaming it over
 * the destination in Commit, so readers see either the old content or the complete new content.
 * Writes are gathered in a 64 KiB buffer. Commit flushes it, gives the file the old file's
 * permissions (or the umask default), syncs, closes and renames. The destructor deletes the
 * temporary file whenever Commit did not complete. ReadWholeFile is a separate bounded reader of
 * regular files.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include "platform/Paths.h"

namespace fscope {

namespace {
constexpr size_t kBufferSize = 1 << 16;

std::string RandomSuffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 10; ++i) s.push_back(digits[rng() % 36]);
    return s;
}

// The file a write to `path` must replace: `path` itself, or, when it is a symbolic link, the
// file the link chain ends at (also when that does not exist yet), so the link stays and the
// file it points to receives the new content. Relative targets are taken from the link's folder.
std::string WriteTargetOf(std::string path) {
    // The chain is followed for at most 40 links, so a loop of links ends here.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        // A link's st_size is its target's length, with 4096 used when it is reported as 0. The
        // extra byte lets a result that fills the buffer be recognised as truncated.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
        target.resize(static_cast<size_t>(n));
        // A relative target is resolved from the folder that holds the link.
        path = target.front() == '/' ? target : ParentPath(path) + "/" + target;
    }
    return path;  // a loop of links: the rename fails as it would have
}

mode_t CurrentUmask() {
    // umask can only be read by setting it, so it is briefly set to 0 and then restored.
    mode_t m = umask(0);
    umask(m);
    return m;
}
}  // namespace

TAtomicFile::TAtomicFile(std::string destination)
    : destination_(WriteTargetOf(std::move(destination))) {
    const std::string folder = ParentPath(destination_);
    size_t slash = destination_.rfind('/');
    std::string base = slash == std::string::npos ? destination_ : destination_.substr(slash + 1);
    // Capping the name keeps the temporary name at most 216 bytes: 1 + 200 + 1 + 10 + 4.
    if (base.size() > 200) base.resize(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath_ = folder + "/." + base + "." + RandomSuffix() + ".tmp";
        // O_EXCL never reuses an existing file, and mode 0600 keeps the content private until
        // Commit sets the final mode.
        fd_ = open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) return;
        // Only a name collision is retried with a new suffix; any other error gives up at once.
        if (errno != EEXIST) break;
    }
    const int err = errno;
    tempPath_.clear();
    throw EFileWriteError("Cannot create file \"" + destination_ + "\": " + std::strerror(err));
}

TAtomicFile::~TAtomicFile() {
    if (fd_ >= 0) close(fd_);
    // An uncommitted write leaves nothing behind, and the destination is untouched.
    if (!committed_ && !tempPath_.empty()) unlink(tempPath_.c_str());
}

void TAtomicFile::Fail(const std::string& what) {
    const int err = errno;
    throw EFileWriteError(what + " \"" + destination_ + "\": " + std::strerror(err));
}

void TAtomicFile::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            // A write interrupted by a signal is retried; a short write continues from where it
            // stopped.
            if (errno == EINTR) continue;
            Fail("Cannot write file");
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

void TAtomicFile::Write(std::string_view bytes) {
    // With 10 KiB buffered, a 100 KiB piece first flushes the 10 KiB and is then written in one go
    // instead of being split.
    if (buffer_.size() + bytes.size() > kBufferSize) {
        Flush();
        if (bytes.size() > kBufferSize) {
            buffer_.assign(bytes);
            Flush();
            return;
        }
    }
    buffer_.append(bytes);
}

void TAtomicFile::Commit() {
    Flush();
    struct stat old;
    // An existing regular file keeps its permission bits. Otherwise the default is 0666 less the
    // umask, so a umask of 022 gives 0644.
    mode_t mode = lstat(destination_.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                      ? (old.st_mode & 07777)
                      : (0666 & ~CurrentUmask());
    if (fchmod(fd_, mode) != 0) Fail("Cannot set permissions of");
    // The data reach the disk before the rename makes them the destination, so a crash cannot
    // leave a renamed but empty file.
    if (fsync(fd_) != 0) Fail("Cannot write file");
    if (close(fd_) != 0) {
        // fd_ is cleared before throwing so the destructor does not close it a second time; it
        // still removes the temporary file.
        fd_ = -1;
        Fail("Cannot write file");
    }
    fd_ = -1;
    if (rename(tempPath_.c_str(), destination_.c_str()) != 0) Fail("Cannot replace file");
    committed_ = true;
}

void WriteFileAtomically(const std::string& destination, std::string_view bytes) {
    TAtomicFile f(destination);
    f.Write(bytes);
    f.Commit();
}

std::string ReadWholeFile(const std::string& path, size_t maxBytes) {
    // Non-blocking open, so a FIFO in the file's place cannot stall the caller.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw EFileWriteError("Cannot open file \"" + path + "\": " + std::strerror(errno));
    const auto fail = [&](const std::string& why) {
        close(fd);
        throw EFileWriteError("Cannot read file \"" + path + "\": " + why);
    };
    struct stat st;
    if (fstat(fd, &st) != 0) fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) fail("it is not a regular file");
    const std::string tooLong = "it is longer than " + std::to_string(maxBytes) + " bytes";
    // The size is checked before reading, and again during the read.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) fail(tooLong);
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(std::strerror(errno));
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // The file grew while being read.
        if (out.size() > maxBytes) fail(tooLong);  // it grew while being read
    }
    close(fd);
    return out;
}

}  // namespace fscope
