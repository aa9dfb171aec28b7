#include "compare/ChangeTree.h"

namespace fscope {

std::string_view TFolderChange::Name() const {
    if (parent == kNoFolder) return {};
    return (newer ? newer : older)->FName.view();
}

std::string TChangeTree::FolderPath(uint32_t folder) const {
    // Names from the folder up to the root, joined from the root down.
    std::vector<std::string_view> names;
    for (uint32_t i = folder; folders_[i].parent != kNoFolder; i = folders_[i].parent)
        names.push_back(FolderName(i));
    std::string path = rootPath_;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path.append(*it).push_back('/');
    return path;
}

std::string TChangeTree::FilePath(const TFileChange& file) const {
    return FolderPath(file.folder).append(file.Name());
}

}  // namespace fscope
