#include "platform/ZipArchive.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "platform/ParallelDeflate.h"

namespace fscope {

namespace {

constexpr size_t kChunkBytes = 1u << 20;
constexpr size_t kQueueDepth = 4;

// Pieces handed from one thread to another; at most kQueueDepth wait at any time.
class TChunkQueue {
public:
    // False when the consumer gave up.
    bool Push(std::string&& chunk) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < kQueueDepth || aborted_; });
        if (aborted_) return false;
        queue_.push_back(std::move(chunk));
        changed_.notify_all();
        return true;
    }
    // False at the end (closed and drained, or aborted).
    bool Pop(std::string& chunk) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !queue_.empty() || closed_ || aborted_; });
        if (aborted_ || queue_.empty()) return false;
        chunk = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
        return true;
    }
    void Close(std::exception_ptr error = nullptr) {
        std::lock_guard lock(mutex_);
        closed_ = true;
        error_ = error;
        changed_.notify_all();
    }
    void Abort() {
        std::lock_guard lock(mutex_);
        aborted_ = true;
        changed_.notify_all();
    }
    std::exception_ptr Error() {
        std::lock_guard lock(mutex_);
        return error_;
    }
    // A drained chunk handed back for the producer to fill again: its memory is reused
    // instead of allocated and zeroed for every piece.
    void Recycle(std::string&& chunk) {
        std::lock_guard lock(mutex_);
        if (spares_.size() < kQueueDepth + 1) spares_.push_back(std::move(chunk));
    }
    // A chunk of `size` bytes, recycled when one is at hand (its old bytes are left in place).
    std::string Spare(size_t size) {
        std::string chunk;
        {
            std::lock_guard lock(mutex_);
            if (!spares_.empty()) {
                chunk = std::move(spares_.back());
                spares_.pop_back();
            }
        }
        chunk.resize(size);
        return chunk;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::vector<std::string> spares_;
    bool closed_ = false;
    bool aborted_ = false;
    std::exception_ptr error_;
};

// Thrown inside the producer when the consumer stopped reading.
struct TConsumerGone {};

// The archive itself: libzip writes it through these commands into the caller's descriptor.
zip_int64_t DescriptorSource(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* state = static_cast<std::pair<int, zip_error_t>*>(userdata);
    const int fd = state->first;
    zip_error_t& error = state->second;
    auto fail = [&](int ze) {
        zip_error_set(&error, ze, errno);
        return zip_int64_t{-1};
    };
    switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, static_cast<zip_source_cmd_t>(-1));
        case ZIP_SOURCE_STAT:
            // A new archive: there is nothing to read from before it is written.
            zip_error_set(&error, ZIP_ER_READ, ENOENT);  // how libzip recognises "no file yet"
            return -1;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error, data, len);
        case ZIP_SOURCE_BEGIN_WRITE:
            if (lseek(fd, 0, SEEK_SET) < 0 || ftruncate(fd, 0) != 0) return fail(ZIP_ER_WRITE);
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char* p = static_cast<const char*>(data);
            zip_uint64_t done = 0;
            while (done < len) {
                ssize_t n = ::write(fd, p + done, len - done);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    return fail(ZIP_ER_WRITE);
                }
                done += static_cast<zip_uint64_t>(n);
            }
            return static_cast<zip_int64_t>(len);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &error);
            if (!args) return -1;
            if (lseek(fd, args->offset, args->whence) < 0) return fail(ZIP_ER_SEEK);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            off_t at = lseek(fd, 0, SEEK_CUR);
            return at < 0 ? fail(ZIP_ER_TELL) : static_cast<zip_int64_t>(at);
        }
        default:  // open/read/close/seek/tell of the empty original, commit, rollback, remove, free
            return 0;
    }
}

std::string ZipErrorText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

