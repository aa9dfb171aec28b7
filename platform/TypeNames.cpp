#include "platform/TypeNames.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <mutex>
#include <unordered_map>

#include "platform/MimeGlobs.h"

namespace fscope {

namespace {
// What the MIME database said of one look-up key. The comment is asked for only when a type
// name is wanted: reading it parses the type's description file, many times the cost of the
// look-up and the icon (a load, which takes its type names from the report, wants none).
struct TKnownType {
    bool known = false;  // false: the database does not name such files
    std::string mimeName;
    std::string comment;
    bool commentRead = false;
    std::string iconName;
    int iconIndex = 0;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, TKnownType> byKey;
    std::unordered_map<std::string, int> iconIndex;
    std::vector<std::string> iconNames;
    uint64_t lookups = 0;

    Registry() {
        // Fixed slots first, so indices 3 (folder) and 6 (generic file) mean the same everywhere.
        const char* fixed[] = {
            "text-x-generic", "application-x-executable", "drive-harddisk",         "folder",
            "folder-open",    "emblem-symbolic-link",     "text-x-generic-template"};
        for (const char* n : fixed) IconIndexLocked(n);
    }
    int IconIndexLocked(const std::string& name) {
        auto [it, inserted] = iconIndex.emplace(name, static_cast<int>(iconNames.size()));
        if (inserted) iconNames.push_back(name);
        return it->second;
    }
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

std::string UpperNoDot(std::string_view ext) {
    std::string s(ext.substr(ext.empty() || ext.front() != '.' ? 0 : 1));
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// A fixed stem, so whole-name globs (README, Makefile) never apply: the extension decides.
constexpr std::string_view kProbeStem = "fscope-type-probe";

QMimeDatabase& Database() {
    static thread_local QMimeDatabase db;
    return db;
}

// The database's answer for a file of extension `ext`, without its comment.
TKnownType LookUp(std::string_view ext) {
    const QMimeType mt = Database().mimeTypeForFile(
        QString::fromUtf8(kProbeStem.data(), qsizetype(kProbeStem.size())) +
            QString::fromUtf8(ext.data(), qsizetype(ext.size())),
        QMimeDatabase::MatchExtension);
    if (!mt.isValid() || mt.isDefault()) return {};
    TKnownType type;
    type.known = true;
    type.mimeName = mt.name().toStdString();
    type.iconName = mt.iconName().toStdString();
    return type;
}

// The database's answer for `ext` (with its comment when `withComment`), from the registry when
// an extension it answers alike was asked before; nothing is asked for an extension no pattern
// of the database matches.
TKnownType KnownType(std::string_view ext, bool withComment) {
    const TMimeGlobs& globs = SystemMimeGlobs();
    const std::string key = globs.Empty() ? std::string(ext) : globs.LookupKey(ext, kProbeStem);
    if (key.empty()) return {};
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    auto it = r.byKey.find(key);
    if (it == r.byKey.end()) {
        ++r.lookups;
        lock.unlock();
        TKnownType type = LookUp(key.front() == '.' ? std::string_view(key) : ext);
        lock.lock();
        if (type.known) type.iconIndex = r.IconIndexLocked(type.iconName);
        it = r.byKey.emplace(key, std::move(type)).first;
    }
    if (!withComment || !it->second.known || it->second.commentRead) return it->second;
    const std::string mimeName = it->second.mimeName;
    lock.unlock();
    const std::string comment =
        Database().mimeTypeForName(QString::fromStdString(mimeName)).comment().toStdString();
    lock.lock();
    TKnownType& type = r.byKey.at(key);  // entries are never removed
    type.comment = comment;
    type.commentRead = true;
    return type;
}
}  // namespace

TShellTypeInfo ShellTypeInfo(std::string_view ext) {
    // A name ending in a dot has an empty extension: no type of its own, no " File".
    if (ext.empty() || ext == ".") return {"File", 0};
    TShellTypeInfo info{UpperNoDot(ext) + " File", 0};  // icon 0: the generic one
    if (ext.size() <= kMaxExtBytes)
        if (TKnownType type = KnownType(ext, true); type.known)
            info = {std::move(type.comment), type.iconIndex};
    if (info.typeName.size() > 79) info.typeName.resize(79);
    return info;
}

int ShellIconIndex(std::string_view ext) {
    // As ShellTypeInfo gives it: no type of its own for "" and ".".
    if (ext.empty() || ext == "." || ext.size() > kMaxExtBytes) return 0;
    return KnownType(ext, false).iconIndex;
}

uint64_t MimeLookupCount() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.lookups;
}

int FolderIconIndex() { return kFolderIconIndex; }

std::vector<std::string> IconNames() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.iconNames;
}

}  // namespace fscope
