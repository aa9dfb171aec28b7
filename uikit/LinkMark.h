#pragma once
// How the lists show a later name of a file with several names (hard links): its own size with
// a mark, since another name carries the size in every total.

#include <QString>

#include "engine/FoldInfo.h"

namespace fscope {

inline constexpr const char* kLinkMark = " (link)";
inline constexpr const char* kLinkMarkHint =
    "Another name of this file (a hard link) carries its size in the totals";

// `sizeText` of `item` in a size column, marked when the item is such a later name.
inline QString WithLinkMark(const TFoldInfo& item, QString sizeText) {
    if (item.IsLinkRepeat()) sizeText += QLatin1String(kLinkMark);
    return sizeText;
}

}  // namespace fscope
