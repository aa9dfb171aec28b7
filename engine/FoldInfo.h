#pragma once
// The report model: one TFoldInfo per file or folder, TExtInfo totals per extension.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/NodeArena.h"
#include "engine/NodeOverflow.h"
#include "engine/SharedStrings.h"
#include "engine/TextHelpers.h"
#include "platform/DirEntry.h"
#include "platform/FileTime.h"

namespace fscope {

class TFoldInfo;

inline constexpr const char* kFolderTypeName = "File Folder";

// A folder's children in listing order, plus the state only folders have: the tree panel's
// share and the totals that hold for the folder (files directly inside while scanning, subtree
// totals once computed). Holds references: the nodes live in their report's arena.
class TFoldList {
public:
    using Items = std::vector<TFoldInfo*>;
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    TFoldInfo* operator[](size_t i) const { return items_[i]; }
    Items::const_iterator begin() const { return items_.begin(); }
    Items::const_iterator end() const { return items_.end(); }
    Items& items() { return items_; }
    const Items& items() const { return items_; }
    void push_back(TFoldInfo* node) { items_.push_back(node); }
    void reserve(size_t n) { items_.reserve(n); }

    // The folder's size on disk: 0, or the subtree total once computed (every file's counted
    // allocation and the own allocation of the folder and of every folder below it).
    double FAllocSize = 0;
    int32_t FFileCount = 0;    // files directly inside, or the subtree total once computed
    int32_t FFolderCount = 0;  // 0, or folders in the subtree once computed
    double FPercent = 0;       // share of this folder in its level's total (tree panel)
    bool FPercentDone = false;
    bool FTotalsDone = false;  // the folder's FSize and the counts above hold subtree totals

    // The blocks of the folder itself (its listing), as the file system allocated them: part of
    // its size on disk, as du counts it. 0 where not known (custom scans, older disk reports).
    double OwnAlloc() const;
    void SetOwnAlloc(double alloc);

private:
    // OwnAlloc in 512-byte blocks (what a listing gives), in the padding the list has anyway;
    // kOwnOverflow: in the overflow table (no whole number of blocks, or 2 TiB or more).
    uint32_t ownBlocks_ = 0;
    static constexpr uint32_t kOwnOverflow = UINT32_MAX;
    Items items_;
};
static_assert(sizeof(TFoldList) <= 56, "a folder's own blocks must not grow its list");

// A file time kept in four bytes: whole seconds, as every view and the saved report show it
// (a fraction of a second is dropped). Times outside 1950-2086 and values that are no time at
// all go to the overflow table. Not copyable: the overflow is found by the field's address, so
// read it into a TDateTime.
class __attribute__((packed)) TNodeTime {
public:
    TNodeTime() = default;
    TNodeTime(const TNodeTime&) = delete;
    TNodeTime& operator=(const TNodeTime&) = delete;
    TNodeTime& operator=(TDateTime value);
    operator TDateTime() const;
    // The time of a whole second, counted from 1899-12-30.
    void SetWholeSeconds(long long seconds);
    // A time as a listing gives it (UTC seconds and nanoseconds), in local time.
    void SetFileTime(const TFileTime& time);

private:
    unsigned char code_[4] = {};  // 0: kInvalidDateTime; all ones: in the overflow table
};

// A node's attribute bits (DirEntry.h) in two bytes: every bit a listing gives fits; another
// value (read from a saved report) goes to the overflow table. Not copyable: the overflow is
// found by the field's address, so read it into a number.
class __attribute__((packed)) TNodeAttr {
public:
    TNodeAttr() = default;
    TNodeAttr(const TNodeAttr&) = delete;
    TNodeAttr& operator=(const TNodeAttr&) = delete;
    TNodeAttr& operator=(uint32_t value);
    operator uint32_t() const;
    TNodeAttr& operator&=(uint32_t bits) { return *this = *this & bits; }
    TNodeAttr& operator|=(uint32_t bits) { return *this = *this | bits; }

private:
    static constexpr uint16_t kOverflow = 0xFFFF;
    uint16_t bits_ = 0;
};

// An id of the shared type or owner table (SharedStrings.h) in three bytes, which hold every
// id the tables can give.
class __attribute__((packed)) TNodeId {
public:
    TNodeId() = default;
    TNodeId(uint32_t id) { *this = id; }
    TNodeId& operator=(uint32_t id) {
        std::memcpy(bytes_, &id, sizeof bytes_);  // little-endian: the low three bytes
        return *this;
    }
    operator uint32_t() const {
        uint32_t id = 0;
        std::memcpy(&id, bytes_, sizeof bytes_);
        return id;
    }

private:
    unsigned char bytes_[3] = {};
};
static_assert(kMaxInternIds <= (1u << 24), "a node's ids hold every id of the shared tables");
static_assert(std::endian::native == std::endian::little, "TNodeId keeps the low bytes");

// A node's name: bytes exactly as listed, kept right behind the node (see TFolioscope::
// MakeNode). This member is the length byte, the last byte of the node; the bytes follow it.
// A name changed to a longer one lives elsewhere in the arena, its address in the node's
// name bytes (which are never fewer than eight for that reason).
class __attribute__((packed)) TInlineName {
public:
    static constexpr unsigned char kLong = 255;   // four length bytes, then the name
    static constexpr unsigned char kMoved = 254;  // the address of a stored name (StoreName)
    TInlineName() = default;
    TInlineName(const TInlineName&) = delete;
    TInlineName& operator=(const TInlineName&) = delete;
    // Bytes to reserve behind a node for a name of `length` bytes.
    static size_t SpaceFor(size_t length) {
        return length < kMoved ? (length < 8 ? 8 : length) : 4 + length;
    }
    // Writes `name` behind the length byte; the space must have come from SpaceFor.
    void Init(std::string_view name);
    // Changes the name in place when it fits, else to `stored` (a StoreName result).
    bool FitsInPlace(std::string_view name) const { return tag_ < kMoved && name.size() <= tag_; }
    void SetInPlace(std::string_view name);
    void SetMoved(const char* stored);
    std::string_view view() const;
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }
    friend bool operator==(const TInlineName& a, std::string_view b) { return a.view() == b; }

private:
    const char* bytes() const { return reinterpret_cast<const char*>(this) + 1; }
    char* bytes() { return reinterpret_cast<char*>(this) + 1; }
    unsigned char tag_ = 0;
};

