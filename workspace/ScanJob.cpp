/*
 * Runs one function on its own thread and hands its result back through the future of a packaged
 * task, which the window polls, takes or abandons.
 */
#include "workspace/ScanJob.h"

namespace fscope {

TScanJob::TScanJob(std::function<bool()> work, std::function<void()> ended) {
    std::packaged_task<bool()> task(std::move(work));
    result_ = task.get_future();
    thread_ = std::thread([task = std::move(task), ended = std::move(ended)]() mutable {
        // The task stores the result, or what the work threw, in the future before `ended` runs.
        task();
        if (ended) ended();
    });
}

TScanJob::~TScanJob() {
    if (thread_.joinable()) thread_.join();
}

bool TScanJob::Finished() const { return WaitFor(std::chrono::milliseconds(0)); }

bool TScanJob::WaitFor(std::chrono::milliseconds timeout) const {
    return result_.wait_for(timeout) == std::future_status::ready;
}

bool TScanJob::Take() {
    if (thread_.joinable()) thread_.join();
    // get() rethrows what the work threw, and a future can be read only once.
    return result_.get();
}

void TScanJob::Abandon() {
    if (thread_.joinable()) thread_.detach();
}

}  // namespace fscope
