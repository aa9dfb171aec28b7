// The memory a load may take: the system's bounds (MemAvailable, rlimits, cgroup v2) and the
// budget loads share.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/MemoryBudget.h"
#include "platform/SystemMemory.h"
#include "support/TempTree.h"

using namespace fscope;
using fscope::test::TempTree;

namespace {
void Put(TempTree& tree, const std::string& relative, std::string_view text) {
    WriteFileAtomically(tree.File(relative), text);
}
}  // namespace

// The tightest cgroup from the process's own up to the hierarchy's root, memory.current taken
// off; "max" sets no bound, and a path that climbs out of the hierarchy is not followed.
TEST(SystemMemory, CgroupRoomIsTheTightestFromTheOwnCgroupUp) {
    TempTree t;
    Put(t, "cg/user.slice/memory.max", "1000000\n");
    Put(t, "cg/user.slice/memory.current", "400000\n");
    Put(t, "cg/user.slice/app/memory.max", "max\n");
    Put(t, "cg/user.slice/app/memory.current", "300000\n");
    Put(t, "cg/user.slice/tight/memory.max", "500000\n");
    Put(t, "cg/user.slice/tight/memory.current", "200000\n");
    const std::string root = t.Path("cg");
    struct Case {
        std::string cgroupFile;
        uint64_t bytes;
        std::string bound;
    } cases[] = {
        {"0::/user.slice/app\n", 600000, "cgroup /user.slice "},
        {"12:memory:/v1\n0::/user.slice/tight\n", 300000, "cgroup /user.slice/tight "},
        {"0::/user.slice\n", 600000, "cgroup /user.slice "},
        {"0::/elsewhere\n", 0, ""},
        {"4:memory:/user.slice\n", 0, ""},  // cgroup v1 only
        {"0::/user.slice/../user.slice/app\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cgroupFile);
        const TMemoryRoom room = CgroupRoom(c.cgroupFile, root);
        EXPECT_EQ(room.bytes, c.bytes);
        EXPECT_NE(room.bound.find(c.bound), std::string::npos) << room.bound;
    }
}

// MemAvailable and the cgroup, whichever is tighter, named in the bound.
TEST(SystemMemory, MemoryRoomTakesTheTighterOfMachineAndCgroup) {
    TempTree t;
    Put(t, "proc/meminfo", "MemTotal: 9000 kB\nMemAvailable:    2000 kB\n");
    Put(t, "proc/self/status", "Name: x\nVmSize: 10 kB\nVmData: 10 kB\n");
    Put(t, "proc/self/cgroup", "0::/box\n");
    Put(t, "cg/box/memory.max", "max\n");
    TMemoryRoom room = MemoryRoom({t.Path("proc"), t.Path("cg")});
    EXPECT_EQ(room.bytes, 2000u * 1024);
    EXPECT_EQ(room.bound, "available on the machine (MemAvailable)");

    Put(t, "cg/box/memory.max", "1048576\n");
    Put(t, "cg/box/memory.current", "524288\n");
    room = MemoryRoom({t.Path("proc"), t.Path("cg")});
    EXPECT_EQ(room.bytes, 524288u);
    EXPECT_NE(room.bound.find("memory.max"), std::string::npos) << room.bound;
}

// A process limit counts what the process already holds of it. Checked in a child, whose own
// limits the test may lower.
TEST(SystemMemory, MemoryRoomHonoursTheProcessLimits) {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        SCOPED_TRACE(resource);
        const pid_t pid = fork();
        if (pid == 0) {
            // A limit 64 MB above what the child holds now leaves it about 64 MB.
            const std::string status = ReadWholeFile("/proc/self/status");
            const char* key = resource == RLIMIT_AS ? "VmSize:" : "VmData:";
            const size_t at = status.find(key);
            if (at == std::string::npos) _exit(2);
            const uint64_t held = std::strtoull(status.c_str() + at + 7, nullptr, 10) * 1024;
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = held + (64u << 20);
            if (setrlimit(resource, &limit) != 0) _exit(2);
            const TMemoryRoom room = MemoryRoom();
            const char* name = resource == RLIMIT_AS ? "(RLIMIT_AS)" : "(RLIMIT_DATA)";
            const bool named = room.bound.find(name) != std::string::npos;
            _exit(named && room.bytes <= (64u << 20) && room.bytes > (32u << 20) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// Two loads on one budget: together they get no more than it holds; a fall always succeeds
// and a released charge makes room again, also when charged from several threads.
TEST(MemoryBudget, ChargesOfSeveralLoadsShareTheLimit) {
    TMemoryBudget budget({1000, "allowed by the test"});
    uint64_t first = 0, second = 0;
    EXPECT_TRUE(budget.Charge(first, 600));
    EXPECT_FALSE(budget.Charge(second, 500));
    EXPECT_EQ(second, 0u);
    EXPECT_TRUE(budget.Charge(second, 400));
    EXPECT_FALSE(budget.Charge(first, 601));
    EXPECT_EQ(first, 600u);
    EXPECT_TRUE(budget.Charge(first, 100));
    EXPECT_TRUE(budget.Charge(second, 900));
    budget.Release(second);
    EXPECT_EQ(budget.Used(), 100u);
    EXPECT_FALSE(budget.Charge(first, ~uint64_t{0}));  // no wrap-around past the limit

    TMemoryBudget shared({4000, "allowed by the test"});
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            uint64_t held = 0;
            for (uint64_t bytes = 1; bytes <= 2000; ++bytes)
                if (!shared.Charge(held, bytes)) ++refused;
            EXPECT_LE(shared.Used(), 4000u);
        });
    for (auto& t : threads) t.join();
    EXPECT_LE(shared.Used(), 4000u);
    EXPECT_GT(refused.load(), 0);

    TMemoryBudget unbounded({0, ""});
    uint64_t held = 0;
    EXPECT_TRUE(unbounded.Charge(held, uint64_t{1} << 62));
}
