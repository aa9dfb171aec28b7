#include "history/OpenStore.h"

#include <cctype>

#include "common/AppPaths.h"
#include "history/PostgresStore.h"
#include "history/SqliteStore.h"
#include "platform/Paths.h"

namespace fscope {

std::string DefaultHistoryFile() {
    return XdgBaseFolder("XDG_DATA_HOME", ".local/share") + "/Folioscope/history.db";
}

bool IsConnectionString(const std::string& store) {
    if (store.starts_with("postgresql://") || store.starts_with("postgres://")) return true;
    // "keyword=value": a keyword of letters and '_' (spaces around '=' allowed).
    size_t i = 0;
    while (i < store.size() &&
           (std::isalpha(static_cast<unsigned char>(store[i])) || store[i] == '_'))
        ++i;
    if (i == 0) return false;
    while (i < store.size() && store[i] == ' ') ++i;
    return i < store.size() && store[i] == '=';
}

std::unique_ptr<IHistoryStore> OpenHistoryStore(const std::string& store) {
    if (IsConnectionString(store)) return OpenPostgresStore(store);
    std::string file = store;
    if (file.empty()) {
        file = DefaultHistoryFile();
        std::string error;
        if (!EnsureFolder(ParentPath(file), error))
            throw EHistoryError("history store \"" + file + "\": " + error);
    }
    return OpenSqliteStore(file);
}

}  // namespace fscope
