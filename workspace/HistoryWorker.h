#pragma once
// THistoryWorker: the window's access to the snapshot history store, off the window thread.
// One piece of work at a time runs on a thread of its own with the store open (kept open for
// the next piece over the same store); its end is handed to the window thread. Each piece has a
// topic, and only the newest piece of a topic has its end handed over: asking again makes the
// answer still due moot (the selection moved on). A file store that does not exist is not
// created by looking at it.
// Needs no window.

#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace fscope {

class IHistoryStore;

struct THistoryEnd {
    enum TKind {
        kDone,
        kNoStore,  // the store is a file that does not exist: `message` names it
        kFailed,   // the store could not be opened or read: `message` says why
    };
    TKind kind = kDone;
    std::string message;
};

class THistoryWorker : public QObject {
    Q_OBJECT
public:
    explicit THistoryWorker(QObject* parent = nullptr);
    ~THistoryWorker() override;  // waits for the running piece; its end is not handed over

    // Runs `work` on the worker over `store` (an SQLite file, a PostgreSQL connection, "" for the
    // default file, as OpenHistoryStore takes it), then `done` on the window thread unless a
    // later Run of the same `topic` came first. What `work` throws ends it as kFailed.
    void Run(int topic, std::string store, std::function<void(IHistoryStore&)> work,
             std::function<void(const THistoryEnd&)> done);

    // True from Run until its end was handed over or made moot.
    bool Busy() const { return pending_ != 0; }
    // Waits until the worker is idle and hands over the newest end (tests).
    void WaitForIdle();

private:
    struct TOpenStore;
    QThreadPool pool_;
    std::shared_ptr<TOpenStore> open_;          // touched by the worker's pieces only
    std::unordered_map<int, uint64_t> newest_;  // the newest piece of each topic
    uint64_t generation_ = 0;
    bool closing_ = false;
    int pending_ = 0;
};

}  // namespace fscope
