#include "platform/FolderAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/LinuxListing.h"

namespace fscope {

std::string WhyFolderUnreadable(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    // A folder that may be listed but not searched (r without x) gives names the scan could
    // not look up: it recorded none of them.
    std::vector<char> names;
    std::string reason;
    if (ListFolderNames(fd, names) > 0) {
        struct stat st;
        if (fstatat(fd, names.data(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            reason = std::string("its entries cannot be looked up: ") + std::strerror(errno);
    }
    close(fd);
    return reason;
}

}  // namespace fscope
