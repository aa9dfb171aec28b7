#pragma once
// Where a save to a path lands, judged by the kernel. The path is opened through the kernel
// (following its symbolic links, so the system's own rules about links apply, such as
// fs.protected_symlinks in shared sticky folders such as /tmp); the file it ends at is replaced.
// The result names that file by a descriptor of its folder plus its name in that folder, so
// later steps never follow a link again.
//
// Refused, with EFileWriteError naming the cause:
// - a link the kernel refuses to follow (another user's link in a shared sticky folder);
// - a chain of links that loops;
// - a final target that is no regular file (a folder, a device, a FIFO, a socket): it is
//   never replaced by a regular file.
// A path where nothing exists yet is a new file in its folder. A link that ends nowhere (its
// target does not exist yet) is followed only where the kernel's rule for shared folders
// allows it even when that rule is switched off: the link is the user's own, the folder's
// owner's, or it is not in a sticky folder writable by all. Making a file where another
// user's dangling link points is how such links are abused.

#include <string>

namespace fscope {

class TWriteTarget {
public:
    // Throws EFileWriteError; `destination` is only named in messages as given.
    explicit TWriteTarget(const std::string& destination);
    ~TWriteTarget();
    TWriteTarget(const TWriteTarget&) = delete;
    TWriteTarget& operator=(const TWriteTarget&) = delete;

    int Folder() const { return folder_; }  // an O_PATH descriptor, for the *at() calls
    const std::string& FolderPath() const { return folderPath_; }
    const std::string& Name() const { return name_; }

private:
    void OpenFolder(const std::string& destination, std::string folder, std::string name);

    int folder_ = -1;
    std::string folderPath_;
    std::string name_;
};

}  // namespace fscope
