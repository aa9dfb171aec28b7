#pragma once
// How much memory the process can still take: what a long load may use before an allocation
// fails or the system starts killing programs. The tightest of the machine's available memory,
// the process's own limits (RLIMIT_AS, RLIMIT_DATA) and its cgroup v2's memory.max.

#include <cstdint>
#include <string>

namespace fscope {

// MemAvailable of /proc/meminfo in bytes (memory a new allocation can get without swapping);
// 0 when the system does not say.
uint64_t AvailableMemoryBytes();

// The memory left under the tightest bound, and that bound as a message says it after a number
// of bytes ("available on the machine (MemAvailable)", "left under the process's data limit
// (RLIMIT_DATA)", ...).
struct TMemoryRoom {
    uint64_t bytes = 0;  // 0: no bound is known
    std::string bound;
};

// Where the bounds are read; tests point the two folders at fixtures.
struct TMemorySources {
    std::string proc = "/proc";                 // meminfo, self/status, self/cgroup
    std::string cgroupRoot = "/sys/fs/cgroup";  // the cgroup v2 hierarchy
};

// The room under every bound: MemAvailable; each set rlimit minus what the process already
// holds of it (VmSize for RLIMIT_AS, VmData for RLIMIT_DATA); for the process's cgroup v2 and
// each cgroup above it, memory.max minus memory.current. Reads a few small files.
TMemoryRoom MemoryRoom(const TMemorySources& sources = {});

// The cgroup v2 bound alone: the least memory.max - memory.current from the cgroup named on
// the "0::" line of `procSelfCgroup` (the text of /proc/self/cgroup) up to `cgroupRoot`;
// bytes 0 when no cgroup there sets one.
TMemoryRoom CgroupRoom(const std::string& procSelfCgroup, const std::string& cgroupRoot);

}  // namespace fscope
