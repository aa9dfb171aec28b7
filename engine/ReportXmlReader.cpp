#include "engine/ReportXmlReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "engine/ByteCount.h"
#include "engine/LoadInto.h"
#include "engine/ReportLines.h"
#include "engine/SharedStrings.h"
#include "engine/TextHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"
#include "platform/Paths.h"
#include "platform/TypeNames.h"

namespace fscope {

namespace {

// A name as shown in a message: control bytes replaced, long names cut.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200))
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    if (text.size() > 200) out += "...";
    return out;
}

class TReportReader {
public:
    TReportReader(TFolioscope& report, TXmlTokenizer& tokenizer, TLoadLimits limits,
                  TLinePreparer* prepared)
        : report_(report), tok_(tokenizer), limits_(limits), prepared_(prepared) {
        if (!limits_.budget) {
            ownBudget_.emplace(
                limits_.memoryBytes
                    ? TMemoryRoom{limits_.memoryBytes, "allowed by the load's memory limit"}
                    : MemoryRoom());
            limits_.budget = &*ownBudget_;
        }
    }
    // A load that did not complete frees its tree, so it gives its charge back.
    ~TReportReader() {
        if (!complete_) limits_.budget->Release(charged_);
    }

    // ReadLevel, with the system's refusal of memory told as the budget's failure is. A
    // complete load leaves what its report holds charged, so loads sharing the budget later
    // count that report too.
    bool Read() {
        try {
            complete_ = ReadLevel();
            if (complete_) limits_.budget->Charge(charged_, static_cast<uint64_t>(HeldBytes()));
            return complete_;
        } catch (const std::bad_alloc&) {
            const double held = HeldBytes();
            limits_.budget->Release(charged_);
            throw ELoadMemoryError(OutOfMemoryText(held, true));
        }
    }

private:
    // Reads parts until the end of the document or a stop request; one level per open Folder.
    bool ReadLevel() {
        levels_.push_back({});
        folderTypeId_ = report_.FolderTypeId();
        for (;;) {
            if (report_.FStop.load(std::memory_order_relaxed)) return false;
            if (ReadFixedLines()) continue;
            if (!tok_.Next()) break;
            switch (tok_.Kind()) {
                case TXmlPart::StartTag:
                case TXmlPart::EmptyTag:
                    Tag();
                    break;
                case TXmlPart::EndTag:
                    EndTag();
                    break;
                case TXmlPart::Content:
                case TXmlPart::CData:
                    Content();
                    break;
                default:
                    break;
            }
            CountParts(1);
        }
        if (levels_.size() > 1 || !rootClosed_)
            throw EReportFormatError("The disk report is incomplete: it ends before its " +
                                     std::string(levels_.size() > 1 ? "folders are" : "root is") +
                                     " closed");
        if (!driveSeen_)
            throw EReportFormatError("The disk report names no folder (its Drive is missing)");
        if (totalsStale_) SumTypeTotals();
        CountHardLinks(report_);
        return true;
    }

    struct TLevel {
        TFoldInfo* parent = nullptr;  // the folder that owns this level's list
        TFoldInfo* item = nullptr;    // the item detail elements apply to
        TExtInfo* type = nullptr;     // the type entry Size adds to
        bool AttrPending = false;
        bool CustScanPending = false;
        bool sizeSeen = false;  // the item's Size has been read
    };

    // The memory is checked after this many parts, or sooner after this many bytes of document:
    // a part may be long (a name of megabytes) or many parts short.
    static constexpr uint64_t kPartsPerMemoryCheck = 4096;
    static constexpr uint64_t kBytesPerMemoryCheck = 1u << 20;
    static constexpr uint64_t kMinBytesToProject = 1u << 20;
    // What one entry of a table costs beside its text: the record, its index entry and the
    // allocator's share (estimates on the safe side).
    static constexpr uint64_t kTypeEntryBytes = sizeof(TExtInfo) + 128;
    static constexpr uint64_t kTypeNameEntryBytes = sizeof(TTypeRecord) + 128;
    static constexpr uint64_t kRecordEntryBytes = 64;  // a hard link's or a mark's