// The name two members of the archive at `path` share; empty when none is found.
std::string SharedMemberName(const std::string& path) {
    // Without the consistency check the library lists both members.
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!z) return {};
    std::set<std::string> seen;
    std::string shared;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count && shared.empty(); ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name && !seen.insert(name).second) shared = name;
    }
    zip_discard(z);
    return shared;
}

// Why zip_open refused the archive at `path` with `code`. The library reports a missing ZIP64
// record and a repeated member name with the codes of a missing and an existing file, whose
// texts would blame the archive file itself.
std::string OpenFailureText(const std::string& path, int code) {
    struct stat st;
    if (code == ZIP_ER_NOENT && stat(path.c_str(), &st) == 0)
        return "a member states a size or position of 4 GiB (0xFFFFFFFF) but has no ZIP64 record "
               "giving the real value (the archive is damaged)";
    if (code == ZIP_ER_EXISTS) {
        const std::string name = SharedMemberName(path);
        return name.empty() ? "two of its members have the same name"
                            : "it holds two members named \"" + name + "\"";
    }
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    return ZipErrorText(&error);
}

}  // namespace

// ---- writer -------------------------------------------------------------------------------

struct TZipWriter::TMember {
    TProducer producer;
    int64_t modified = 0;
    int level = 1;
    bool parallel = false;  // deflated here in pieces, handed to the library as stored data
    const TProgress* progress = nullptr;
    TChunkQueue queue;
    std::unique_ptr<TParallelDeflate> deflater;
    bool ended = false;  // every byte was handed to the library
    uint32_t crc = 0;
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    std::thread thread;
    std::string current;
    size_t currentPos = 0;
    std::exception_ptr producerError;
    zip_error_t error;

    TMember() { zip_error_init(&error); }
    ~TMember() {
        Stop();
        zip_error_fini(&error);
    }
    bool Push(std::string&& chunk) {
        return deflater ? deflater->Push(std::move(chunk)) : queue.Push(std::move(chunk));
    }
    void Finish(std::exception_ptr error = nullptr) {
        if (deflater)
            deflater->Finish(error);
        else
            queue.Close(error);
    }
    std::string FreshChunk() {
        std::string chunk = deflater ? deflater->Spare() : std::string();
        chunk.reserve(kChunkBytes);
        return chunk;
    }
    void Start() {
        if (parallel) deflater = std::make_unique<TParallelDeflate>(level);
        thread = std::thread([this] {
            std::string chunk = FreshChunk();
            try {
                producer([&](std::string_view bytes) {
                    while (!bytes.empty()) {
                        size_t n = std::min(bytes.size(), kChunkBytes - chunk.size());
                        chunk.append(bytes.substr(0, n));
                        bytes.remove_prefix(n);
                        if (chunk.size() == kChunkBytes) {
                            if (!Push(std::move(chunk))) throw TConsumerGone{};
                            chunk = FreshChunk();
                        }
                    }
                });
                if (!chunk.empty() && !Push(std::move(chunk))) throw TConsumerGone{};
                Finish();
            } catch (const TConsumerGone&) {
                Finish();
            } catch (...) {
                Finish(std::current_exception());
            }
        });
    }
    void Stop() {
        if (!thread.joinable()) return;
        queue.Abort();
        if (deflater) deflater->Abort();
        thread.join();
        deflater.reset();
    }
    bool Next() {
        if (!deflater) return queue.Pop(current);
        if (deflater->Pop(current)) return true;
        if (!deflater->Error()) {
            ended = true;
            crc = deflater->Crc();
            size = deflater->Size();
            compressedSize = deflater->CompressedSize();
        }
        return false;
    }
    std::exception_ptr Failure() { return deflater ? deflater->Error() : queue.Error(); }
    zip_int64_t Read(char* out, zip_uint64_t len) {
        zip_uint64_t done = 0;
        while (done < len) {
            if (currentPos == current.size()) {
                if (!Next()) {
                    if ((producerError = Failure())) {
                        zip_error_set(&error, ZIP_ER_READ, 0);
                        return -1;
                    }
                    break;
                }
                currentPos = 0;
                if (progress && *progress) (*progress)();
            }
            size_t n = std::min<size_t>(len - done, current.size() - currentPos);
            std::memcpy(out + done, current.data() + currentPos, n);
            currentPos += n;
            done += n;
        }
        return static_cast<zip_int64_t>(done);
    }
};

