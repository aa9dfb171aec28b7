#pragma once
// The item-model roles the program's lists share beyond Qt's own.

#include <Qt>

namespace fscope {

// The raw value of a cell, for sorting and for the share-bar delegate: FName bytes
// (QByteArray), sizes and times as doubles, counts as qint64.
inline constexpr int kRawValueRole = Qt::UserRole + 1;

}  // namespace fscope