    // Bytes the load holds: nodes and names, the child pointers of the folders' lists (with
    // their growth), the type entries, the type names it added to the shared table, the
    // hard-link record, the marks and the folder levels open.
    double HeldBytes() const {
        return static_cast<double>(report_.ArenaBytes()) +
               2.0 * sizeof(void*) * (report_.FFileCount + report_.FFolderCount) +
               static_cast<double>(tableBytes_) +
               static_cast<double>(kRecordEntryBytes *
                                   (report_.Links().size() + report_.Marks().size())) +
               static_cast<double>(levels_.capacity() * sizeof(TLevel));
    }

    // Charges the budget with what the load holds, or with what the part read so far shows the
    // whole document will need; fails the load when the budget cannot take it: a document that
    // inflates to more than there is stops early, before the system has to kill programs.
    void CheckMemory() {
        checkedAt_ = tok_.Offset();
        const double held = HeldBytes();
        double needed = held;
        const uint64_t read = tok_.Offset();
        if (limits_.documentBytes > read && read >= kMinBytesToProject)
            needed = held * static_cast<double>(limits_.documentBytes) / static_cast<double>(read);
        const uint64_t bytes = needed >= 0x1p63 ? uint64_t{1} << 63 : static_cast<uint64_t>(needed);
        if (!limits_.budget->Charge(charged_, bytes))
            throw ELoadMemoryError(OutOfMemoryText(needed, false) + " (at byte " +
                                   std::to_string(tok_.Offset()) + " of the disk report)");
    }

    // "Not enough memory to load the disk report: ..." naming the budget, what other loads hold
    // of it and `bytes`: what the load needs, or (`refused`: the system refused memory before
    // the budget did) what it held then.
    std::string OutOfMemoryText(double bytes, bool refused) const {
        const TMemoryBudget& budget = *limits_.budget;
        const std::string size = std::to_string(Megabytes(bytes)) + " MB";
        std::string text = "Not enough memory to load the disk report: " +
                           (refused ? "the system refused more memory with about " + size + " read"
                                    : "it needs about " + size);
        if (budget.Room().bytes == 0) return text;
        text += std::string(refused ? ", within the " : ", more than the ") +
                std::to_string(Megabytes(budget.Room().bytes)) + " MB " + budget.Room().bound;
        if (const uint64_t others = budget.Used() - charged_)
            text += " (of which other reports being loaded hold " +
                    std::to_string(Megabytes(others)) + " MB)";
        return text;
    }

    static uint64_t Megabytes(double bytes) { return static_cast<uint64_t>(bytes / 1048576.0); }

    // InternType, with the bytes of a name the shared table did not hold yet charged to the load.
    uint32_t InternCharged(const std::string& typeName, int imageIndex) {
        bool added = false;
        const uint32_t id = InternType(typeName, imageIndex, &added);
        if (added) tableBytes_ += kTypeNameEntryBytes + 2 * typeName.size();
        return id;
    }

    // The type totals summed again from the files' sizes.
    void SumTypeTotals() {
        for (const auto& info : report_.FExtList) info->FSize = info->FAllocSize = 0;
        std::vector<const TFoldList*> pending{&report_.FItems};
        while (!pending.empty()) {
            const TFoldList& list = *pending.back();
            pending.pop_back();
            for (const TFoldInfo* node : list.items()) {
                if (node->IsFolder()) {
                    pending.push_back(static_cast<TFoldList*>(node->FItems));
                    continue;
                }
                TExtInfo* info = report_.FindExt(node->FExt());
                info->FSize += node->FSize;
                info->FAllocSize += node->AllocSize();
            }
        }
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw EReportFormatError(what + " (at byte " + std::to_string(tok_.Offset()) +
                                 " of the disk report)");
    }

    // A Type text held to the longest type name a report may hold.
    void CheckType(std::string_view type) const {
        if (type.size() > kMaxTypeNameBytes)
            Fail("The disk report holds a type name of " + std::to_string(type.size()) +
                 " bytes; type names have at most " + std::to_string(kMaxTypeNameBytes));
    }

