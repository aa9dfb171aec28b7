#pragma once
// The columns of the File Explorer list, by index: the list, its export and the Options
// dialog's check list of columns keep this order.

namespace fscope {

enum class TExplorerColumn {
    Name = 0,
    PercentOfParent,
    Size,
    SizeOnDisk,
    Folders,
    Files,
    Type,
    LastModified,
    Attributes,
    Created,
    LastAccessed,
    DosName,
    Count
};
inline constexpr int kExplorerColumnCount = static_cast<int>(TExplorerColumn::Count);

}  // namespace fscope
