/*
 * Opens a regular file and reads it either as it is or decompressed from gzip or zstd, judged by
 * its first bytes. The constructor reads up to four head bytes to choose a decoder. ReadFile hands
 * those bytes out again before reading on from the descriptor, so each decoder sees the file from
 * its start. Read goes through the decoder when there is one, and the decoder refills its
 * compressed input through ReadFile. Cut-short or invalid compressed data raise
 * ECompressedInputError.
 */
#include "ncdu/CompressedInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/AtomicFile.h"

namespace fscope {

namespace {
constexpr std::string_view kGzipMagic = "\x1F\x8B";
constexpr std::string_view kZstdMagic = "\x28\xB5\x2F\xFD";
constexpr size_t kInputChunk = 256 * 1024;
// The largest zstd window accepted: what the zstd tool itself decodes without being told
// more. A frame asking for a larger one is refused before its window is allocated.
constexpr int kZstdWindowLogMax = 27;
}  // namespace

TCompression CompressionOf(std::string_view head) {
    // A head shorter than a signature, including an empty one, matches neither and reads as
    // uncompressed.
    if (head.starts_with(kGzipMagic)) return TCompression::Gzip;
    if (head.starts_with(kZstdMagic)) return TCompression::Zstd;
    return TCompression::None;
}

// Pulls compressed bytes from the file through `in` and hands out what they decompress to.
class TCompressedInput::TDecoder {
public:
    explicit TDecoder(TCompressedInput& in) : in_(in), buffer_(kInputChunk) {}
    virtual ~TDecoder() = default;
    virtual size_t Read(char* out, size_t size) = 0;

protected:
    // Refills the compressed input when it is used up; false at the file's end.
    bool Refill(const char*& next, size_t& avail) {
        // Input left over from the last call is kept; the file is read only once all of it has
        // been consumed.
        if (avail > 0) return true;
        avail = in_.ReadFile(buffer_.data(), buffer_.size());
        next = buffer_.data();
        return avail > 0;
    }
    [[noreturn]] void Damaged(const std::string& why) const {
        throw ECompressedInputError("\"" + in_.path_ + "\" is damaged: " + why);
    }

    TCompressedInput& in_;
    std::vector<char> buffer_;
};

namespace {

// gzip, members one after another as the format allows.
class TGzipDecoder final : public TCompressedInput::TDecoder {
public:
    explicit TGzipDecoder(TCompressedInput& in) : TDecoder(in) {
        // 16 + MAX_WBITS makes zlib expect a gzip wrapper. A failed init is reported as out of
        // memory.
        if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
    }
    ~TGzipDecoder() override { inflateEnd(&z_); }

    size_t Read(char* out, size_t size) override {
        z_.next_out = reinterpret_cast<Bytef*>(out);
        // avail_out is a uInt, so a larger request is served only in part.
        const uInt wanted = static_cast<uInt>(std::min<size_t>(size, UINT32_MAX));
        z_.avail_out = wanted;
        // Loops until some output is written, so a return of 0 only ever means the end of the
        // data.
        while (z_.avail_out == wanted) {
            const char* next = reinterpret_cast<const char*>(z_.next_in);
            size_t avail = z_.avail_in;
            if (!Refill(next, avail)) {
                // At the file's end between members the data are complete; inside a member they
                // were cut short.
                if (!inMember_) return 0;
                Damaged("its gzip data end early");
            }
            z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
            z_.avail_in = static_cast<uInt>(avail);
            if (!inMember_) {  // another member follows the last one
                inflateReset(&z_);
                inMember_ = true;
            }
            const int rc = inflate(&z_, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible with this input, so the loop reads
            // more.
            if (rc == Z_STREAM_END)
                inMember_ = false;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                Damaged(std::string("its gzip data are invalid (") + (z_.msg ? z_.msg : "") + ")");
        }
        return wanted - z_.avail_out;
    }

private:
    z_stream z_{};
    bool inMember_ = true;
};

// zstd, frames one after another.
class TZstdDecoder final : public TCompressedInput::TDecoder {
public:
    explicit TZstdDecoder(TCompressedInput& in) : TDecoder(in), z_(ZSTD_createDCtx()) {
        if (!z_) throw std::bad_alloc();
        ZSTD_DCtx_setParameter(z_, ZSTD_d_windowLogMax, kZstdWindowLogMax);
    }
    ~TZstdDecoder() override { ZSTD_freeDCtx(z_); }