// One file or folder. A node is a folder exactly when it has a child list (FItems non-null);
// that is the one folder test everywhere. Created only by its report (TFolioscope::NewFile,
// NewFolder), with its name right behind it; the report frees every node and child list at
// once. Packed to one-byte alignment, so neither the node nor its name carries padding (the
// memory target is per entry). Bind no reference to its fields (a container's push_back or
// emplace would): pass a copy. Not copyable: the name and overflowing values stay with the
// node's address.
class __attribute__((packed)) TFoldInfo {
public:
    TFoldInfo() = default;
    TFoldInfo(const TFoldInfo&) = delete;
    TFoldInfo& operator=(const TFoldInfo&) = delete;

    TFoldInfo* FParent = nullptr;  // the folder holding this node; null at top level
    TFoldList* FItems = nullptr;   // children of a folder (owned by the report); null for files
    double FSize = 0;              // file: length; folder: 0, or the subtree total once computed
    TNodeTime FAccessed;
    TNodeTime FModified;
    TNodeTime FCreated;
    TNodeAttr FAttr;
    TNodeId FTypeId;  // type name + icon index, see TypeTable()
    // Owner + domain + the user id the scan saw (so owner reports need not touch the disk),
    // see OwnerTable(); 0 = not determined.
    TNodeId FOwnerId;

private:
    // A file's size on disk as a rule on its size (rounded up to 2^n bytes, or none) and
    // whether it is a later name of a hard-linked file.
    uint8_t fileState_ = 0;

public:
    TInlineName FName;  // last: the name's bytes follow the node

