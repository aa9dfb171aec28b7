#pragma once
// fscopecmd /H, /HI, /HG and /HP: snapshots recorded into the history store, a folder's history
// printed, old snapshots thinned. `store` is a STORE argument (history/OpenStore.h; the default
// file when empty). Each returns false with `reason` set when the store cannot be opened, read
// or written, or (per command) below.

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Folioscope.h"
#include "history/Thinning.h"

namespace fscope {

// Scans `path` (absolute, ending in '/') and records it as a snapshot of `host` taken now.
// Fails also when the folder holds nothing to record.
bool RecordScan(const std::string& path, const std::string& store, const std::string& host,
                std::string& reason, const TScanSettings& settings = {});

// Records each saved report of `files` (archives or ncdu exports) as a snapshot of `host` taken
// when the file was last written; one already recorded (same host, root and time) is skipped.
// A file that cannot be read does not stop the others: `reason` names every such file.
bool RecordReports(const std::vector<std::string>& files, const std::string& store,
                   const std::string& host, std::string& reason);

// Prints FolderHistoryText of `folder` (ending in '/') for `host`, with the 20 folders below it
// that grew most over the last 30 days. Fails also when no snapshot of `host` recorded it.
bool PrintFolderHistory(const std::string& folder, const std::string& store,
                        const std::string& host, std::ostream& out, std::string& reason);

// Removes the snapshots `plan` thins at `now`.
bool ThinHistory(const TThinPlan& plan, const std::string& store, std::time_t now,
                 std::string& reason);

}  // namespace fscope
