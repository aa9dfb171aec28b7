#include "ncdu/NcduReader.h"

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "engine/ByteCount.h"
#include "engine/LoadInto.h"
#include "engine/TextHelpers.h"
#include "ncdu/CompressedInput.h"
#include "platform/ByteWords.h"
#include "platform/FileAttributes.h"
#include "platform/Paths.h"
#include "platform/SystemMemory.h"

namespace fscope {

namespace {

using TToken = TJsonLexer::TToken;

constexpr uint64_t kEntriesPerMemoryCheck = 4096;
constexpr uint64_t kMinBytesToProject = 1 << 20;
// What a marked or hard-linked entry adds beside its node: a hash map entry.
constexpr double kRecordBytes = 64;

// A name as a message shows it: control bytes replaced, long names cut.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200))
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    if (text.size() > 200) out += "...";
    return out;
}

TEntryMark ExcludedMark(std::string_view reason) {
    if (reason == "pattern") return TEntryMark::ExcludedPattern;
    if (reason == "otherfs") return TEntryMark::OtherFileSystem;
    if (reason == "kernfs") return TEntryMark::KernelFileSystem;
    return TEntryMark::ExcludedOther;
}

// What one info object says.
struct TInfo {
    uint64_t line = 0, column = 0;  // where the object begins
    std::string_view name;          // valid until the lexer reads on
    bool hasName = false;
    uint64_t asize = 0, dsize = 0, ino = 0, nlink = 0, mtime = 0;
    std::optional<uint64_t> dev;
    std::optional<uint32_t> mode;
    bool hasMtime = false;
    bool hlnkc = false, readError = false, notreg = false;
    std::optional<TEntryMark> excluded;
};

class TNcduReader {
public:
    TNcduReader(TFolioscope& report, TJsonLexer& lexer, TNcduLimits limits)
        : report_(report), lex_(lexer), limits_(std::move(limits)) {
        if (limits_.memoryBytes == 0) limits_.memoryBytes = AvailableMemoryBytes();
        folderTypeId_ = report_.FolderTypeId();
    }

    bool Read() {
        Expect(TToken::BeginArray, "an ncdu export begins with '['");
        Expect(TToken::Number, "the format's major version");
        if (const uint64_t major = lex_.Whole("The major version"); major != 1)
            lex_.Fail("format version " + std::to_string(major) +
                      " of ncdu exports is not known (version 1 is)");
        Expect(TToken::Comma, "',' after the major version");
        Expect(TToken::Number, "the format's minor version");
        lex_.Whole("The minor version");
        Expect(TToken::Comma, "',' after the minor version");
        Expect(TToken::BeginObject, "the metadata object");
        SkipValue(TToken::BeginObject);
        Expect(TToken::Comma, "',' after the metadata");
        Expect(TToken::BeginArray, "the scanned folder ('[')");
        if (!ReadTree()) return false;
        // Later minor versions may add elements after the tree.
        for (TToken t = lex_.Next(); t != TToken::EndArray; t = lex_.Next()) {
            if (t != TToken::Comma) lex_.Fail("expected ',' or ']' after the scanned folder");
            SkipValue(lex_.Next());
        }
        if (lex_.Next() != TToken::End) lex_.Fail("more follows the end of the export");
        CountHardLinks(report_);
        return true;
    }

private:
    struct TLevel {
        TFoldInfo* folder;  // null for the scanned folder itself
        uint64_t dev;       // the device its entries are on unless they say otherwise
    };

    void Expect(TToken wanted, const char* what) {
        if (lex_.Next() != wanted) lex_.Fail(std::string("expected ") + what);
    }

