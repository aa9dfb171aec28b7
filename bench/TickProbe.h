#pragma once
// A timer on the window's thread, as any widget animation would use: how often it fires while
// long work runs, and the longest gap between two ticks.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdint>

namespace fscope::bench {

class TTickProbe {
public:
    explicit TTickProbe(int intervalMilliseconds = 50) {
        timer_.setInterval(intervalMilliseconds);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longestGap_ = std::max(longestGap_, now - lastTick_);
            lastTick_ = now;
            ++ticks_;
        });
    }
    void Start() {
        clock_.start();
        timer_.start();
    }
    void Stop() {
        timer_.stop();
        stoppedNs_ = clock_.nsecsElapsed();
    }
    // From Start to Stop (or to now while running).
    double Seconds() const {
        return static_cast<double>(stoppedNs_ ? stoppedNs_ : clock_.nsecsElapsed()) / 1e9;
    }
    int64_t Ticks() const { return ticks_; }
    double TicksPerSecond() const { return static_cast<double>(ticks_) / Seconds(); }
    qint64 LongestGap() const { return longestGap_; }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    int64_t ticks_ = 0;
    qint64 lastTick_ = 0;
    qint64 longestGap_ = 0;
    qint64 stoppedNs_ = 0;
};

}  // namespace fscope::bench
