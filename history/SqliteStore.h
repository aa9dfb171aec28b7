#pragma once
// The history store in an SQLite file: WAL journal, so readers go on while a snapshot is
// recorded; writers wait for each other (up to a minute) instead of failing.

#include <memory>
#include <string>

#include "history/HistoryStore.h"

namespace fscope {

// Opens or creates the store `file` and brings its schema up to `version` (tests make stores of
// an older version with it). Throws EHistoryError, also for a store of a newer schema than
// this program knows.
std::unique_ptr<IHistoryStore> OpenSqliteStore(const std::string& file,
                                               int version = kHistorySchemaVersion);

}  // namespace fscope