    size_t Read(char* out, size_t size) override {
        ZSTD_outBuffer output{out, size, 0};
        while (output.pos == 0) {
            // next_ and avail_ carry leftover input across calls, because the input buffer is
            // rebuilt each round.
            if (!Refill(next_, avail_)) {
                if (frameDone_) return 0;
                Damaged("its zstd data end early");
            }
            ZSTD_inBuffer input{next_, avail_, 0};
            const size_t rc = ZSTD_decompressStream(z_, &output, &input);
            if (ZSTD_isError(rc))
                Damaged(std::string("its zstd data are invalid (") + ZSTD_getErrorName(rc) + ")");
            next_ += input.pos;
            avail_ -= input.pos;
            // A return of 0 means the frame is complete and flushed; only then may the file end.
            frameDone_ = rc == 0;
        }
        return output.pos;
    }

private:
    ZSTD_DCtx* z_;
    const char* next_ = nullptr;
    size_t avail_ = 0;
    bool frameDone_ = true;
};

}  // namespace

TCompressedInput::TCompressedInput(const std::string& path) : path_(path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the regular-file check below then
    // refuses.
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        throw EFileWriteError("Cannot open file \"" + path + "\": " + std::strerror(errno));
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The descriptor is closed here because a throwing constructor runs no destructor.
        close(fd_);
        throw EFileWriteError("\"" + path + "\" is not a regular file");
    }
    fileBytes_ = static_cast<uint64_t>(st.st_size);
    // Enough bytes to tell the format; they are handed out again as the content's first.
    head_.resize(kZstdMagic.size());
    size_t got = 0;
    // read may return fewer bytes than asked for. A file shorter than the head leaves it short,
    // and the file then reads as uncompressed.
    while (got < head_.size()) {
        const size_t n = ReadRaw(head_.data() + got, head_.size() - got);
        if (n == 0) break;
        got += n;
    }
    head_.resize(got);
    compression_ = CompressionOf(head_);
    // Decoders are made last, since they read through this object and need head_ in place.
    if (compression_ == TCompression::Gzip) decoder_ = std::make_unique<TGzipDecoder>(*this);
    if (compression_ == TCompression::Zstd) decoder_ = std::make_unique<TZstdDecoder>(*this);
}

TCompressedInput::~TCompressedInput() {
    decoder_.reset();
    if (fd_ >= 0) close(fd_);
}

size_t TCompressedInput::ReadFile(char* buffer, size_t size) {
    if (headUsed_ < head_.size()) {
        // For example, a 256 KiB request right after opening returns just the 4 head bytes; the
        // next call reads from the file.
        const size_t n = std::min(size, head_.size() - headUsed_);
        std::memcpy(buffer, head_.data() + headUsed_, n);
        headUsed_ += n;
        return n;
    }
    return ReadRaw(buffer, size);
}

size_t TCompressedInput::ReadRaw(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = read(fd_, buffer, size);
        if (n >= 0) {
            fileRead_ += static_cast<uint64_t>(n);
            return static_cast<size_t>(n);
        }
        if (errno != EINTR)
            throw EFileWriteError("Cannot read file \"" + path_ + "\": " + std::strerror(errno));
    }
}

size_t TCompressedInput::Read(char* buffer, size_t size) {
    return decoder_ ? decoder_->Read(buffer, size) : ReadFile(buffer, size);
}

}  // namespace fscope
