#pragma once
// Writing a file so that a failure never leaves a partial file and never harms a file that
// was there before: the bytes go to a new, uniquely named temporary file in the destination's
// folder (created exclusively), which is renamed over the destination only when complete.
// The temporary file is named ".<name>.fscope-<10 letters or digits>.tmp" after the file it
// will replace, so a cleaner can recognise what a killed save left behind.
// A replaced file keeps its permissions; a new file gets 0666 minus the umask. A destination
// that is a symbolic link is not replaced: the file it points to is (the link stays). The
// kernel follows the links (see WriteTarget.h): a link it refuses (another user's link in a
// shared sticky folder), a loop of links and a final target that is no regular file (a
// device, a FIFO, a socket, a folder) are refused with EFileWriteError naming the cause.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/WriteTarget.h"

namespace fscope {

class EFileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAtomicFile {
public:
    // Creates the temporary file; throws EFileWriteError when the destination is refused or
    // its folder cannot be written.
    explicit TAtomicFile(std::string destination);
    // Without Commit the temporary file is removed and the destination is untouched.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Buffered; throws EFileWriteError on a failed write.
    void Write(std::string_view bytes);
    void Write(const void* data, size_t size) { Write({static_cast<const char*>(data), size}); }
    // Flushes, applies the permissions and renames into place; throws EFileWriteError.
    void Commit();

    const std::string& TempPath() const { return tempPath_; }
    int Descriptor() const { return fd_; }  // for libraries that write through a descriptor
    // Writes what is buffered (before handing the descriptor to another writer).
    void Flush();

private:
    void Fail(const std::string& what);

    std::string destination_;  // as given, for messages
    TWriteTarget target_;
    std::string tempName_;  // in the target's folder
    std::string tempPath_;
    int fd_ = -1;
    std::string buffer_;
    bool committed_ = false;
};

// One-shot helper: writes `bytes` to `destination` as above.
void WriteFileAtomically(const std::string& destination, std::string_view bytes);

// The whole content of a regular file; throws EFileWriteError (with the reason) when it cannot
// be read, is no regular file (a FIFO or a device is never opened for blocking reads) or holds
// more than `maxBytes` bytes.
std::string ReadWholeFile(const std::string& path, size_t maxBytes = SIZE_MAX);

}  // namespace fscope
