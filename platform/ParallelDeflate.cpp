/*
 * Deflates a producer's pieces on worker threads into one ordered raw deflate stream. Push copies
 * the previous piece's last 32 KiB as the new piece's dictionary and queues it in a bounded deque,
 * starting one worker per piece up to the limit. Workers take the oldest untaken piece, compute
 * its CRC and compress it outside the lock. Pop hands pieces out strictly in queue order, folding
 * CRCs and sizes into totals. After Finish, with the queue empty, it emits the closing block once.
 * One mutex and one condition variable guard the queue, the flags and the spare buffers, and every
 * change wakes all waiters.
 */
#include "platform/ParallelDeflate.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace fscope {

namespace {
constexpr size_t kWindowBytes = 32u << 10;  // deflate's window: the useful dictionary
// A final, empty block of fixed codes: it closes a stream whose pieces end in sync flushes.
constexpr char kFinalBlock[] = {0x03, 0x00};
}  // namespace

TParallelDeflate::TParallelDeflate(int level, unsigned workers) : level_(level) {
    // Zero picks the processor count, capped at 8 and at least 1, since hardware_concurrency may
    // report 0.
    if (workers == 0) workers = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    maxWorkers_ = workers;
    // With 4 workers, 10 pieces may be queued or compressing before Push blocks; the same bound
    // caps the kept spare buffers.
    maxInFlight_ = 2 * workers + 2;
    workers_.reserve(workers);
}

TParallelDeflate::~TParallelDeflate() {
    Abort();
    // Abort wakes every worker waiting in Work so that each join returns.
    for (auto& t : workers_) t.join();
}

bool TParallelDeflate::Push(std::string&& piece) {
    auto p = std::make_shared<TPiece>();
    // The dictionary is copied before lastTail_ is replaced, and the tail is cut before the piece
    // is moved away: a 100 KiB piece leaves its last 32 KiB, a 10 KiB piece all of itself.
    p->dictionary = lastTail_;
    const size_t tail = std::min(piece.size(), kWindowBytes);
    lastTail_.assign(piece, piece.size() - tail, tail);
    p->input = std::move(piece);
    std::unique_lock lock(mutex_);
    // Back-pressure: waits for a free slot unless the consumer has aborted.
    changed_.wait(lock, [&] { return pieces_.size() < maxInFlight_ || aborted_; });
    if (aborted_) return false;
    pieces_.push_back(std::move(p));
    changed_.notify_all();
    lock.unlock();
    // Workers start with the pieces: a short stream starts no more threads than it has pieces.
    if (workers_.size() < maxWorkers_) workers_.emplace_back([this] { Work(); });
    return true;
}

void TParallelDeflate::Finish(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    finished_ = true;
    // The first error is kept; later ones are dropped.
    if (error && !error_) error_ = error;
    changed_.notify_all();
}

void TParallelDeflate::Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
}

std::exception_ptr TParallelDeflate::Error() {
    std::lock_guard lock(mutex_);
    return error_;
}

std::string TParallelDeflate::Spare() {
    std::lock_guard lock(mutex_);
    if (spares_.empty()) return {};
    std::string s = std::move(spares_.back());
    spares_.pop_back();
    // clear keeps the buffer's capacity, which is the point of reusing it.
    s.clear();
    return s;
}

bool TParallelDeflate::Pop(std::string& out) {
    std::shared_ptr<TPiece> p;
    {
        std::unique_lock lock(mutex_);
        // Waits for the front piece only: a later piece that is already done must still wait its
        // turn.
        changed_.wait(lock, [&] {
            return aborted_ || error_ || (!pieces_.empty() && pieces_.front()->done) ||
                   (pieces_.empty() && finished_);
        });
        // Abort or error ends the stream without the closing block.
        if (aborted_ || error_) return false;
        if (pieces_.empty()) {
            // Once the closing block has been handed out, further calls return false.
            if (finalEmitted_) return false;
            finalEmitted_ = true;
            out.assign(kFinalBlock, sizeof kFinalBlock);
            compressedSize_ += out.size();
            return true;
        }
        p = std::move(pieces_.front());
        pieces_.pop_front();
        // Removing the front frees a slot for a Push that is waiting.
        changed_.notify_all();
    }
    // The totals are touched only by the consumer, outside the lock. The first piece's CRC is
    // taken as is; each later one is joined with crc32_combine using the new piece's length.
    crc_ = size_ == 0 ? p->crc
                      : static_cast<uint32_t>(
                            crc32_combine(crc_, p->crc, static_cast<z_off_t>(p->input.size())));
    size_ += p->input.size();
    compressedSize_ += p->output.size();
    out = std::move(p->output);
    std::lock_guard lock(mutex_);
    // The consumed input returns as a spare, at most maxInFlight_ of them.
    if (spares_.size() < maxInFlight_) spares_.push_back(std::move(p->input));
    return true;
}

