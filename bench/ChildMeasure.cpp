/*
 * Runs benchmark commands as child processes through the launcher program named by
 * FSCOPE_BENCH_LAUNCH, turns each run's report into a TMeasure, and aggregates those over repeated
 * or paired runs. Measure sends the child's standard output and error to fresh temporary files,
 * reads both back and parses the last "fscope-launch" line of standard error. Best, RunRounds and
 * the figure, median and ratio helpers all build on Measure. A wall time below zero is the shared
 * failure mark, and every aggregate turns a negative figure into -1. The other helpers read this
 * process's CPU usage, /proc files and the shell's command lookup.
 */
#include "ChildMeasure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Declared here so posix_spawn can hand the benchmark's own environment to the launcher.
extern char** environ;

namespace fscope::bench {

namespace {

// Adds user and system time, scaling microseconds by 1e6: 1 s 250000 µs user plus 0 s 500000 µs
// system gives 1.75.
double CpuSeconds(const struct rusage& ru) {
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
           ru.ru_stime.tv_usec / 1e6;
}

// A path that cannot be opened gives an empty string, because inserting the failed stream's buffer
// copies nothing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary file's name, the file created empty.
std::string TempFile() {
    // mkstemp rewrites the X's in place and creates the file, so the name is taken before the
    // child opens it. The descriptor is closed at once because the child reopens the file by name.
    char name[] = "/tmp/fscope-bench-launch-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return name;
}

}  // namespace

// The first word equal to `name` must be followed by a number. With output "files 1200 bytes
// 3.5e6" and name "bytes" the result is 3500000. A missing word, or a non-number after it, gives
// -1.
double TMeasure::Field(std::string_view name) const {
    std::istringstream in(output);
    for (std::string word; in >> word;) {
        if (word != name) continue;
        double value = -1;
        return in >> value ? value : -1;
    }
    return -1;
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

TMeasure Measure(const std::string& cmd) {
    TMeasure m;
    const std::string out = TempFile(), err = TempFile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child only, truncating the files, so the command's output goes to
    // the files and not to the benchmark's terminal.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
    // The whole command is one argument, left to the launcher to run.
    const char* argv[] = {FSCOPE_BENCH_LAUNCH, cmd.c_str(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, FSCOPE_BENCH_LAUNCH, &actions, nullptr,
                                   const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waits only when the spawn succeeded, since `pid` is not set otherwise.
    if (!failed) waitpid(pid, &status, 0);
    m.output = ReadAll(out);
    // The launcher's line comes last, after whatever the command wrote to standard error.
    const std::string errors = ReadAll(err);
    // Each call removes its own two files once they are read.
    std::remove(out.c_str());
    std::remove(err.c_str());
    // rfind takes the last occurrence, so an earlier line with the same prefix written by the
    // command itself is not parsed.
    const size_t at = errors.rfind("fscope-launch ");
    if (failed || at == std::string::npos) return m;
    double wall = -1, user = 0, system = 0;
    long peak = 0;
    int code = -1;
    // Skips the 14 characters of "fscope-launch " and reads wall, user and system seconds, peak kB
    // and exit code. "fscope-launch 2.5 1.2 0.3 40960 0" gives wall 2.5, cpu 1.5, system 0.3 and
    // peakKb 40960.
    std::istringstream line(errors.substr(at + 14));
    // A parse failure or a nonzero exit code leaves wall at -1, so the run counts as failed while
    // its output is kept.
    if (!(line >> wall >> user >> system >> peak >> code) || code != 0) return m;
    m.wall = wall;
    m.cpu = user + system;
    m.system = system;
    m.peakKb = peak;
    return m;
}

// Keeps the run with the lowest non-negative wall time, so a later success replaces a failed first
// run. With `runs` at zero or below, the result is a default, failed TMeasure.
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

// RUSAGE_SELF covers every thread of this process but none of its children.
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

// atol skips the spaces after the colon and stops at " kB", so "VmHWM:   20480 kB" gives 20480. An
// unreadable file or an absent field gives -1.
long StatusKb(const std::string& pid, const char* field) {
    std::ifstream in("/proc/" + pid + "/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

void PrintLoad(const char* when) {
    // If the file cannot be read, the four strings stay empty and the line is still printed.
    std::string load = ReadAll("/proc/loadavg");
    // "a b c running/total last-pid": the three averages and the processes runnable now.
    std::istringstream in(load);
    std::string a, b, c, running;
    in >> a >> b >> c >> running;
    std::printf("load average %s: %s %s %s (runnable/all processes %s)\n", when, a.c_str(),
                b.c_str(), c.c_str(), running.c_str());
}

bool HaveCommand(const char* name) {
    // The shell's `command -v` exits with 0 only when it finds the name. Its output is thrown
    // away, and `name` goes into the shell line unquoted.
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Each single quote becomes '\'': it closes the quote, adds an escaped quote and reopens the
    // quote. So "it's" becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void RunRounds(std::vector<TRow>& rows, int rounds) {
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < rows.size(); ++i) {
            // Starts each round one row further on. With rows A, B and C, the rounds run ABC, BCA,
            // CAB. Each row gains exactly one run per round, so runs[r] of every row come from the
            // same round.
            TRow& row = rows[(i + static_cast<size_t>(r)) % rows.size()];
            if (row.before) row.before();
            row.runs.push_back(Measure(row.command));
        }
}

double ProcessWall(const TMeasure& m) { return m.wall; }
// A failed run keeps cpu at 0, so it is masked as -1 here to make MedianOf and PairedRatio see the
// failure.
double ProcessCpuTime(const TMeasure& m) { return m.wall < 0 ? -1 : m.cpu; }
TFigure OutputField(std::string name) {
    // `name` is captured by value, so the figure outlives the argument.
    return [name](const TMeasure& m) { return m.wall < 0 ? -1 : m.Field(name); };
}

// Takes its argument by value, so sorting leaves the caller's vector alone. Empty input gives -1.
// {4,1,3,2} sorts to 1 2 3 4 and gives (2+3)/2 = 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MedianOf(const TRow& row, const TFigure& figure) {
    std::vector<double> values;
    for (const TMeasure& m : row.runs) {
        const double v = figure(m);
        // One failed run makes the whole median -1 rather than a median of the successes.
        if (v < 0) return -1;
        values.push_back(v);
    }
    return Median(values);
}

double PairedRatio(const TRow& a, const TRow& b, const TFigure& figure) {
    std::vector<double> ratios;
    for (size_t r = 0; r < a.runs.size() && r < b.runs.size(); ++r) {
        const double x = figure(a.runs[r]), y = figure(b.runs[r]);
        if (x < 0 || y <= 0) return -1;
        ratios.push_back(x / y);
    }
    return Median(ratios);
}

void PrintRow(const TRow& row) {
    // Whether the row failed is decided by its wall median alone; peak memory is taken as the
    // median over every run.
    const double wall = MedianOf(row, ProcessWall);
    if (wall < 0) {
        std::printf("  %-40s failed or not installed\n", row.label.c_str());
        return;
    }
    std::vector<double> peaks;
    for (const TMeasure& m : row.runs) peaks.push_back(static_cast<double>(m.peakKb));
    std::printf("  %-40s %7.3f s wall %7.3f s cpu %8.1f MB peak  (process, median of %zu)\n",
                row.label.c_str(), wall, MedianOf(row, ProcessCpuTime), Median(peaks) / 1024.0,
                row.runs.size());
}

void PrintRatio(const char* label, const TRow& a, const TRow& b) {
    // Only the wall ratio decides between the failure line and the figures.
    const double wall = PairedRatio(a, b, ProcessWall), cpu = PairedRatio(a, b, ProcessCpuTime);
    if (wall < 0)
        std::printf("  %-40s (a run failed)\n", label);
    else
        std::printf("  %-40s %6.2fx wall %6.2fx cpu  (median of per-round ratios)\n", label, wall,
                    cpu);
}

}  // namespace fscope::bench
