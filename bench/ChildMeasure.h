#pragma once
// Timing a command as a child process: wall time, CPU time and peak resident memory, for the
// benchmarks that set our programs beside others run the same way.

#include <chrono>
#include <string>

namespace fscope::bench {

using Clock = std::chrono::steady_clock;

struct TMeasure {
    double wall = -1;  // -1: the command failed or is not installed
    double cpu = 0;
    long peakKb = 0;
};

double Seconds(Clock::time_point a, Clock::time_point b);
// Runs `cmd` through the shell, its output discarded; CPU and peak memory cover the pipeline.
TMeasure Measure(const std::string& cmd);
// The fastest of `runs` runs.
TMeasure Best(const std::string& cmd, int runs);
// One line: label, wall, CPU and peak memory (or that the command failed).
void Print(const char* label, const TMeasure& m);
// CPU seconds this process has used so far.
double ProcessCpu();
// Of those, the seconds spent in the kernel.
double ProcessSystemCpu();

}  // namespace fscope::bench
