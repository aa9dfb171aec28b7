#include "engine/FolderBounds.h"

#include <algorithm>

namespace fscope {

TFolderVerdict JudgeFolder(const TDirEntry& folder, std::span<const TFolderId> chain,
                           bool oneFileSystem) {
    const TFolderId id = FolderIdOf(folder);
    const bool rootKnown = !chain.empty() && chain.front().inode != 0;
    if (oneFileSystem && rootKnown && id.device != chain.front().device)
        return TFolderVerdict::OtherFileSystem;
    // A linear look is enough: paths are short, and a folder costs a statx call anyway.
    if (id.inode != 0 && std::find(chain.begin(), chain.end(), id) != chain.end())
        return TFolderVerdict::Loop;
    return TFolderVerdict::Enter;
}

}  // namespace fscope
