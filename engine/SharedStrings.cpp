#include "engine/SharedStrings.h"

#include <stdexcept>

#include "platform/TypeNames.h"

namespace fscope {

TTypeRecord& TTypeRecord::operator=(const TTypeRecord& other) {
    typeName = other.typeName;
    imageIndex = other.imageIndex;
    shellExt = other.shellExt;
    shell = other.shell;
    shellName_.store(other.shellName_.load(std::memory_order_acquire), std::memory_order_release);
    return *this;
}

const std::string& TTypeRecord::TypeName() const {
    if (!shell) return typeName;
    if (const std::string* known = shellName_.load(std::memory_order_acquire)) return *known;
    // Two threads may ask at once: both get the same answer, the first one stored is kept.
    auto* asked = new std::string(ShellTypeInfo(shellExt).typeName);
    const std::string* expected = nullptr;
    if (shellName_.compare_exchange_strong(expected, asked, std::memory_order_acq_rel))
        return *asked;
    delete asked;
    return *expected;
}

template <class Record>
uint32_t TInternTable<Record>::Intern(const Record& r, const std::string& key, bool* added) {
    std::lock_guard lock(mutex_);
    auto it = ids_.find(key);
    if (added) *added = it == ids_.end();
    if (it != ids_.end()) return it->second;
    uint32_t id = count_;
    size_t chunk = id >> kChunkBits;
    if (chunk >= kMaxChunks) throw std::length_error("too many distinct type names or owners");
    Record* block = chunks_[chunk].load(std::memory_order_relaxed);
    if (!block) {
        block = new Record[size_t{1} << kChunkBits];  // lives as long as the program
        chunks_[chunk].store(block, std::memory_order_release);
    }
    block[id & kChunkMask] = r;
    // Publish the filled slot before anyone can learn its id.
    std::atomic_thread_fence(std::memory_order_release);
    ++count_;
    ids_.emplace(key, id);
    return id;
}

template class TInternTable<TTypeRecord>;
template class TInternTable<TOwnerRecord>;

TInternTable<TTypeRecord>& TypeTable() {
    static auto* t = [] {
        auto* table = new TInternTable<TTypeRecord>;
        table->Intern({}, std::string(1, '\0'));  // id 0: no type given yet ("", icon 0)
        return table;
    }();
    return *t;
}

TInternTable<TOwnerRecord>& OwnerTable() {
    static auto* t = [] {
        auto* table = new TInternTable<TOwnerRecord>;
        table->Intern({}, std::string(1, '\0'));  // id 0: not yet determined
        return table;
    }();
    return *t;
}

uint32_t InternType(const std::string& typeName, int imageIndex, bool* added) {
    std::string key = typeName;
    key.push_back('\0');
    key += std::to_string(imageIndex);
    return TypeTable().Intern({typeName, imageIndex}, key, added);
}

uint32_t InternShellType(std::string_view ext, int imageIndex) {
    // A leading NUL and a NUL before the icon: no key of InternType has both.
    std::string key(1, '\0');
    key += ext;
    key.push_back('\0');
    key += std::to_string(imageIndex);
    return TypeTable().Intern(TTypeRecord::Shell(ext, imageIndex), key);
}

uint32_t InternOwner(const std::string& owner, const std::string& domain, uint32_t uid) {
    if (owner.empty() && domain.empty() && uid == kUnknownUid) return 0;
    std::string key = owner;
    key.push_back('\0');
    key += domain;
    key.push_back('\1');
    if (uid != kUnknownUid) key += std::to_string(uid);
    return OwnerTable().Intern({owner, domain, uid}, key);
}

}  // namespace fscope