    std::string_view CheckedName() const {
        std::string_view name = tok_.Attribute("Name");
        if (!IsValidEntryName(name))
            Fail("The disk report holds an invalid name \"" + Printable(name) + "\"");
        return name;
    }

    TDateTime Date(std::string_view text) {
        TDateTime value;
        if (!dates_.Read(text, value))
            Fail("'" + Printable(text) + "' is not a valid date and time");
        return value;
    }

    // A byte count (engine/ByteCount.h): a whole number up to 2^64 - 1, or another Number no
    // larger than kMaxByteCount.
    double Size(std::string_view text) const {
        uint64_t whole = 0;
        const char* end = text.data() + text.size();
        const auto r = std::from_chars(text.data(), end, whole);
        if (r.ptr == end && r.ec == std::errc() && !text.empty()) return ByteCountOf(whole);
        const bool tooLarge = r.ptr == end && r.ec == std::errc::result_out_of_range;
        const double value = tooLarge ? 0 : Number(text);
        if (tooLarge || !IsFileByteCount(value))
            Fail("'" + Printable(text) + "' is too large for a size (more than 2^64 - 1 bytes)");
        return value;
    }

    double Number(std::string_view text) const {
        if (const double whole = WholeNumber(text); whole >= 0) return whole;
        double value = 0;
        const char* end = text.data() + text.size();
        auto r = std::from_chars(text.data(), end, value);
        if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(value) ||
            value < 0)
            Fail("'" + Printable(text) + "' is not a valid number");
        return value;
    }

    uint32_t Integer(std::string_view text) const {
        int64_t value = 0;
        const char* end = text.data() + text.size();
        auto r = std::from_chars(text.data(), end, value);
        if (text.empty() || r.ec != std::errc() || r.ptr != end || value < INT32_MIN ||
            value > UINT32_MAX)
            Fail("'" + Printable(text) + "' is not a valid integer value");
        return static_cast<uint32_t>(value);
    }

    uint64_t Unsigned(std::string_view text) const {
        uint64_t value = 0;
        const char* end = text.data() + text.size();
        auto r = std::from_chars(text.data(), end, value);
        if (text.empty() || r.ec != std::errc() || r.ptr != end)
            Fail("'" + Printable(text) + "' is not a valid file number");
        return value;
    }

    // Tags are told apart by their first letter, then their whole name: most parts of a
    // document are the few tags of a file, so each costs one or two comparisons.
    void Tag() {
        const std::string_view name = tok_.Name();
        if (name.empty()) return;
        TLevel& level = levels_.back();
        switch (name[0]) {
            case 'F':
                if (name == "File") {
                    File(level, CheckedName(), tok_.Attribute("Type"));
                    ReadMark(level.item);
                } else if (name == "Folder") {
                    Folder(level, CheckedName(), tok_.Attribute("Type"), OwnAlloc());
                    ReadMark(levels_.back().item);  // `level` is the folder's parent's
                } else if (name == "Filters" && tok_.HasAttributes())
                    Filters();
                break;
            case 'A':
                if (name == "Attr") level.AttrPending = true;
                break;
            case 'L':
                if (name == "LAD")
                    SetDate(level, &TFoldInfo::FAccessed);
                else if (name == "LMD")
                    SetDate(level, &TFoldInfo::FModified);
                break;
            case 'C':
                if (name == "CreaD")
                    SetDate(level, &TFoldInfo::FCreated);
                else if (name == "CustScan")
                    level.CustScanPending = true;
                break;
            case 'S':
                if (name == "Size") SizeTag(level);
                break;
            case 'H':
                // Which file a name shares with other names; applies to files only.
                if (name == "HardLink" && level.item && !level.item->IsFolder())
                    report_.Links().Record(level.item, {Unsigned(tok_.Attribute("Device")),
                                                        Unsigned(tok_.Attribute("Inode"))});
                break;
            case 'D':
                if (name == "Drive") {
                    if (driveSeen_) Fail("The disk report names two folders (a second Drive)");
                    report_.FInDrive = true;
                    report_.FItems.SetOwnAlloc(OwnAlloc());
                }
                break;
            default:
                break;
        }
    }

