#pragma once
// Which entries a file command took out of the snapshot: the lists that showed them drop those.

#include <vector>

#include "engine/Folioscope.h"

namespace fscope {

// The entries of `entries` that are no longer in their folder's list (or the report's).
std::vector<TFoldInfo*> EntriesGone(const TFolioscope& report,
                                    const std::vector<TFoldInfo*>& entries);

}  // namespace fscope