namespace {
// One worker's compressor: ISA-L's deflate, several times faster than zlib's at a similar
// ratio on the report's repetitive text.
class TPieceCompressor {
public:
    // Levels 1..9 clamp to ISA-L's 1..3: 6 becomes 3, 0 becomes 1. The level buffer is sized for
    // the clamped level.
    explicit TPieceCompressor(int level)
        : level_(static_cast<uint32_t>(std::clamp(level, 1, 3))),
          levelBuffer_(LevelBytes(level_)) {}

    // Deflates `input` after `dictionary` into `output`, ending in a sync flush. False on failure.
    bool Compress(const std::string& dictionary, std::string& input, std::string& output) {
        // The stream is re-initialised for every piece, so each piece is a separate deflate run
        // that reuses the same buffers.
        isal_deflate_init(&z_);
        z_.level = level_;
        z_.level_buf = levelBuffer_.data();
        z_.level_buf_size = static_cast<uint32_t>(levelBuffer_.size());
        z_.gzip_flag = IGZIP_DEFLATE;
        z_.flush = SYNC_FLUSH;
        z_.end_of_stream = 0;
        if (!dictionary.empty() &&
            isal_deflate_set_dict(&z_,
                                  reinterpret_cast<uint8_t*>(const_cast<char*>(dictionary.data())),
                                  static_cast<uint32_t>(dictionary.size())) != COMP_OK)
            return false;
        // Room for what the report's text usually deflates to, grown while it does not
        // suffice: the room is zero-filled when made, so it is not made far larger than used.
        output.resize(input.size() / 8 + 1024);
        z_.next_in = reinterpret_cast<uint8_t*>(input.data());
        z_.avail_in = static_cast<uint32_t>(input.size());
        size_t produced = 0;
        for (;;) {
            // next_out is recomputed each round because resize may move the buffer.
            z_.next_out = reinterpret_cast<uint8_t*>(output.data() + produced);
            z_.avail_out = static_cast<uint32_t>(output.size() - produced);
            if (isal_deflate(&z_) != COMP_OK) return false;
            produced = output.size() - z_.avail_out;
            // Room left over means every byte was taken in and flushed.
            if (z_.avail_in == 0 && z_.avail_out != 0) break;
            output.resize(output.size() * 2);
        }
        output.resize(produced);
        return true;
    }

private:
    static size_t LevelBytes(uint32_t level) {
        switch (level) {
            case 1:
                return ISAL_DEF_LVL1_DEFAULT;
            case 2:
                return ISAL_DEF_LVL2_DEFAULT;
            default:
                return ISAL_DEF_LVL3_DEFAULT;
        }
    }
    const uint32_t level_;
    std::vector<uint8_t> levelBuffer_;
    isal_zstream z_{};
};
}  // namespace

void TParallelDeflate::Work() {
    // Each worker owns its compressor and level buffer, so compression needs no lock.
    TPieceCompressor compressor(level_);
    for (;;) {
        std::shared_ptr<TPiece> p;
        {
            std::unique_lock lock(mutex_);
            auto next = [&] {
                // Scanning from the front takes the oldest untaken piece, which is the one Pop
                // waits on first.
                for (auto& q : pieces_)
                    if (!q->taken) return q;
                return std::shared_ptr<TPiece>();
            };
            changed_.wait(lock, [&] { return aborted_ || error_ || next(); });
            if (aborted_ || error_) break;
            p = next();
            p->taken = true;
        }
        // A piece's fields are used only by the worker that took it until done is set; Pop reads
        // them only after that.
        p->crc = libdeflate_crc32(0, p->input.data(), p->input.size());
        const bool ok = compressor.Compress(p->dictionary, p->input, p->output);
        std::lock_guard lock(mutex_);
        if (!ok) {
            // A failed piece never becomes done; error_ wakes Pop and the other workers, which all
            // stop.
            if (!error_) error_ = std::make_exception_ptr(std::runtime_error("deflate failed"));
        } else {
            // The dictionary is freed once compression has used it.
            p->dictionary.clear();
            p->done = true;
        }
        changed_.notify_all();
    }
}

}  // namespace fscope