    // A folder's own blocks (Folder and Drive): written where there are any; 0 without them,
    // as disk reports that predate the attribute hold.
    double OwnAlloc() const {
        const std::string_view text = tok_.Attribute("Alloc");
        return text.empty() ? 0 : Size(text);
    }

    // The mark of an entry recorded without its contents (engine/EntryMarks.h): written on
    // marked entries only; disk reports that predate the attribute hold none.
    void ReadMark(const TFoldInfo* node) {
        const std::string_view text = tok_.Attribute("Mark");
        if (!text.empty()) report_.Marks().Set(node, EntryMarkOfName(text));
    }

    void SetDate(TLevel& level, TNodeTime TFoldInfo::*field) {
        if (!level.item) return;
        level.item->*field = Date(tok_.Attribute("Low"));
    }

    void SizeTag(TLevel& level) {
        // Sizes belong to files; folder totals are not stored.
        if (!level.item || level.item->IsFolder()) return;
        const double size = Size(tok_.Attribute("File"));
        SetSizes(level, size, Size(tok_.Attribute("Alloc")));
    }

    void SetSizes(TLevel& level, double size, double alloc) {
        if (level.sizeSeen) {
            // A repeated Size replaces the file's size. Taking the old one back out of the
            // sum would lose digits next to large sizes: the totals are summed again at the
            // end instead.
            totalsStale_ = true;
        } else if (level.type) {
            level.type->FSize += size;
            level.type->FAllocSize += alloc;
        }
        level.sizeSeen = true;
        level.item->SetFileSizes(size, alloc);
    }

    void File(TLevel& level, std::string_view name, std::string_view type) {
        CheckType(type);
        ++report_.FFileCount;
        TFoldInfo* node = report_.NewFile(level.parent, name);
        const std::string_view ext = ExtOfName(name);
        TExtInfo* info = FindExt(ext);
        if (info) {
            ++info->FCount;
            node->FTypeId = type == info->FTypeName()
                                ? info->FTypeId
                                : InternCharged(std::string(type), info->FImageIndex);
        } else {
            auto fresh = std::make_unique<TExtInfo>();
            fresh->FExt = ext;
            fresh->FImageIndex = report_.FSIcons == "1" ? kFileIconIndex : ShellIconIndex(ext);
            fresh->FTypeId = InternCharged(std::string(type), fresh->FImageIndex);
            fresh->FCount = 1;
            tableBytes_ += kTypeEntryBytes + fresh->FExt.size() + type.size();
            info = report_.FExtList.Append(std::move(fresh));
            node->FTypeId = info->FTypeId;
        }
        level.type = info;
        if (level.parent) ++level.parent->FItems->FFileCount;
        level.item = node;
        level.sizeSeen = false;
    }

