#pragma once
// Values too large or too unusual for a node's compact fields (a size on disk that is no
// whole number of clusters, a time outside 1950-2086), keyed by the field's address. Rare, so
// one locked map for the whole program is enough; a report drops the entries of its nodes
// when it frees them (TFolioscope::FreeTree), before another report can reuse the memory.

#include <cstddef>

namespace fscope {

namespace NodeOverflow {
void Put(const void* field, double value);
double Get(const void* field);
// Forgets every entry whose field lies in [begin, end).
void Forget(const void* begin, const void* end);
}  // namespace NodeOverflow

}  // namespace fscope
