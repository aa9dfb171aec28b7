#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

namespace fscope {

namespace {
constexpr size_t kBufferSize = 1 << 16;
// Marks the temporary files as this program's, so a cleaner can tell them from other files.
constexpr const char* kTempMark = ".fscope-";

std::string RandomSuffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 10; ++i) s.push_back(digits[rng() % 36]);
    return s;
}

mode_t CurrentUmask() {
    mode_t m = umask(0);
    umask(m);
    return m;
}
}  // namespace

TAtomicFile::TAtomicFile(std::string destination)
    : destination_(std::move(destination)), target_(destination_) {
    std::string base = target_.Name();
    if (base.size() > 200) base.resize(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName_ = "." + base + kTempMark + RandomSuffix() + ".tmp";
        fd_ = openat(target_.Folder(), tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     0600);
        if (fd_ >= 0) {
            tempPath_ = target_.FolderPath() + "/" + tempName_;
            return;
        }
        if (errno != EEXIST) break;
    }
    const int err = errno;
    tempName_.clear();
    throw EFileWriteError("Cannot create file \"" + destination_ + "\": " + std::strerror(err));
}

TAtomicFile::~TAtomicFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !tempName_.empty()) unlinkat(target_.Folder(), tempName_.c_str(), 0);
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
            if (errno == EINTR) continue;
            Fail("Cannot write file");
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

void TAtomicFile::Write(std::string_view bytes) {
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
    // The file being replaced keeps its permissions. Something other than a regular file that
    // took its place meanwhile is left alone.
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat old;
    if (fstatat(target_.Folder(), target_.Name().c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(old.st_mode))
            throw EFileWriteError("Cannot replace file \"" + destination_ +
                                  "\": it is no longer a regular file");
        mode = old.st_mode & 07777;
    }
    if (fchmod(fd_, mode) != 0) Fail("Cannot set permissions of");
    if (fsync(fd_) != 0) Fail("Cannot write file");
    if (close(fd_) != 0) {
        fd_ = -1;
        Fail("Cannot write file");
    }
    fd_ = -1;
    if (renameat(target_.Folder(), tempName_.c_str(), target_.Folder(), target_.Name().c_str()) !=
        0)
        Fail("Cannot replace file");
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
        if (out.size() > maxBytes) fail(tooLong);  // it grew while being read
    }
    close(fd);
    return out;
}

}  // namespace fscope
