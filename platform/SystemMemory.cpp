#include "platform/SystemMemory.h"

#include <cstdio>
#include <cstring>

namespace fscope {

uint64_t AvailableMemoryBytes() {
    std::FILE* file = std::fopen("/proc/meminfo", "re");
    if (!file) return 0;
    uint64_t bytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        unsigned long long kib = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            bytes = static_cast<uint64_t>(kib) * 1024;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

}  // namespace fscope