    // FExtList.Find, through a small table of the extensions met by their exact bytes: the
    // list only grows during a load, so an entry found once stays the one found.
    TExtInfo* FindExt(std::string_view ext) {
        if (ext.empty()) {
            if (!noExt_) noExt_ = report_.FExtList.Find(ext);
            return noExt_;
        }
        if (ext.size() > sizeof(TExtSlot::text)) return report_.FExtList.Find(ext);
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(ext[i]); };
        TExtSlot& slot =
            extSlots_[(ext.size() * 131 + byte(ext.size() - 1) * 7 + byte(ext.size() / 2)) %
                      extSlots_.size()];
        if (slot.size == ext.size() && std::memcmp(slot.text, ext.data(), ext.size()) == 0)
            return slot.info;
        TExtInfo* info = report_.FExtList.Find(ext);
        if (info) {
            std::memcpy(slot.text, ext.data(), ext.size());
            slot.size = ext.size();
            slot.info = info;
        }
        return info;
    }

    void Folder(TLevel& level, std::string_view name, std::string_view type, double ownAlloc) {
        CheckType(type);
        TFoldInfo* node = report_.NewFolder(level.parent, name);
        node->FItems->SetOwnAlloc(ownAlloc);
        node->FTypeId = type == kFolderTypeName
                            ? folderTypeId_
                            : InternCharged(std::string(type), report_.FolderIconIndex());
        ++report_.FFolderCount;
        level.item = node;
        TLevel inner;
        inner.parent = node;
        inner.item = node;
        inner.type = level.type;
        levels_.push_back(inner);  // `level` is not used after this
    }

    void Filters() {
        TFolioscope& r = report_;
        auto flag = [&](std::string_view name) { return tok_.Attribute(name) == "1"; };
        r.FAllFiles = flag("FAllFiles");
        r.FileSize = Number(tok_.Attribute("FileSize"));
        r.FileUnit = tok_.Attribute("FileUnit");
        r.FileGLE = tok_.Attribute("FileGLE");
        r.DAllFiles = flag("DAllFiles");
        r.DateType = tok_.Attribute("DateType");
        r.FromDate = std::trunc(Date(tok_.Attribute("FromDate")));
        r.ToDate = std::trunc(Date(tok_.Attribute("ToDate")));
        r.AAllFiles = flag("AAllFiles");
        r.AArchive = flag("AArchive");
        r.AReadOnly = flag("AReadOnly");
        r.ASystem = flag("ASystem");
        r.AHidden = flag("AHidden");
        r.Criteria = tok_.Attribute("Criteria");
    }

    // ---- lines of the writer's own layout (engine/ReportLines.h) ---------------------------

    // Applies a line read in full: the effect of its parts read one by one.
    void Apply(const TFixedLine& line, const char* text) {
        TLevel& level = levels_.back();
        switch (line.kind) {
            case TFixedLine::File: {
                File(level, line.Name(text), line.Type(text));
                TFoldInfo* node = level.item;
                SetDetails(node, line);
                SetSizes(level, line.size, line.alloc);
                if (line.link) report_.Links().Record(node, line.id);
                break;
            }
            case TFixedLine::Folder:
                Folder(level, line.Name(text), line.Type(text), line.alloc);
                SetDetails(levels_.back().item, line);
                break;
            case TFixedLine::FolderEnd:
                levels_.pop_back();
                break;
        }
    }

    static void SetDetails(TFoldInfo* node, const TFixedLine& line) {
        node->FAttr = line.attr;
        node->FAccessed = line.accessed;
        node->FModified = line.modified;
        node->FCreated = line.created;
    }

    // Reads the lines of the writer's layout that follow, those prepared ahead as they are and
    // the others here; false when the next part is not one.
    bool ReadFixedLines() {
        if (limits_.partByPart || report_.FInDrive) return false;
        std::string_view ahead = tok_.Ahead(kLongestFixedLine);
        const char* p = ahead.data();
        const char* end = p + ahead.size();
        bool any = false;
        for (;;) {
            if (static_cast<size_t>(end - p) < kLongestFixedLine) {
                ahead = tok_.Ahead(kLongestFixedLine);
                p = ahead.data();
                end = p + ahead.size();
            }
            const TLevel& level = levels_.back();
            if (level.AttrPending || level.CustScanPending ||
                report_.FStop.load(std::memory_order_relaxed))
                break;
            const char* start = SkipBlanks(p, end);
            const TFixedLine* line = nullptr;
            if (prepared_)
                line = prepared_->At(tok_.AheadOffset() + static_cast<uint64_t>(start - p));
            if (!line || line->length > static_cast<size_t>(end - start)) {
                if (start == end || *start != '<' || !ReadFixedLine(start, end, dates_, local_))
                    break;
                line = &local_;
            }
            // A folder's end with no folder open is left to the general path, which fails.
            if (line->kind == TFixedLine::FolderEnd && levels_.size() == 1) break;
            Apply(*line, start);
            const unsigned parts = line->parts;
            const char* next = start + line->length;
            tok_.Skip(static_cast<size_t>(next - p));
            p = next;
            any = true;
            CountParts(parts);
        }
        return any;
    }

    // After every part: the message pump, and now and then the memory check.
    void CountParts(unsigned parts) {
        if (report_.FMessagePump)
            for (unsigned i = 0; i < parts; ++i) report_.FMessagePump();
        const uint64_t before = parts_;
        parts_ += parts;
        if (before / kPartsPerMemoryCheck != parts_ / kPartsPerMemoryCheck ||
            tok_.Offset() - checkedAt_ >= kBytesPerMemoryCheck)
            CheckMemory();
    }

    void EndTag() {
        const std::string_view name = tok_.Name();
        if (name == "Folder") {
            if (levels_.size() == 1) Fail("The disk report closes a folder it never opened");
            levels_.pop_back();
        } else if (name == "Drive") {
            report_.FInDrive = false;
        } else if (name == "CustScan") {
            levels_.back().CustScanPending = false;
        } else if (name == "Root" && levels_.size() == 1) {
            rootClosed_ = true;
        }
    }

    void Content() {
        const std::string_view text = tok_.Content();
        TLevel& level = levels_.back();
        if (level.AttrPending) {
            const uint32_t attr = Integer(text);
            if (level.item) level.item->FAttr = attr;
            level.AttrPending = false;
        }
        if (report_.FInDrive) {
            if (text.empty() || text.front() != PathDelim ||
                text.find('\0') != std::string_view::npos)
                Fail("The disk report names no valid folder: \"" + Printable(text) + "\"");
            report_.FRootPath = WithTrailingDelim(NormalisePath(text));
            const uint32_t cluster = GetClusterSize(report_.FRootPath);
            report_.FClusterSize = cluster ? cluster : 4096;
            report_.FInDrive = false;
            driveSeen_ = true;
        }
        if (level.CustScanPending && tok_.Name() == "CustScan") {
            report_.CustScan = text == "1";
            level.CustScanPending = false;
        }
    }

    TFolioscope& report_;
    TXmlTokenizer& tok_;
    TLoadLimits limits_;
    std::optional<TMemoryBudget> ownBudget_;  // the budget when the caller gave none
    uint64_t charged_ = 0;                    // this load's charge on the budget
    bool complete_ = false;
    uint64_t tableBytes_ = 0;  // type entries and added type names
    uint64_t checkedAt_ = 0;   // the document offset of the last memory check
    uint64_t parts_ = 0;
    TLinePreparer* prepared_ = nullptr;  // lines read ahead, or null
    TDateReader dates_;
    TFixedLine local_;          // a line read here
    bool totalsStale_ = false;  // a repeated Size: SumTypeTotals at the end
    std::vector<TLevel> levels_;
    uint32_t folderTypeId_ = 0;
    bool rootClosed_ = false;
    bool driveSeen_ = false;
    struct TExtSlot {
        char text[15];
        size_t size = 0;  // 0: empty
        TExtInfo* info = nullptr;
    };
    std::array<TExtSlot, 256> extSlots_{};
    TExtInfo* noExt_ = nullptr;  // the entry of names without an extension, once met
};

// Closes a descriptor when the load ends, however it ends.
struct TFd {
    int fd;
    ~TFd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

bool LoadFromXml(TFolioscope& report, TXmlTokenizer& tokenizer, TLoadLimits limits,
                 TLinePreparer* prepared) {
    return LoadInto(report,
                    [&] { return TReportReader(report, tokenizer, limits, prepared).Read(); });
}

bool LoadFromXml(TFolioscope& report, const std::string& fileName) {
    TFd file{open(fileName.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throw EFileWriteError("Cannot open file \"" + fileName + "\": " + std::strerror(errno));
    struct stat st;
    TLoadLimits limits;
    if (fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode))
        limits.documentBytes = static_cast<uint64_t>(st.st_size);
    TXmlTokenizer tokenizer([&](char* buffer, size_t size) -> size_t {
        for (;;) {
            ssize_t n = read(file.fd, buffer, size);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR)
                throw EFileWriteError("Cannot read file \"" + fileName +
                                      "\": " + std::strerror(errno));
        }
    });
    return LoadFromXml(report, tokenizer, limits);
}

}  // namespace fscope