    bool IsFolder() const { return FItems != nullptr; }
    // A later name of a hard-linked file, whose size another name carries: listed with its
    // size, counted in no total. Set only by CountHardLinks (engine/HardLinks.h); never saved.
    bool IsLinkRepeat() const { return !FItems && (fileState_ & kLinkRepeat); }
    void SetLinkRepeat(bool repeat) {
        fileState_ =
            static_cast<uint8_t>(repeat ? fileState_ | kLinkRepeat : fileState_ & ~kLinkRepeat);
    }
    // Size on disk: a file's whole clusters; a folder's total (0 until computed).
    double AllocSize() const { return FItems ? FItems->FAllocSize : FileAlloc(); }
    // A folder's own total, or a file's size on disk for its current FSize.
    void SetAllocSize(double alloc);
    // A file's length and size on disk.
    void SetFileSizes(double size, double alloc) {
        FSize = size;
        SetAllocSize(alloc);
    }
    // Folder: files directly inside, or the subtree total once computed. File: 0.
    int32_t FileCount() const { return FItems ? FItems->FFileCount : 0; }
    // Folder: 0, or folders in the subtree once computed. File: 0.
    int32_t FolderCount() const { return FItems ? FItems->FFolderCount : 0; }
    // What a file adds to folder, type and summary totals: its sizes, or 0 for a later name.
    double CountedSize() const { return IsLinkRepeat() ? 0.0 : FSize; }
    double CountedAlloc() const { return IsLinkRepeat() ? 0.0 : AllocSize(); }
    // What the node itself adds to the size on disk of the folders above it: a file's counted
    // allocation, a folder's own blocks (its children add theirs).
    double OwnCountedAlloc() const { return FItems ? FItems->OwnAlloc() : CountedAlloc(); }
    const std::string& FTypeName() const { return TypeTable().Get(FTypeId).TypeName(); }
    int FImageIndex() const { return TypeTable().Get(FTypeId).imageIndex; }
    // Extension of the name as ExtOfName gives it; "" for folders and dot-less names.
    std::string_view FExt() const;
    const std::string& FOwner() const { return OwnerTable().Get(FOwnerId).owner; }
    const std::string& FDomain() const { return OwnerTable().Get(FOwnerId).domain; }
    // The owner's user id as the scan saw it; kUnknownUid for nodes read from a saved report.
    uint32_t FUid() const { return OwnerTable().Get(FOwnerId).uid; }
    void SetOwner(const std::string& owner, const std::string& domain, uint32_t uid = kUnknownUid) {
        FOwnerId = InternOwner(owner, domain, uid);
    }
    void SetType(const std::string& typeName, int imageIndex) {
        FTypeId = InternType(typeName, imageIndex);
    }
    // Folder-only state kept in the child list; files answer false / 0.
    bool FTotalsDone() const { return FItems && FItems->FTotalsDone; }
    bool FPercentDone() const { return FItems && FItems->FPercentDone; }
    double FPercent() const { return FItems ? FItems->FPercent : 0.0; }

private:
    static constexpr uint8_t kAllocRule = 0x3F;      // n of 2^n, or kAllocNone
    static constexpr uint8_t kAllocNone = 0x3F;      // no clusters at all
    static constexpr uint8_t kAllocOverflow = 0x40;  // the size on disk is in the overflow table
    static constexpr uint8_t kLinkRepeat = 0x80;
    double FileAlloc() const;
};
static_assert(sizeof(TFoldInfo) <= 46, "a node must stay small: the memory target is per entry");

// Copies what a listing says of an entry into its node: attributes, owner id and the three
// times in local time.
void CopyEntryDetails(TFoldInfo& node, const TDirEntry& entry);

// Extension of a file name: from the last '.', dot included; "" when there is none or it is
// longer than kMaxExtBytes (no type: see platform/TypeNames.h).
std::string_view ExtOfName(std::string_view name);

// Totals for one extension.
struct TExtInfo {
    // The type's name, of the interned type (asked of the shell on first read for a scanned one).
    const std::string& FTypeName() const { return TypeTable().Get(FTypeId).TypeName(); }
    std::string FExt;
    int FImageIndex = 0;
    int32_t FCount = 0;
    double FSize = 0;
    double FAllocSize = 0;
    uint32_t FTypeId = 0;  // the type (name + icon) interned, handed to the files of this type
};

// Type totals in the order the extensions were first met, indexed by the upper-cased
// extension so a look-up costs the same however many extensions there are.
class TExtList {
public:
    using Items = std::vector<std::unique_ptr<TExtInfo>>;
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    TExtInfo* operator[](size_t i) const { return items_[i].get(); }
    Items::const_iterator begin() const { return items_.begin(); }
    Items::const_iterator end() const { return items_.end(); }
    // The first entry whose FExt equals `ext` without regard to ASCII letter case, or null.
    TExtInfo* Find(std::string_view ext) const;
    // Appends an entry (whose FExt must not be found yet) and returns it.
    TExtInfo* Append(std::unique_ptr<TExtInfo> info);
    // Takes `info` (an entry of this list) out of it. The object itself is kept aside until
    // Clear, so a report row still pointing at it never dangles.
    void Remove(TExtInfo* info);
    void Clear();

private:
    Items items_;
    Items removed_;
    TStringMap<TExtInfo*> index_;
};

}  // namespace fscope
