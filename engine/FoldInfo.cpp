#include "engine/FoldInfo.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/TextHelpers.h"
#include "platform/DateTimeText.h"
#include "platform/TypeNames.h"

namespace fscope {

std::string_view ExtOfName(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot > kMaxExtBytes) return {};
    return name.substr(dot);
}

std::string_view TFoldInfo::FExt() const {
    if (IsFolder()) return {};
    return ExtOfName(FName.view());
}

void TFoldInfo::SetAllocSize(double alloc) {
    if (FItems) {
        FItems->FAllocSize = alloc;
        return;
    }
    fileState_ &= kLinkRepeat;
    if (alloc == 0) {
        fileState_ |= kAllocNone;
        return;
    }
    // Whole clusters of a power-of-two size: the rule is the largest power of two dividing
    // the size on disk, which fits exactly when the file's length needs every one of them.
    const double size = FSize;
    if (size >= 0 && alloc >= size && alloc < 0x1p53) {  // below 2^53 every whole number is exact
        const auto length = static_cast<uint64_t>(size);
        const auto onDisk = static_cast<uint64_t>(alloc);
        const bool whole =
            static_cast<double>(length) == size && static_cast<double>(onDisk) == alloc;
        const int n = std::countr_zero(onDisk);
        if (whole && n < kAllocNone && onDisk - (uint64_t{1} << n) < length) {
            fileState_ |= static_cast<uint8_t>(n);
            return;
        }
    }
    fileState_ |= kAllocOverflow;
    NodeOverflow::Put(this, alloc);
}

double TFoldList::OwnAlloc() const {
    if (ownBlocks_ == kOwnOverflow) return NodeOverflow::Get(&ownBlocks_);
    return static_cast<double>(ownBlocks_) * 512;
}

void TFoldList::SetOwnAlloc(double alloc) {
    const double blocks = alloc / 512;
    if (alloc >= 0 && blocks < kOwnOverflow && blocks == std::floor(blocks)) {
        ownBlocks_ = static_cast<uint32_t>(blocks);
        return;
    }
    ownBlocks_ = kOwnOverflow;
    NodeOverflow::Put(&ownBlocks_, alloc);
}

double TFoldInfo::FileAlloc() const {
    if (fileState_ & kAllocOverflow) return NodeOverflow::Get(this);
    const uint8_t n = fileState_ & kAllocRule;
    if (n == kAllocNone) return 0;
    const uint64_t mask = (uint64_t{1} << n) - 1;
    return static_cast<double>((static_cast<uint64_t>(FSize) + mask) & ~mask);
}

namespace {
// Whole seconds since 1899-12-30 of 1950-01-01, the first second a four-byte time holds.
constexpr long long kFirstSecond = 18264LL * 86400;
constexpr uint32_t kInvalidCode = 0;
constexpr uint32_t kOverflowCode = 0xFFFFFFFFu;
}  // namespace

TNodeTime& TNodeTime::operator=(TDateTime value) {
    if (value == kInvalidDateTime) {
        constexpr uint32_t code = kInvalidCode;
        std::memcpy(code_, &code, sizeof code);
    } else if (const std::optional<long long> whole = WholeSecondsOf(value)) {
        SetWholeSeconds(*whole);
    } else {
        constexpr uint32_t code = kOverflowCode;
        std::memcpy(code_, &code, sizeof code);
        NodeOverflow::Put(this, value);
    }
    return *this;
}

void TNodeTime::SetWholeSeconds(long long seconds) {
    // Seconds since kFirstSecond in unsigned arithmetic: an earlier second wraps above the range.
    const uint64_t sinceFirst = static_cast<uint64_t>(seconds) - kFirstSecond;
    uint32_t code = kOverflowCode;
    if (sinceFirst < kOverflowCode - 1) [[likely]]
        code = static_cast<uint32_t>(sinceFirst + 1);
    else
        NodeOverflow::Put(this, DateTimeOfWholeSeconds(seconds));
    std::memcpy(code_, &code, sizeof code);
}

