#pragma once
// A file read as the bytes it holds, or as the bytes it inflates to when it is gzip or zstd
// compressed. The format is told by the file's first bytes, never by its name.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fscope {

class ECompressedInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TCompression { None, Gzip, Zstd };

// The compression whose magic number `head` (a file's first bytes, four or more for a certain
// answer) begins with.
TCompression CompressionOf(std::string_view head);

// Reads one file start to end, decompressing as its first bytes say. Throws EFileWriteError
// when the file cannot be opened or read (or is no regular file), and
// ECompressedInputError when its compressed data are damaged or end early.
class TCompressedInput {
public:
    explicit TCompressedInput(const std::string& path);
    ~TCompressedInput();
    TCompressedInput(const TCompressedInput&) = delete;
    TCompressedInput& operator=(const TCompressedInput&) = delete;

    // Up to `size` bytes of the content; 0 at its end.
    size_t Read(char* buffer, size_t size);
    TCompression Compression() const { return compression_; }
    // The file's length, and the bytes of it consumed so far (for projecting memory needs).
    uint64_t FileBytes() const { return fileBytes_; }
    uint64_t FileBytesRead() const { return fileRead_; }

    class TDecoder;

private:
    // The file's bytes, those read to tell the format first.
    size_t ReadFile(char* buffer, size_t size);
    size_t ReadRaw(char* buffer, size_t size);

    std::string path_;
    int fd_ = -1;
    TCompression compression_ = TCompression::None;
    uint64_t fileBytes_ = 0;
    uint64_t fileRead_ = 0;
    std::string head_;  // the bytes read to tell the format, handed out first
    size_t headUsed_ = 0;
    std::unique_ptr<TDecoder> decoder_;
};

}  // namespace fscope
