#pragma once
// The work of an update job (Update Analysis), run on the worker.

#include "engine/Folioscope.h"

namespace fscope {

// Updates `report` from the disk. Whatever way it ends (through, stopped or failed), the type
// totals, the counts and the folders' totals are made to agree with the tree it left. True
// when the update ran through; rethrows what the update threw.
bool UpdateOnWorker(TFolioscope& report);

}  // namespace fscope