    // Reads the scanned folder's array (its '[' read) with everything in it.
    bool ReadTree() {
        Expect(TToken::BeginObject, "the scanned folder's info object ('{')");
        ReadInfo();
        if (info_.name.empty() || info_.name.front() != PathDelim)
            TJsonLexer::FailAt(
                info_.line, info_.column,
                "the scanned folder \"" + Printable(info_.name) + "\" is no absolute path");
        report_.FRootPath = WithTrailingDelim(NormalisePath(info_.name));
        const uint32_t cluster = GetClusterSize(report_.FRootPath);
        report_.FClusterSize = cluster ? cluster : 4096;
        // A folder's dsize is its own blocks (its listing), as the scan records them.
        report_.FItems.SetOwnAlloc(ByteCountOf(info_.dsize));
        std::vector<TLevel> levels{{nullptr, info_.dev.value_or(0)}};
        for (;;) {
            if (report_.FStop.load(std::memory_order_relaxed)) return false;
            // The next entry's start in ncdu's layout is taken at once, else token by token.
            bool folder = false;
            if (!lex_.TakeAhead(",\n{") && !(folder = lex_.TakeAhead(",\n[{"))) {
                TToken t = lex_.Next();
                if (t == TToken::EndArray) {
                    levels.pop_back();
                    if (levels.empty()) return true;
                    continue;
                }
                if (t != TToken::Comma) lex_.Fail("expected ',' or ']' after an entry");
                t = lex_.Next();
                folder = t == TToken::BeginArray;
                if (folder)
                    Expect(TToken::BeginObject, "a folder's info object ('{') after its '['");
                else if (t != TToken::BeginObject)
                    lex_.Fail("expected an entry: '{' for a file, '[' for a folder");
            }
            ReadInfo();
            const TLevel& level = levels.back();
            const uint64_t dev = info_.dev.value_or(level.dev);
            TFoldInfo* node = AddNode(level.folder, folder, dev);
            if (folder) levels.push_back({node, dev});
            if (report_.FMessagePump) report_.FMessagePump();
            if (++entries_ % kEntriesPerMemoryCheck == 0) CheckMemory(levels.size());
        }
    }

    TFoldInfo* AddNode(TFoldInfo* parent, bool folder, uint64_t dev) {
        if (!IsValidEntryName(info_.name))
            TJsonLexer::FailAt(info_.line, info_.column,
                               info_.hasName ? "an invalid name \"" + Printable(info_.name) + "\""
                                             : std::string("an entry without a name"));
        const bool isFolder = folder || (info_.mode && S_ISDIR(*info_.mode));
        TFoldInfo* node =
            isFolder ? report_.NewFolder(parent, info_.name) : report_.NewFile(parent, info_.name);
        const uint32_t mode = info_.mode.value_or(isFolder       ? S_IFDIR | S_IWUSR
                                                  : info_.notreg ? S_IWUSR
                                                                 : S_IFREG | S_IWUSR);
        node->FAttr = AttributesOf(info_.name, mode);
        if (info_.hasMtime && info_.mtime <= uint64_t{std::numeric_limits<int64_t>::max()})
            node->FModified.SetFileTime({static_cast<int64_t>(info_.mtime), 0});
        if (isFolder) {
            node->FTypeId = folderTypeId_;
            if (node->FItems) node->FItems->SetOwnAlloc(ByteCountOf(info_.dsize));
            ++report_.FFolderCount;
        } else {
            const double size = ByteCountOf(info_.asize), alloc = ByteCountOf(info_.dsize);
            TExtInfo& type = TypeOf(ExtOfName(node->FName.view()));
            ++type.FCount;
            type.FSize += size;
            type.FAllocSize += alloc;
            node->FTypeId = type.FTypeId;
            node->SetFileSizes(size, alloc);
            ++report_.FFileCount;
            if (parent) ++parent->FItems->FFileCount;
            if (info_.ino != 0 && (info_.hlnkc || info_.nlink > 1)) {
                report_.Links().Record(node, {dev, info_.ino});
                ++records_;
            }
        }
        if (info_.readError || info_.excluded) {
            report_.Marks().Set(node, info_.excluded ? *info_.excluded : TEntryMark::Unreadable);
            ++records_;
        }
        return node;
    }

    // The type entry of an extension, by its exact bytes; neighbours mostly share one.
    TExtInfo& TypeOf(std::string_view ext) {
        if (lastType_ && ext == lastExt_) return *lastType_;
        auto it = types_.find(ext);
        if (it == types_.end()) {
            TExtInfo* info = report_.FExtList.Find(ext);  // the same letters in another case
            if (!info) info = report_.FExtList.Append(report_.NewExtInfo(ext));
            it = types_.emplace(std::string(ext), info).first;
        }
        lastExt_ = it->first;
        lastType_ = it->second;
        return *lastType_;
    }

    enum class TKey {
        Name,
        Asize,
        Dsize,
        Dev,
        Ino,
        Nlink,
        Mtime,
        Mode,
        Hlnkc,
        ReadError,
        Notreg,
        Excluded,
        Other
    };
    static constexpr uint64_t kMaxMode = 0xFFFF;