namespace {
zip_int64_t StreamedSource(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* m = static_cast<TZipWriter::TMember*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, static_cast<zip_source_cmd_t>(-1));
        case ZIP_SOURCE_OPEN:
            m->Start();
            return 0;
        case ZIP_SOURCE_READ:
            return m->Read(static_cast<char*>(data), len);
        case ZIP_SOURCE_CLOSE:
            m->Stop();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &m->error);
            if (!st) return -1;
            zip_stat_init(st);
            st->mtime = m->modified ? static_cast<time_t>(m->modified) : std::time(nullptr);
            st->valid |= ZIP_STAT_MTIME;
            if (m->parallel) {
                // The bytes come deflated; their checksum and sizes are known once read.
                st->comp_method = ZIP_CM_DEFLATE;
                st->valid |= ZIP_STAT_COMP_METHOD;
                if (m->ended) {
                    st->crc = m->crc;
                    st->size = m->size;
                    st->comp_size = m->compressedSize;
                    st->valid |= ZIP_STAT_CRC | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
                }
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m->error, data, len);
        default:
            return 0;
    }
}
}  // namespace

TZipWriter::TZipWriter(int fd, std::string label) : fd_(fd), label_(std::move(label)) {
    auto* state = new std::pair<int, zip_error_t>(fd_, {});
    zip_error_init(&state->second);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_function_create(DescriptorSource, state, &error);
    if (src) zip_ = zip_open_from_source(src, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip_) {
        if (src) zip_source_free(src);
        delete state;
        throw EZipError("Cannot create archive \"" + label_ + "\": " + ZipErrorText(&error));
    }
    zip_error_fini(&error);
    // The state lives as long as the archive; it is tiny and freed with the writer.
    stateHolder_.reset(state, [](void* p) {
        auto* s = static_cast<std::pair<int, zip_error_t>*>(p);
        zip_error_fini(&s->second);
        delete s;
    });
}

TZipWriter::~TZipWriter() {
    if (zip_) zip_discard(zip_);
    members_.clear();
}

void TZipWriter::AddFolder(const std::string& name) {
    if (zip_dir_add(zip_, name.c_str(), ZIP_FL_ENC_GUESS) < 0)
        throw EZipError("Cannot add to archive \"" + label_ + "\": " + zip_strerror(zip_));
}

void TZipWriter::AddStreamed(const std::string& name, TProducer producer, int level,
                             int64_t modified, bool parallel) {
    auto member = std::make_unique<TMember>();
    member->level = level;
    member->parallel = parallel;
    member->producer = std::move(producer);
    member->modified = modified;
    zip_source_t* src = zip_source_function(zip_, StreamedSource, member.get());
    if (!src) throw EZipError("Cannot add to archive \"" + label_ + "\": " + zip_strerror(zip_));
    zip_int64_t index = zip_file_add(zip_, name.c_str(), src, ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(src);
        throw EZipError("Cannot add to archive \"" + label_ + "\": " + zip_strerror(zip_));
    }
    if (zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(level)) != 0)
        throw EZipError("Cannot add to archive \"" + label_ + "\": " + zip_strerror(zip_));
    members_.push_back(std::move(member));
}

void TZipWriter::Close(const TProgress& progress) {
    for (auto& m : members_) m->progress = &progress;
    const int rc = zip_close(zip_);
    for (auto& m : members_) {
        m->Stop();
        if (m->producerError) std::rethrow_exception(m->producerError);
    }
    if (rc != 0) throw EZipError("Cannot write archive \"" + label_ + "\": " + zip_strerror(zip_));
    zip_ = nullptr;
}

