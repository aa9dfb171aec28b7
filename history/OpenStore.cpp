#include "history/OpenStore.h"

#include <sys/stat.h>

#include <cctype>

#include "common/AppPaths.h"
#include "history/PostgresStore.h"
#include "history/SqliteStore.h"
#include "history/Thinning.h"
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

std::string HistoryStoreFile(const std::string& store) {
    if (IsConnectionString(store)) return {};
    return store.empty() ? DefaultHistoryFile() : store;
}

std::string HistorySettingsProblem(const std::string& store, const std::string& keep) {
    if (IsConnectionString(store)) {
        if (std::string problem = ConnectionStringProblem(store); !problem.empty())
            return "The history store cannot be used: " + problem + ".";
    } else if (!store.empty()) {
        // The window's working folder is no place to look for it.
        if (store.front() != '/')
            return "The history store must be a full path of an SQLite file (starting with "
                   "\"/\"), or a PostgreSQL connection such as service=NAME.";
        struct stat info {};
        if (::stat(store.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return "The history store \"" + store + "\" is a folder: give the path of a file.";
    }
    if (!ParseThinPlan(keep)) return std::string(kThinPlanRule) + ".";
    return "";
}

std::unique_ptr<IHistoryStore> OpenHistoryStore(const std::string& store) {
    if (IsConnectionString(store)) return OpenPostgresStore(store);
    std::string file = HistoryStoreFile(store);
    if (store.empty()) {
        std::string error;
        if (!EnsureFolder(ParentPath(file), error))
            throw EHistoryError("history store \"" + file + "\": " + error);
    }
    return OpenSqliteStore(file);
}

}  // namespace fscope
