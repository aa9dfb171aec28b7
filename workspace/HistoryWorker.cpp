/*
 * Runs history-store work one piece at a time on a one-thread pool, reusing the open store held in
 * a shared TOpenStore. Each end is posted back to this object's thread, where a generation number
 * per topic skips the ends of pieces a later Run has replaced.
 */
#include "workspace/HistoryWorker.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <exception>

#include "history/OpenStore.h"

namespace fscope {

struct THistoryWorker::TOpenStore {
    std::string name;
    std::unique_ptr<IHistoryStore> store;
};

THistoryWorker::THistoryWorker(QObject* parent)
    : QObject(parent), open_(std::make_shared<TOpenStore>()) {
    // One piece at a time, in the order asked: a store connection serves one thread at once.
    pool_.setMaxThreadCount(1);
}

THistoryWorker::~THistoryWorker() {
    closing_ = true;
    pool_.waitForDone();
}

void THistoryWorker::Run(int topic, std::string store, std::function<void(IHistoryStore&)> work,
                         std::function<void(const THistoryEnd&)> done) {
    // Each Run takes a fresh number and records it as its topic's newest. For example, two Runs of
    // topic 1 get 5 and 6, so when piece 5 ends, newest_[1] is 6 and its done is skipped.
    const uint64_t generation = newest_[topic] = ++generation_;
    ++pending_;
    pool_.start([this, open = open_, store = std::move(store), work = std::move(work),
                 done = std::move(done), topic, generation]() mutable {
        THistoryEnd end;
        try {
            const std::string file = HistoryStoreFile(store);
            struct stat info {};
            // The file is checked with stat before any open, so a missing file store gives
            // kNoStore and is not created. An empty name from HistoryStoreFile skips the check.
            if (!file.empty() && ::stat(file.c_str(), &info) != 0) {
                open->store.reset();
                end = {THistoryEnd::kNoStore, file};
            } else {
                // The store is opened again only when none is open or the requested store differs
                // from the open one.
                if (!open->store || open->name != store) {
                    open->store.reset();
                    open->store = OpenHistoryStore(store);
                    open->name = store;
                }
                work(*open->store);
            }
        } catch (const std::exception& error) {
            // A broken connection is opened again by the next piece.
            open->store.reset();
            end = {THistoryEnd::kFailed, error.what()};
        }
        QMetaObject::invokeMethod(
            this,
            [this, end = std::move(end), done = std::move(done), topic, generation] {
                // Runs on this object's thread. pending_ drops even when done is skipped, so Busy
                // clears.
                --pending_;
                if (!closing_ && newest_[topic] == generation && done) done(end);
            },
            Qt::QueuedConnection);
    });
}

void THistoryWorker::WaitForIdle() {
    pool_.waitForDone();
    // The pool is empty, so every end is already posted; sending the posted events delivers them
    // now.
    QCoreApplication::sendPostedEvents(this);
}

}  // namespace fscope
