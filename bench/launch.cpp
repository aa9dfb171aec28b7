// Starts one command the way every benchmark starts every command, and reports what that
// command alone used: fscope_bench_launch <shell command>
// The command runs through /bin/sh with standard input from /dev/null and no terminal. This
// process is small on purpose: a child's peak memory (ru_maxrss) starts from the memory of
// the process it was forked from, so forking the command from a benchmark that holds a tree
// would count that tree in the command's peak. After the command ends, one line goes to
// standard error: "fscope-launch <wall s> <user s> <system s> <peak kB> <exit code>".
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {
double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <shell command>\n", argv[0]);
        return 2;
    }
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0) _exit(127);
        execl("/bin/sh", "sh", "-c", argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return 127;
    const double wall = Now() - t0;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(stderr, "fscope-launch %.6f %.6f %.6f %ld %d\n", wall, Seconds(ru.ru_utime),
                 Seconds(ru.ru_stime), ru.ru_maxrss, code);
    return code;
}
