#pragma once
// Process-wide tables of the strings that repeat across nodes (type names with their icon
// index, owners with their domain and user id). A node keeps a 32-bit id instead of its own
// copies.
// Entries are never removed; interning is thread-safe and reading an entry is lock-free.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/DirEntry.h"

namespace fscope {

// A type: its name and icon index. A type the scan met is recorded by its extension alone
// (shellExt): its name is the shell's (ShellTypeInfo), asked when first read, since reading a
// type's description costs many times a file's whole record and a scan shows no names.
struct TTypeRecord {
    TTypeRecord() = default;
    TTypeRecord(std::string name, int icon) : typeName(std::move(name)), imageIndex(icon) {}
    // A shell type: its name asked when first read.
    static TTypeRecord Shell(std::string_view ext, int icon) {
        TTypeRecord r({}, icon);
        r.shellExt = ext;
        r.shell = true;
        return r;
    }
    TTypeRecord(const TTypeRecord& other) { *this = other; }
    TTypeRecord& operator=(const TTypeRecord& other);

    // The name; thread-safe (a shell type's name is asked once per record).
    const std::string& TypeName() const;

    std::string typeName;  // "" for a shell type (see TypeName)
    int imageIndex = 0;
    std::string shellExt;  // the extension of a shell type
    bool shell = false;    // a shell type, named when first read

private:
    mutable std::atomic<const std::string*> shellName_{nullptr};  // once asked; never freed
};

// An owner as named (empty when not determined yet) and the user id the scan saw.
struct TOwnerRecord {
    std::string owner;
    std::string domain;
    uint32_t uid = kUnknownUid;
};

// The most ids a table gives (it throws std::length_error beyond).
inline constexpr uint32_t kMaxInternIds = uint32_t{1} << 22;

template <class Record>
class TInternTable {
public:
    // Id of the record equal to `r`, adding it when new (`added`, when given, says which).
    uint32_t Intern(const Record& r, const std::string& key, bool* added = nullptr);
    const Record& Get(uint32_t id) const {
        return chunks_[id >> kChunkBits].load(std::memory_order_acquire)[id & kChunkMask];
    }

private:
    static constexpr unsigned kChunkBits = 10;
    static constexpr uint32_t kChunkMask = (1u << kChunkBits) - 1;
    static constexpr size_t kMaxChunks = kMaxInternIds >> kChunkBits;
    std::mutex mutex_;
    std::unordered_map<std::string, uint32_t> ids_;
    uint32_t count_ = 0;
    std::atomic<Record*> chunks_[kMaxChunks] = {};
};

TInternTable<TTypeRecord>& TypeTable();
TInternTable<TOwnerRecord>& OwnerTable();

// `added`, when given, says whether the table did not hold the type yet.
uint32_t InternType(const std::string& typeName, int imageIndex, bool* added = nullptr);
// The shell's type of extension `ext` (letter case as given, dot included) with icon
// `imageIndex`, its name left to the first read (TTypeRecord::TypeName).
uint32_t InternShellType(std::string_view ext, int imageIndex);
uint32_t InternOwner(const std::string& owner, const std::string& domain,
                     uint32_t uid = kUnknownUid);

}  // namespace fscope
