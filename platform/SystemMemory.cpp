#include "platform/SystemMemory.h"

#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace fscope {

namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The number of kB on the line of `text` that starts with `key` (such as "VmSize:"), in bytes;
// 0 when there is none.
uint64_t KibField(const std::string& text, std::string_view key) {
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        if (line.starts_with(key)) {
            unsigned long long kib = 0;
            if (std::sscanf(std::string(line.substr(key.size())).c_str(), " %llu", &kib) == 1)
                return static_cast<uint64_t>(kib) * 1024;
            return 0;
        }
        at = end + 1;
    }
    return 0;
}

// A cgroup file holding one number; false for "max", absent or unreadable files.
bool CgroupNumber(const std::string& path, uint64_t& value) {
    const std::string text = FileText(path);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr != text.data();
}

void Tighten(TMemoryRoom& room, uint64_t bytes, const std::string& bound) {
    if (room.bytes == 0 || bytes < room.bytes) room = {bytes, bound};
}

// A set rlimit minus what the process holds of it; `held` comes from /proc/self/status.
void TightenByRlimit(TMemoryRoom& room, int resource, uint64_t held, const std::string& bound) {
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    const uint64_t cap = static_cast<uint64_t>(limit.rlim_cur);
    // 1: room is never 0, which would read as "no bound".
    Tighten(room, cap > held ? cap - held : 1, bound);
}

}  // namespace

uint64_t AvailableMemoryBytes() { return KibField(FileText("/proc/meminfo"), "MemAvailable:"); }

TMemoryRoom CgroupRoom(const std::string& procSelfCgroup, const std::string& cgroupRoot) {
    TMemoryRoom room;
    std::string_view text = procSelfCgroup;
    const size_t at = text.starts_with("0::") ? 0 : text.find("\n0::");
    if (at == std::string_view::npos) return room;
    text.remove_prefix(at + (text[at] == '\n' ? 4 : 3));
    std::string path(text.substr(0, text.find('\n')));
    // From the process's own cgroup up: a parent's bound holds its children too.
    for (;;) {
        if (path.find("..") != std::string::npos) break;  // never leave the hierarchy
        const std::string folder = cgroupRoot + (path == "/" ? "" : path);
        uint64_t max = 0, current = 0;
        if (CgroupNumber(folder + "/memory.max", max)) {
            CgroupNumber(folder + "/memory.current", current);
            Tighten(room, max > current ? max - current : 1,
                    "left under the memory limit of the cgroup " + path + " (memory.max)");
        }
        if (path.empty() || path == "/") break;
        const size_t slash = path.rfind('/');
        path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
    return room;
}

TMemoryRoom MemoryRoom(const TMemorySources& sources) {
    TMemoryRoom room;
    if (const uint64_t available = KibField(FileText(sources.proc + "/meminfo"), "MemAvailable:"))
        room = {available, "available on the machine (MemAvailable)"};
    const std::string status = FileText(sources.proc + "/self/status");
    TightenByRlimit(room, RLIMIT_AS, KibField(status, "VmSize:"),
                    "left under the process's address-space limit (RLIMIT_AS)");
    TightenByRlimit(room, RLIMIT_DATA, KibField(status, "VmData:"),
                    "left under the process's data limit (RLIMIT_DATA)");
    const TMemoryRoom cgroup =
        CgroupRoom(FileText(sources.proc + "/self/cgroup"), sources.cgroupRoot);
    if (cgroup.bytes) Tighten(room, cgroup.bytes, cgroup.bound);
    return room;
}

}  // namespace fscope
