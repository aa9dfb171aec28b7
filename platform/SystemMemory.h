#pragma once
// How much memory the machine can still give: what a long load may use before the system starts
// killing programs.

#include <cstdint>

namespace fscope {

// MemAvailable of /proc/meminfo in bytes (memory a new allocation can get without swapping);
// 0 when the system does not say.
uint64_t AvailableMemoryBytes();

}  // namespace fscope
