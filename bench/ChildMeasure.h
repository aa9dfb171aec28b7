#pragma once
// Timing commands as child processes, every one started the same way (fscope_bench_launch:
// through /bin/sh, standard input from /dev/null, no terminal, forked from a small process so
// that no benchmark's own memory counts in a command's peak), and paired rounds of them: every
// command once per round, the order rotated from round to round, ratios taken within a round.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fscope::bench {

using Clock = std::chrono::steady_clock;

struct TMeasure {
    double wall = -1;  // -1: the command failed or is not installed
    double cpu = 0;    // user + system of the command and every child it waited for
    double system = 0;
    long peakKb = 0;     // the largest resident set of any one of those processes
    std::string output;  // the command's standard output
    // The number after the word `name` in the output ("name value" pairs), or -1.
    double Field(std::string_view name) const;
};

double Seconds(Clock::time_point a, Clock::time_point b);
// Runs `cmd` through the launcher; its standard output is kept in `output`, its standard
// error discarded.
TMeasure Measure(const std::string& cmd);
// The fastest of `runs` runs.
TMeasure Best(const std::string& cmd, int runs);
// One line: label, wall, CPU and peak memory (or that the command failed).
void Print(const char* label, const TMeasure& m);
// CPU seconds this process has used so far.
double ProcessCpu();
// Of those, the seconds spent in the kernel.
double ProcessSystemCpu();
// A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"; pid "self" for this process), or -1.
long StatusKb(const std::string& pid, const char* field);
// "load average: a b c" and the number of processes running now, for the note beside figures.
void PrintLoad(const char* when);
// Whether `name` is a command on PATH.
bool HaveCommand(const char* name);
// `text` in single quotes for the shell.
std::string Quoted(const std::string& text);

// One command of a paired run, with what each round measured.
struct TRow {
    std::string label;
    std::string command;
    std::function<void()> before;  // run before every run of the command (not timed); may be empty
    std::vector<TMeasure> runs;    // one per round
};

// Runs every row once per round, each round starting one row further.
void RunRounds(std::vector<TRow>& rows, int rounds);

// A figure of one run: its process wall or CPU time, or a field of its output.
using TFigure = std::function<double(const TMeasure&)>;
double ProcessWall(const TMeasure& m);
double ProcessCpuTime(const TMeasure& m);
TFigure OutputField(std::string name);

double Median(std::vector<double> values);
// The median of `figure` over a row's runs; -1 when any run failed.
double MedianOf(const TRow& row, const TFigure& figure);
// The median over the rounds of a's figure divided by b's in the same round; -1 when a run of
// either failed.
double PairedRatio(const TRow& a, const TRow& b, const TFigure& figure);
// "label  wall  cpu  peak" from the medians of the row's process figures.
void PrintRow(const TRow& row);
// "a / b: x wall, y cpu (paired per round)".
void PrintRatio(const char* label, const TRow& a, const TRow& b);

}  // namespace fscope::bench