    // The kind of value a member takes (Other: any, skipped).
    enum class TKind { String, Number, Bool, Any };
    static TKind KindOf(TKey key) {
        switch (key) {
            case TKey::Name:
            case TKey::Excluded:
                return TKind::String;
            case TKey::Hlnkc:
            case TKey::ReadError:
            case TKey::Notreg:
                return TKind::Bool;
            case TKey::Other:
                return TKind::Any;
            default:
                return TKind::Number;
        }
    }
    // The setters of info_ from a member's value of its kind, for both readings of an object.
    void SetString(TKey key, std::string_view text) {
        if (key == TKey::Name) {
            info_.name = text;
            info_.hasName = true;
        } else {
            info_.excluded = ExcludedMark(text);
        }
    }
    // False for a value the member cannot take: a mode beyond 16 bits.
    bool SetNumber(TKey key, uint64_t value) {
        switch (key) {
            case TKey::Asize:
                info_.asize = value;
                break;
            case TKey::Dsize:
                info_.dsize = value;
                break;
            case TKey::Dev:
                info_.dev = value;
                break;
            case TKey::Ino:
                info_.ino = value;
                break;
            case TKey::Nlink:
                info_.nlink = value;
                break;
            case TKey::Mtime:
                info_.mtime = value;
                info_.hasMtime = true;
                break;
            case TKey::Mode:
                if (value > kMaxMode) return false;
                info_.mode = static_cast<uint32_t>(value);
                break;
            default:
                break;
        }
        return true;
    }
    void SetBool(TKey key, bool value) {
        if (key == TKey::Hlnkc)
            info_.hlnkc = value;
        else if (key == TKey::ReadError)
            info_.readError = value;
        else
            info_.notreg = value;
    }

    // The members this reader takes, each as it stands in the document with its colon, those
    // every entry of ncdu's has first; ncdu's owner ids, which it skips, too.
    struct TMember {
        std::string_view text;  // `"name":`
        TKey key;
        std::string_view Name() const { return text.substr(1, text.size() - 3); }
        std::string_view Quoted() const { return text.substr(0, text.size() - 1); }
    };
    static constexpr TMember kMembers[] = {
        {"\"name\":", TKey::Name},     {"\"asize\":", TKey::Asize},
        {"\"dsize\":", TKey::Dsize},   {"\"dev\":", TKey::Dev},
        {"\"ino\":", TKey::Ino},       {"\"uid\":", TKey::Other},
        {"\"gid\":", TKey::Other},     {"\"mode\":", TKey::Mode},
        {"\"mtime\":", TKey::Mtime},   {"\"nlink\":", TKey::Nlink},
        {"\"hlnkc\":", TKey::Hlnkc},   {"\"read_error\":", TKey::ReadError},
        {"\"notreg\":", TKey::Notreg}, {"\"excluded\":", TKey::Excluded},
    };

    static TKey KeyOf(std::string_view member) {
        for (const TMember& m : kMembers)
            if (member == m.Name()) return m.key;
        return TKey::Other;
    }

    // The member's name as a message quotes it.
    static std::string_view QuotedName(TKey key) {
        for (const TMember& m : kMembers)
            if (m.key == key) return m.Quoted();
        return "a member";
    }

    // Reads an info object (its '{' just returned) into info_.
    void ReadInfo() {
        info_ = TInfo{};
        info_.line = lex_.Line();
        info_.column = lex_.Column();
        if (ReadPlainInfo()) return;
        info_ = TInfo{};  // what the plain reading took before it gave up
        info_.line = lex_.Line();
        info_.column = lex_.Column();
        TToken t = lex_.Next();
        if (t == TToken::EndObject) return;
        for (;;) {
            if (t != TToken::String) lex_.Fail("expected a member name (a string)");
            const TKey key = KeyOf(lex_.Text());
            Expect(TToken::Colon, "':' after a member name");
            t = lex_.Next();
            switch (KindOf(key)) {
                case TKind::String:
                    if (t != TToken::String)
                        lex_.Fail(std::string(QuotedName(key)) + " must be a string");
                    if (key == TKey::Name) {
                        // Kept apart: the lexer's text changes with the members after it.
                        nameStore_.assign(lex_.Text());
                        SetString(key, nameStore_);
                    } else {
                        SetString(key, lex_.Text());
                    }
                    break;
                case TKind::Number: {
                    const uint64_t value = WholeValue(t, QuotedName(key));
                    if (!SetNumber(key, value))
                        lex_.Fail(std::string(QuotedName(key)) + " " + std::to_string(value) +
                                  " is no file mode");
                    break;
                }
                case TKind::Bool:
                    SetBool(key, BoolValue(t, QuotedName(key)));
                    break;
                case TKind::Any:
                    SkipValue(t);
                    break;
            }
            t = lex_.Next();
            if (t == TToken::EndObject) return;
            if (t != TToken::Comma) lex_.Fail("expected ',' or '}' after a member");
            t = lex_.Next();
        }
    }

