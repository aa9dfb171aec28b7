#pragma once
// The comparison operators of the size criteria ("=", ">", "<", ">=", "<="), as the File Viewer
// filter and the custom scan apply them to a file's size.

#include <optional>
#include <string_view>

namespace fscope {

enum class TCompareOp { Equal, Greater, Less, GreaterOrEqual, LessOrEqual };

// The operator written as `text`; nullopt for any other text.
std::optional<TCompareOp> CompareOpOf(std::string_view text);

// Whether `value` stands to `limit` as `op` says.
bool Holds(TCompareOp op, double value, double limit);

}  // namespace fscope
