#include "ncdu/NcduReader.h"

#include <sys/stat.h>

#include <limits>
#include <optional>
#include <vector>

#include "engine/ByteCount.h"
#include "engine/LoadInto.h"
#include "engine/TextHelpers.h"
#include "ncdu/CompressedInput.h"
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
    std::string name;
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
            TToken t = lex_.Next();
            if (t == TToken::EndArray) {
                levels.pop_back();
                if (levels.empty()) return true;
                continue;
            }
            if (t != TToken::Comma) lex_.Fail("expected ',' or ']' after an entry");
            t = lex_.Next();
            const bool folder = t == TToken::BeginArray;
            if (folder)
                Expect(TToken::BeginObject, "a folder's info object ('{') after its '['");
            else if (t != TToken::BeginObject)
                lex_.Fail("expected an entry: '{' for a file, '[' for a folder");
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

    // By length and first letter, then the whole name: one comparison per member.
    static TKey KeyOf(std::string_view member) {
        const auto is = [&](std::string_view name, TKey key) {
            return member == name ? key : TKey::Other;
        };
        if (member.empty()) return TKey::Other;
        switch (member[0]) {
            case 'n':
                return member.size() == 4   ? is("name", TKey::Name)
                       : member.size() == 5 ? is("nlink", TKey::Nlink)
                                            : is("notreg", TKey::Notreg);
            case 'a':
                return is("asize", TKey::Asize);
            case 'd':
                return member.size() == 3 ? is("dev", TKey::Dev) : is("dsize", TKey::Dsize);
            case 'i':
                return is("ino", TKey::Ino);
            case 'm':
                return member.size() == 4 ? is("mode", TKey::Mode) : is("mtime", TKey::Mtime);
            case 'h':
                return is("hlnkc", TKey::Hlnkc);
            case 'r':
                return is("read_error", TKey::ReadError);
            case 'e':
                return is("excluded", TKey::Excluded);
            default:
                return TKey::Other;
        }
    }

    // Reads an info object (its '{' just returned) into info_.
    void ReadInfo() {
        std::string name = std::move(info_.name);  // its buffer is kept from entry to entry
        name.clear();
        info_ = TInfo{};
        info_.name = std::move(name);
        info_.line = lex_.Line();
        info_.column = lex_.Column();
        TToken t = lex_.Next();
        if (t == TToken::EndObject) return;
        for (;;) {
            if (t != TToken::String) lex_.Fail("expected a member name (a string)");
            const TKey key = KeyOf(lex_.Text());
            Expect(TToken::Colon, "':' after a member name");
            t = lex_.Next();
            switch (key) {
                case TKey::Name:
                    if (t != TToken::String) lex_.Fail("\"name\" must be a string");
                    info_.name.assign(lex_.Text());
                    info_.hasName = true;
                    break;
                case TKey::Asize:
                    info_.asize = WholeValue(t, "\"asize\"");
                    break;
                case TKey::Dsize:
                    info_.dsize = WholeValue(t, "\"dsize\"");
                    break;
                case TKey::Dev:
                    info_.dev = WholeValue(t, "\"dev\"");
                    break;
                case TKey::Ino:
                    info_.ino = WholeValue(t, "\"ino\"");
                    break;
                case TKey::Nlink:
                    info_.nlink = WholeValue(t, "\"nlink\"");
                    break;
                case TKey::Mtime:
                    info_.mtime = WholeValue(t, "\"mtime\"");
                    info_.hasMtime = true;
                    break;
                case TKey::Mode: {
                    const uint64_t mode = WholeValue(t, "\"mode\"");
                    if (mode > 0xFFFF)
                        lex_.Fail("\"mode\" " + std::to_string(mode) + " is no file mode");
                    info_.mode = static_cast<uint32_t>(mode);
                    break;
                }
                case TKey::Hlnkc:
                    info_.hlnkc = BoolValue(t, "\"hlnkc\"");
                    break;
                case TKey::ReadError:
                    info_.readError = BoolValue(t, "\"read_error\"");
                    break;
                case TKey::Notreg:
                    info_.notreg = BoolValue(t, "\"notreg\"");
                    break;
                case TKey::Excluded:
                    if (t != TToken::String) lex_.Fail("\"excluded\" must be a string");
                    info_.excluded = ExcludedMark(lex_.Text());
                    break;
                case TKey::Other:
                    SkipValue(t);
                    break;
            }
            t = lex_.Next();
            if (t == TToken::EndObject) return;
            if (t != TToken::Comma) lex_.Fail("expected ',' or '}' after a member");
            t = lex_.Next();
        }
    }

    uint64_t WholeValue(TToken t, const char* what) {
        if (t != TToken::Number) lex_.Fail(std::string(what) + " must be a whole number");
        return lex_.Whole(what);
    }

    bool BoolValue(TToken t, const char* what) {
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