    // The info object as ncdu writes it, read straight from the lexer's buffer: no blanks,
    // strings without escapes, whole numbers of up to 19 digits, true and false, its '}' among
    // the bytes read already. Anything else, every fault included, is left to the general
    // reading, which starts over at the same '{' (false): for any object both give one result.
    // Names are not copied: info_.name is a view of the buffer, which holds until the lexer
    // reads on.
    bool ReadPlainInfo() {
        const std::string_view ahead = lex_.Ahead();
        const char* p = ahead.data();
        const char* const end = p + ahead.size();
        if (p != end && *p == '}') {
            lex_.Skip(1);
            return true;
        }
        for (;;) {
            TKey key;
            if (!MemberName(p, end, key) || p == end) return false;
            const TKind kind = KindOf(key);
            const char c = *p;
            if (c == '"') {
                std::string_view text;
                if (!PlainString(p, end, text)) return false;
                if (kind == TKind::String)
                    SetString(key, text);
                else if (kind != TKind::Any)
                    return false;
            } else if (c >= '0' && c <= '9') {
                uint64_t value;
                if (!PlainWhole(p, end, value)) return false;
                if (kind == TKind::Number) {
                    if (!SetNumber(key, value)) return false;
                } else if (kind != TKind::Any) {
                    return false;
                }
            } else if (c == 't' || c == 'f') {
                const std::string_view word = c == 't' ? "true" : "false";
                if (static_cast<size_t>(end - p) < word.size() ||
                    std::string_view(p, word.size()) != word)
                    return false;
                p += word.size();
                if (kind == TKind::Bool)
                    SetBool(key, c == 't');
                else if (kind != TKind::Any)
                    return false;
            } else {
                return false;
            }
            // A value ends at ',' or '}' (a word such as "truex" does not).
            if (p == end) return false;
            const char next = *p++;
            if (next == '}') break;
            if (next != ',') return false;
        }
        lex_.Skip(static_cast<size_t>(p - ahead.data()));
        return true;
    }

    // `"K":` at `p`, K a member's name: the members of kMembers matched whole in place, as
    // two words compared under a mask; any other through its string.
    bool MemberName(const char*& p, const char* end, TKey& key) const {
        struct TWords {
            uint64_t word[2] = {}, mask[2] = {};
        };
        static const auto kWords = [] {
            std::array<TWords, std::size(kMembers)> words{};
            for (size_t i = 0; i < words.size(); ++i) {
                char text[16] = {}, mask[16] = {};
                std::memcpy(text, kMembers[i].text.data(), kMembers[i].text.size());
                std::memset(mask, 0xFF, kMembers[i].text.size());
                std::memcpy(words[i].word, text, sizeof text);
                std::memcpy(words[i].mask, mask, sizeof mask);
            }
            return words;
        }();
        if (end - p >= 16) {
            const uint64_t first = WordAt(p), second = WordAt(p + 8);
            for (size_t i = 0; i < kWords.size(); ++i)
                if ((first & kWords[i].mask[0]) == kWords[i].word[0] &&
                    (second & kWords[i].mask[1]) == kWords[i].word[1]) {
                    p += kMembers[i].text.size();
                    key = kMembers[i].key;
                    return true;
                }
        }
        std::string_view member;
        if (!PlainString(p, end, member) || p == end || *p++ != ':') return false;
        key = KeyOf(member);
        return true;
    }

    // `"S"` at `p`, S of bytes that stand for themselves, no longer than the lexer's strings.
    bool PlainString(const char*& p, const char* end, std::string_view& text) const {
        if (p == end || *p != '"') return false;
        const char* s = TJsonLexer::PlainRunEnd(p + 1, end);
        if (s == end || *s != '"' || static_cast<size_t>(s - p - 1) > lex_.MaxString())
            return false;
        text = std::string_view(p + 1, static_cast<size_t>(s - p - 1));
        p = s + 1;
        return true;
    }

    // A whole number at `p` as JSON writes it (no leading zero), of up to 19 digits: below
    // 2^64 whatever the digits.
    static bool PlainWhole(const char*& p, const char* end, uint64_t& value) {
        const char* s = p;
        const char* const last = end - p > 19 ? p + 19 : end;
        value = 0;
        while (s != last && static_cast<unsigned char>(*s - '0') <= 9)
            value = value * 10 + static_cast<unsigned>(*s++ - '0');
        if (s == p || (*p == '0' && s - p > 1)) return false;
        p = s;
        return true;
    }

    uint64_t WholeValue(TToken t, std::string_view what) {
        if (t != TToken::Number) lex_.Fail(std::string(what) + " must be a whole number");
        return lex_.Whole(what);
    }

