#include "ChildMeasure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace fscope::bench {

namespace {
double CpuSeconds(const struct rusage& ru) {
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
           ru.ru_stime.tv_usec / 1e6;
}
}  // namespace

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

TMeasure Measure(const std::string& cmd) {
    TMeasure m;
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", (cmd + " > /dev/null 2>&1").c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    auto t1 = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return m;
    m.wall = Seconds(t0, t1);
    m.cpu = CpuSeconds(ru);
    m.peakKb = ru.ru_maxrss;
    return m;
}

TMeasure Best(const std::string& cmd, int runs) {
    TMeasure best;
    for (int r = 0; r < runs; ++r) {
        TMeasure m = Measure(cmd);
        if (best.wall < 0 || (m.wall >= 0 && m.wall < best.wall)) best = m;
    }
    return best;
}

void Print(const char* label, const TMeasure& m) {
    if (m.wall < 0)
        std::printf("%-34s failed or not installed\n", label);
    else
        std::printf("%-34s %7.2f s wall  %7.2f s cpu  %8.1f MB peak\n", label, m.wall, m.cpu,
                    m.peakKb / 1024.0);
}

double ProcessCpu() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return CpuSeconds(ru);
}

double ProcessSystemCpu() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

}  // namespace fscope::bench
