#pragma once
// The STORE the commands and the nightly snapshot name: an SQLite file, or a PostgreSQL
// connection (a libpq connection string, URI or service name).

#include <memory>
#include <string>

#include "history/HistoryStore.h"

namespace fscope {

// The default store: $XDG_DATA_HOME/Folioscope/history.db (~/.local/share/... without it).
std::string DefaultHistoryFile();

// True when `store` is a PostgreSQL connection: a "postgresql://" or "postgres://" URI, or
// "keyword=value" pairs (as "service=fleet" or "host=db dbname=history"). Anything else is a
// file path; a file whose name holds '=' is given as "./name".
bool IsConnectionString(const std::string& store);

// The SQLite file of `store`: the default file when empty, "" for a PostgreSQL connection.
std::string HistoryStoreFile(const std::string& store);

// Why the window's history settings cannot be used, as Options > History says it on Save: the
// store (a connection string libpq cannot read or that holds a password, a file path that is
// not a full path or names a folder) or the thinning plan `keep` (ParseThinPlan's "DAYS,DAYS").
// "" when both can be used; nothing is opened.
std::string HistorySettingsProblem(const std::string& store, const std::string& keep);

// Opens the store `store` (the default file when empty; its folder is created), its schema
// brought up to date. Throws EHistoryError.
std::unique_ptr<IHistoryStore> OpenHistoryStore(const std::string& store);

}  // namespace fscope
