#pragma once
// The history store in a PostgreSQL database, for many machines recording into one place.
// A recording streams its rows with COPY into temporary tables and moves them into the store
// in the same transaction. Passwords come from libpq's password file or service file only: a
// connection string that holds one is refused, and every message masks it.

#include <memory>
#include <string>

#include "history/HistoryStore.h"

namespace fscope {

// `conninfo` with the value of any password (keyword or URI user information) replaced by
// "****"; the rest as given.
std::string MaskConnectionString(const std::string& conninfo);

// Why `conninfo` is refused before any connection is tried, naming the store masked: a
// connection string libpq cannot read, or one that holds a password. "" when it may be used.
std::string ConnectionStringProblem(const std::string& conninfo);

// Connects to `conninfo` (a libpq connection string, URI or "service=NAME") and brings the
// schema up to `version` (tests make stores of an older version with it); several processes
// may do so at once. Throws EHistoryError.
std::unique_ptr<IHistoryStore> OpenPostgresStore(const std::string& conninfo,
                                                 int version = kHistorySchemaVersion);

}  // namespace fscope