// ---- reader -------------------------------------------------------------------------------

TZipReader::TZipReader(const std::string& path) : path_(path) {
    int code = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip_)
        throw EZipError("Cannot open archive \"" + path + "\": " + OpenFailureText(path, code));
}

TZipReader::~TZipReader() {
    if (zip_) zip_discard(zip_);
}

std::vector<std::string> TZipReader::MemberNames() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        names.emplace_back(name ? name : "");
    }
    return names;
}

uint64_t TZipReader::MemberSize(size_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
    return st.size;
}

// A member is read as the archive stores it and inflated here rather than by the archive
// library: the library inflates with zlib, checks the CRC with zlib's slow crc32 and copies
// each piece through several layers, while ISA-L inflates several times faster and takes the
// CRC on the way (libdeflate's crc32 checks stored members). Members that are neither stored
// nor deflated, or are encrypted, are left to the library.
struct TZipReader::TStream::TState {
    zip_file_t* file = nullptr;
    std::string label;
    TChunkQueue queue;
    std::thread thread;
    std::string current;
    size_t currentPos = 0;
    bool raw = false;       // `file` yields the stored bytes, inflated (or not) here
    bool deflated = false;  // the stored bytes are a raw deflate stream
    bool checkCrc = false;  // the archive states the CRC and size
    uint32_t expectedCrc = 0;
    uint64_t expectedSize = 0;
    TZipReader::TPieceWork work;

    ~TState() {
        queue.Abort();
        if (thread.joinable()) thread.join();
        if (file) zip_fclose(file);
    }

    [[noreturn]] void Damaged(const std::string& why) const {
        throw EZipError("Cannot read archive \"" + label + "\": " + why);
    }

    // Up to `size` stored bytes; 0 at their end.
    size_t ReadStored(char* buffer, size_t size) {
        const zip_int64_t n = zip_fread(file, buffer, size);
        if (n < 0) Damaged(zip_file_strerror(file));
        return static_cast<size_t>(n);
    }

    // Hands the first `filled` bytes of `chunk` on; false when the consumer gave up.
    // `crc` is null when the bytes' CRC is taken elsewhere.
    bool Deliver(std::string& chunk, size_t filled, uint32_t* crc, uint64_t& total) {
        // A member longer than the archive states is damaged: stop before handing on more.
        if (checkCrc && filled > expectedSize - std::min(total, expectedSize)) LengthMismatch();
        if (crc) *crc = libdeflate_crc32(*crc, chunk.data(), filled);
        if (work) work(std::string_view(chunk.data(), filled), total);
        total += filled;
        chunk.resize(filled);
        return queue.Push(std::move(chunk));
    }

    [[noreturn]] void LengthMismatch() const {
        Damaged("the member's length does not match the archive's");
    }

    void Verify(uint32_t crc, uint64_t total) const {
        if (!checkCrc) return;
        if (total != expectedSize) LengthMismatch();
        if (crc != expectedCrc) Damaged("CRC error (the member is damaged)");
    }

    void CopyStored() {
        uint32_t crc = 0;
        uint64_t total = 0;
        for (;;) {
            std::string chunk = queue.Spare(kChunkBytes);
            const size_t n = ReadStored(chunk.data(), chunk.size());
            if (n == 0) break;
            if (!Deliver(chunk, n, &crc, total)) return;
        }
        Verify(crc, total);
    }

