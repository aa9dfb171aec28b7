#include "platform/ParallelDeflate.h"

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
    if (workers == 0) workers = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    maxInFlight_ = 2 * workers + 2;
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

TParallelDeflate::~TParallelDeflate() {
    Abort();
    for (auto& t : workers_) t.join();
}

bool TParallelDeflate::Push(std::string&& piece) {
    auto p = std::make_shared<TPiece>();
    p->dictionary = lastTail_;
    const size_t tail = std::min(piece.size(), kWindowBytes);
    lastTail_.assign(piece, piece.size() - tail, tail);
    p->input = std::move(piece);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return pieces_.size() < maxInFlight_ || aborted_; });
    if (aborted_) return false;
    pieces_.push_back(std::move(p));
    changed_.notify_all();
    return true;
}

void TParallelDeflate::Finish(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    finished_ = true;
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
    s.clear();
    return s;
}

bool TParallelDeflate::Pop(std::string& out) {
    std::shared_ptr<TPiece> p;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return aborted_ || error_ || (!pieces_.empty() && pieces_.front()->done) ||
                   (pieces_.empty() && finished_);
        });
        if (aborted_ || error_) return false;
        if (pieces_.empty()) {
            if (finalEmitted_) return false;
            finalEmitted_ = true;
            out.assign(kFinalBlock, sizeof kFinalBlock);
            compressedSize_ += out.size();
            return true;
        }
        p = std::move(pieces_.front());
        pieces_.pop_front();
        changed_.notify_all();
    }
    crc_ = size_ == 0 ? p->crc
                      : static_cast<uint32_t>(crc32_combine(crc_, p->crc,
                                                            static_cast<z_off_t>(p->input.size())));
    size_ += p->input.size();
    compressedSize_ += p->output.size();
    out = std::move(p->output);
    std::lock_guard lock(mutex_);
    if (spares_.size() < maxInFlight_) spares_.push_back(std::move(p->input));
    return true;
}

void TParallelDeflate::Work() {
    z_stream z{};
    if (deflateInit2(&z, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::make_exception_ptr(std::runtime_error("cannot start deflating"));
        changed_.notify_all();
        return;
    }
    for (;;) {
        std::shared_ptr<TPiece> p;
        {
            std::unique_lock lock(mutex_);
            auto next = [&] {
                for (auto& q : pieces_)
                    if (!q->taken) return q;
                return std::shared_ptr<TPiece>();
            };
            changed_.wait(lock, [&] { return aborted_ || error_ || next(); });
            if (aborted_ || error_) break;
            p = next();
            p->taken = true;
        }
        p->crc = libdeflate_crc32(0, p->input.data(), p->input.size());
        deflateReset(&z);
        int rc = Z_OK;
        if (!p->dictionary.empty())
            rc = deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(p->dictionary.data()),
                                      static_cast<uInt>(p->dictionary.size()));
        // Room for the whole piece at once, plus its flush marker; grown in the rare case
        // it does not suffice.
        p->output.resize(deflateBound(&z, static_cast<uLong>(p->input.size())) + 64);
        z.next_in = reinterpret_cast<Bytef*>(p->input.data());
        z.avail_in = static_cast<uInt>(p->input.size());
        size_t produced = 0;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(p->output.data() + produced);
            z.avail_out = static_cast<uInt>(p->output.size() - produced);
            rc = deflate(&z, Z_SYNC_FLUSH);
            produced = p->output.size() - z.avail_out;
            if (rc != Z_OK && rc != Z_BUF_ERROR) break;
            if (z.avail_out != 0) break;  // the flush is complete
            p->output.resize(p->output.size() * 2);
            rc = Z_OK;
        }
        std::lock_guard lock(mutex_);
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            if (!error_) error_ = std::make_exception_ptr(std::runtime_error("deflate failed"));
        } else {
            p->output.resize(produced);
            p->dictionary.clear();
            p->done = true;
        }
        changed_.notify_all();
    }
    deflateEnd(&z);
}

}  // namespace fscope