    bool BoolValue(TToken t, std::string_view what) {
        if (t != TToken::True && t != TToken::False)
            lex_.Fail(std::string(what) + " must be true or false");
        return t == TToken::True;
    }

    // Skips the value that begins with `t`, checking its structure; nested at most
    // kMaxSkippedDepth deep.
    void SkipValue(TToken t) {
        std::vector<bool> inObject;  // per open container: an object (else an array)
        for (;;) {
            if (t == TToken::BeginArray || t == TToken::BeginObject) {
                if (inObject.size() == kMaxSkippedDepth)
                    lex_.Fail("values nested more than " + std::to_string(kMaxSkippedDepth) +
                              " deep");
                const bool object = t == TToken::BeginObject;
                inObject.push_back(object);
                t = lex_.Next();
                if (t == (object ? TToken::EndObject : TToken::EndArray)) {
                    inObject.pop_back();
                } else {
                    if (object) t = AfterKey(t);
                    continue;
                }
            } else if (t != TToken::String && t != TToken::Number && t != TToken::True &&
                       t != TToken::False && t != TToken::Null) {
                lex_.Fail("expected a value");
            }
            // A value is complete: close the containers it completes.
            for (;;) {
                if (inObject.empty()) return;
                t = lex_.Next();
                if (t == TToken::Comma) {
                    t = lex_.Next();
                    if (inObject.back()) t = AfterKey(t);
                    break;
                }
                if (t != (inObject.back() ? TToken::EndObject : TToken::EndArray))
                    lex_.Fail(inObject.back() ? "expected ',' or '}'" : "expected ',' or ']'");
                inObject.pop_back();
            }
        }
    }

    // `t` must be a member name; reads its ':' and returns the token of its value.
    TToken AfterKey(TToken t) {
        if (t != TToken::String) lex_.Fail("expected a member name (a string)");
        Expect(TToken::Colon, "':' after a member name");
        return lex_.Next();
    }

    // Fails the load once the tree outgrows the memory limit, or once the part read so far
    // shows that the whole export would.
    void CheckMemory(size_t depth) const {
        if (limits_.memoryBytes == 0) return;
        const double used = static_cast<double>(report_.ArenaBytes()) +
                            2.0 * sizeof(void*) * static_cast<double>(entries_) +
                            kRecordBytes * static_cast<double>(records_) +
                            sizeof(TLevel) * static_cast<double>(depth);
        double needed = used;
        if (limits_.progress) {
            const auto [read, total] = limits_.progress();
            if (total > read && read >= kMinBytesToProject)
                needed = used * static_cast<double>(total) / static_cast<double>(read);
        }
        if (needed > static_cast<double>(limits_.memoryBytes))
            lex_.Fail("the export needs about " + std::to_string(Megabytes(needed)) +
                      " MB of memory to load, more than the " +
                      std::to_string(Megabytes(static_cast<double>(limits_.memoryBytes))) +
                      " MB available");
    }

    static uint64_t Megabytes(double bytes) { return static_cast<uint64_t>(bytes / 1048576.0); }

    TFolioscope& report_;
    TJsonLexer& lex_;
    TNcduLimits limits_;
    uint32_t folderTypeId_ = 0;
    TInfo info_;
    std::string
        nameStore_;  // a name the general reading took (its buffer kept from entry to entry)
    uint64_t entries_ = 0;
    uint64_t records_ = 0;
    TStringMap<TExtInfo*> types_;  // type entry per extension, by its exact bytes
    std::string_view lastExt_;     // the extension of the file read last (a key of types_)
    TExtInfo* lastType_ = nullptr;
};

}  // namespace

bool LoadNcduExport(TFolioscope& report, TJsonLexer& lexer, TNcduLimits limits) {
    report.FFileName.clear();  // not an archive: a save asks for a name instead of replacing it
    return LoadInto(report, [&] { return TNcduReader(report, lexer, std::move(limits)).Read(); });
}

bool LoadNcduFile(TFolioscope& report, const std::string& path) {
    try {
        TCompressedInput input(path);
        TJsonLexer lexer([&input](char* buffer, size_t size) { return input.Read(buffer, size); },
                         kMaxNcduString);
        TNcduLimits limits;
        limits.progress = [&input] {
            return std::pair<uint64_t, uint64_t>(input.FileBytesRead(), input.FileBytes());
        };
        return LoadNcduExport(report, lexer, std::move(limits));
    } catch (...) {
        report.FreeTree();
        report.FRootPath.clear();
        throw;
    }
}

}  // namespace fscope
