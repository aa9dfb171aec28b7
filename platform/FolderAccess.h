#pragma once
// Why a folder that a scan recorded without entries may not really be empty.

#include <string>

namespace fscope {

// Empty when the folder at `path` can be listed and its entries looked up (it is empty, or
// they came after the scan); else the reason, as the system gives it ("Permission denied"),
// prefixed with what failed when its names could be listed but not looked up.
std::string WhyFolderUnreadable(const std::string& path);

}  // namespace fscope