    // ISA-L's inflate: the same bytes as zlib's at two to three times the speed, which leaves
    // this thread time to read lines ahead for the loader.
    void Inflate() {
        auto z = std::make_unique<inflate_state>();
        isal_inflate_init(z.get());
        // A raw stream; ISA-L takes the CRC of what it writes while the bytes are at hand.
        z->crc_flag = ISAL_GZIP_NO_HDR;
        std::vector<char> input(256u << 10);
        uint64_t total = 0;
        std::string chunk = queue.Spare(kChunkBytes);
        size_t filled = 0;
        bool inputEnded = false;
        for (;;) {
            if (z->avail_in == 0 && !inputEnded) {
                const size_t n = ReadStored(input.data(), input.size());
                inputEnded = n == 0;
                z->next_in = reinterpret_cast<uint8_t*>(input.data());
                z->avail_in = static_cast<uint32_t>(n);
            }
            z->next_out = reinterpret_cast<uint8_t*>(chunk.data() + filled);
            z->avail_out = static_cast<uint32_t>(chunk.size() - filled);
            // The last bits may still be held inside after the input is used up: a call
            // without input that moves nothing on means the data ends early.
            const uint32_t outBefore = z->total_out;
            const auto stateBefore = z->block_state;
            const int rc = isal_inflate(z.get());
            filled = chunk.size() - z->avail_out;
            if (rc != ISAL_DECOMP_OK)
                Damaged("the member's data is damaged (inflate error " + std::to_string(rc) + ")");
            const bool ended = z->block_state == ISAL_BLOCK_FINISH;
            if (!ended && inputEnded && z->total_out == outBefore && z->block_state == stateBefore)
                Damaged("the member's data ends early (the archive is damaged)");
            if (filled == chunk.size() || (ended && filled > 0)) {
                if (!Deliver(chunk, filled, nullptr, total)) return;
                chunk = queue.Spare(kChunkBytes);
                filled = 0;
            }
            if (ended) break;
        }
        Verify(z->crc, total);
    }

    void Start() {
        thread = std::thread([this] {
            try {
                if (raw && deflated)
                    Inflate();
                else
                    CopyStored();
                queue.Close();
            } catch (...) {
                queue.Close(std::current_exception());
            }
        });
    }
};

TZipReader::TStream::TStream(std::unique_ptr<TState> state) : state_(std::move(state)) {}
TZipReader::TStream::~TStream() = default;

size_t TZipReader::TStream::Read(char* buffer, size_t size) {
    TState& s = *state_;
    if (s.currentPos == s.current.size()) {
        s.queue.Recycle(std::move(s.current));
        if (!s.queue.Pop(s.current)) {
            if (auto error = s.queue.Error()) std::rethrow_exception(error);
            return 0;
        }
        s.currentPos = 0;
    }
    size_t n = std::min(size, s.current.size() - s.currentPos);
    std::memcpy(buffer, s.current.data() + s.currentPos, n);
    s.currentPos += n;
    return n;
}

std::unique_ptr<TZipReader::TStream> TZipReader::Open(size_t index, TPieceWork work) {
    auto state = std::make_unique<TStream::TState>();
    state->label = path_;
    state->work = std::move(work);
    zip_stat_t st;
    zip_stat_init(&st);
    const bool known = zip_stat_index(zip_, index, 0, &st) == 0 &&
                       (st.valid & ZIP_STAT_COMP_METHOD) && (st.valid & ZIP_STAT_ENCRYPTION_METHOD);
    state->raw = known && st.encryption_method == ZIP_EM_NONE &&
                 (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE);
    state->deflated = state->raw && st.comp_method == ZIP_CM_DEFLATE;
    // Stored bytes read with the flag come unchecked; the library checks them otherwise.
    state->checkCrc = state->raw && (st.valid & ZIP_STAT_CRC) && (st.valid & ZIP_STAT_SIZE);
    state->expectedCrc = st.crc;
    state->expectedSize = st.size;
    state->file = zip_fopen_index(zip_, index, state->raw ? ZIP_FL_COMPRESSED : 0);
    if (!state->file)
        throw EZipError("Cannot read archive \"" + path_ + "\": " + zip_strerror(zip_));
    state->Start();
    return std::unique_ptr<TStream>(new TStream(std::move(state)));
}

}  // namespace fscope