namespace {
// A scan stores three times per entry: inlined into CopyEntryDetails.
[[gnu::always_inline]] inline void StoreFileTime(TNodeTime& field, const TFileTime& time) {
    // Whole seconds straight from the listing, without the double when the result is certain
    // to be the same.
    int64_t whole;
    if (FileTimeToWholeLocalSeconds(time.seconds, time.nanoseconds, whole)) [[likely]]
        field.SetWholeSeconds(whole);
    else
        field = FileTimeToDateTime(time.seconds, time.nanoseconds);
}
}  // namespace

void TNodeTime::SetFileTime(const TFileTime& time) { StoreFileTime(*this, time); }

void CopyEntryDetails(TFoldInfo& node, const TDirEntry& e) {
    node.FAttr = e.attr;
    // A node keeps its owner while the user id stays; else the owner is looked up again by the
    // new id. Neighbouring files mostly share an owner: skip the locked table for a repeated id.
    if (node.FUid() != e.uid) {
        thread_local uint32_t lastUid = kUnknownUid, lastId = 0;
        if (e.uid != lastUid) {
            lastId = InternOwner({}, {}, e.uid);
            lastUid = e.uid;
        }
        node.FOwnerId = lastId;
    }
    StoreFileTime(node.FAccessed, e.accessed);
    StoreFileTime(node.FModified, e.modified);
    StoreFileTime(node.FCreated, e.created);
}

TNodeTime::operator TDateTime() const {
    uint32_t code;
    std::memcpy(&code, code_, sizeof code);
    if (code == kInvalidCode) return kInvalidDateTime;
    if (code == kOverflowCode) return NodeOverflow::Get(this);
    return DateTimeOfWholeSeconds(kFirstSecond + code - 1);
}

TNodeAttr& TNodeAttr::operator=(uint32_t value) {
    if (value < kOverflow) {
        bits_ = static_cast<uint16_t>(value);
    } else {
        bits_ = kOverflow;
        NodeOverflow::Put(this, value);
    }
    return *this;
}

TNodeAttr::operator uint32_t() const {
    if (bits_ != kOverflow) return bits_;
    return static_cast<uint32_t>(NodeOverflow::Get(this));
}

void TInlineName::Init(std::string_view name) {
    if (name.size() < kMoved) {
        tag_ = static_cast<unsigned char>(name.size());
        std::memcpy(bytes(), name.data(), name.size());
        return;
    }
    tag_ = kLong;
    const auto length = static_cast<uint32_t>(name.size());
    std::memcpy(bytes(), &length, 4);
    std::memcpy(bytes() + 4, name.data(), name.size());
}

void TInlineName::SetInPlace(std::string_view name) {
    tag_ = static_cast<unsigned char>(name.size());
    std::memmove(bytes(), name.data(), name.size());
}

void TInlineName::SetMoved(const char* stored) {
    tag_ = kMoved;
    std::memcpy(bytes(), &stored, sizeof stored);
}

std::string_view TInlineName::view() const {
    if (tag_ < kMoved) return {bytes(), tag_};
    if (tag_ == kLong) {
        uint32_t length;
        std::memcpy(&length, bytes(), 4);
        return {bytes() + 4, length};
    }
    const char* stored;
    std::memcpy(&stored, bytes(), sizeof stored);
    return TNodeName(stored).view();
}

TExtInfo* TExtList::Find(std::string_view ext) const {
    // Upper-case into a stack buffer: extensions are short and this runs once per file.
    char buf[64];
    if (ext.size() <= sizeof buf) {
        for (size_t i = 0; i < ext.size(); ++i) {
            char c = ext[i];
            buf[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
        auto it = index_.find(std::string_view(buf, ext.size()));
        return it == index_.end() ? nullptr : it->second;
    }
    auto it = index_.find(UpperAscii(ext));
    return it == index_.end() ? nullptr : it->second;
}

TExtInfo* TExtList::Append(std::unique_ptr<TExtInfo> info) {
    TExtInfo* p = info.get();
    index_.emplace(UpperAscii(p->FExt), p);
    items_.push_back(std::move(info));
    return p;
}

void TExtList::Remove(TExtInfo* info) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->get() != info) continue;
        index_.erase(UpperAscii(info->FExt));
        removed_.push_back(std::move(*it));
        items_.erase(it);
        return;
    }
}

void TExtList::Clear() {
    index_.clear();
    items_.clear();
    removed_.clear();
}

}  // namespace fscope
