#pragma once
// Deflates a stream of pieces on several worker threads into one raw deflate stream. Every
// piece is compressed on its own (primed with the previous piece's last 32 KiB as dictionary)
// and ends on a byte boundary with a sync flush, so the pieces concatenate in order into a valid
// stream; a final empty block closes it. The CRC-32 of the whole input is combined from the
// pieces' own.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fscope {

class TParallelDeflate {
public:
    // `level` 1..9; `workers` 0: one per processor. They start one per piece pushed.
    explicit TParallelDeflate(int level, unsigned workers = 0);
    ~TParallelDeflate();
    TParallelDeflate(const TParallelDeflate&) = delete;
    TParallelDeflate& operator=(const TParallelDeflate&) = delete;

    // Producer side, one thread: queues the next piece of input (blocks while enough are in
    // flight). False when the consumer gave up.
    bool Push(std::string&& piece);
    // No more pieces; `error` (the producer's failure) is handed to the consumer instead of
    // the stream's end.
    void Finish(std::exception_ptr error = nullptr);

    // Consumer side: the next compressed bytes, in order. False at the end of the stream, or
    // on failure (then Error() tells which).
    bool Pop(std::string& out);
    std::exception_ptr Error();
    // Stops the workers and makes every waiting call return.
    void Abort();

    // Totals of the bytes popped so far; complete once Pop returned false without an error.
    uint32_t Crc() const { return crc_; }
    uint64_t Size() const { return size_; }
    uint64_t CompressedSize() const { return compressedSize_; }

    // An empty piece a producer may fill instead of allocating one (its old bytes stay).
    std::string Spare();

private:
    struct TPiece {
        std::string input;
        std::string dictionary;
        std::string output;
        uint32_t crc = 0;
        bool taken = false;
        bool done = false;
    };
    void Work();

    const int level_;
    size_t maxWorkers_;
    size_t maxInFlight_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<TPiece>> pieces_;
    std::vector<std::string> spares_;
    std::string lastTail_;  // the end of the last pushed piece: the next one's dictionary
    bool finished_ = false;
    bool finalEmitted_ = false;
    bool aborted_ = false;
    std::exception_ptr error_;
    std::vector<std::thread> workers_;
    uint32_t crc_ = 0;
    uint64_t size_ = 0;
    uint64_t compressedSize_ = 0;
};

}  // namespace fscope
