#pragma once
// The progress window of Copy and Move To Another Path (frmCopyProgress): the entry being copied,
// a bar of the bytes done and Cancel. Every conflict is a question (dlgConflict): Overwrite,
// Skip or Cancel. The work runs on the window thread between the copy core's callbacks, with the
// window modal so nothing else touches the report meanwhile.

#include <string>
#include <vector>

#include "fileops/FileCommands.h"

class QWidget;

namespace fscope {

// Copies or moves `nodes` of `report` into `destination` (a destination inside the report
// records what arrived there). What became of each entry comes back.
TTransferOutcome RunTransferWindow(QWidget* owner, TFolioscope& report,
                                   const std::vector<TFoldInfo*>& nodes,
                                   const std::string& destination, bool move);

// The conflict question: `destination` exists already; what to do with `source`.
TConflictAnswer AskConflict(QWidget* owner, const std::string& source,
                            const std::string& destination);

}  // namespace fscope
