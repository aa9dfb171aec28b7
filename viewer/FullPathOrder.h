#pragma once
// The order of files by their upper-cased full paths, byte for byte, without building a path
// per file: paths are built once per folder and the files placed among them.

#include <vector>

#include "engine/Folioscope.h"

namespace fscope {

// Sorts `files` (nodes of `report`) by CompareBytes of UpperAscii(FullPathOf(file)); `sign` -1
// sorts descending. Stable: files whose keys are equal keep their order.
void SortByUpperFullPath(std::vector<TFoldInfo*>& files, const TFolioscope& report, int sign);

}  // namespace fscope
