#include "engine/ReportXmlReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"
#include "platform/Paths.h"
#include "platform/SystemMemory.h"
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

bool IsValidName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)  // one pass: names are short
        if (c == '/' || c == '\0') return false;
    return true;
}

class TReportReader {
public:
    TReportReader(TFolioscope& report, TXmlTokenizer& tokenizer, TLoadLimits limits)
        : report_(report), tok_(tokenizer), limits_(limits) {
        if (limits_.memoryBytes == 0) limits_.memoryBytes = AvailableMemoryBytes();
    }

    // Reads parts until the end of the document or a stop request; one level per open Folder.
    bool ReadLevel() {
        levels_.push_back({});
        folderTypeId_ = report_.FolderTypeId();
        for (;;) {
            if (report_.FStop.load(std::memory_order_relaxed)) return false;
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
            if (report_.FMessagePump) report_.FMessagePump();
            if (++parts_ % kPartsPerMemoryCheck == 0) CheckMemory();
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

private:
    struct TLevel {
        TFoldInfo* parent = nullptr;  // the folder that owns this level's list
        TFoldInfo* item = nullptr;    // the item detail elements apply to
        TExtInfo* type = nullptr;     // the type entry Size adds to
        bool AttrPending = false;
        bool CustScanPending = false;
        bool sizeSeen = false;  // the item's Size has been read
    };

    static constexpr uint64_t kPartsPerMemoryCheck = 4096;
    static constexpr uint64_t kMinBytesToProject = 1u << 20;

    // Fails the load once the tree outgrows the memory limit, or once the part read so far
    // shows that the whole document would: a document that inflates to more than the machine
    // has stops early, before the system has to kill programs to make room.
    void CheckMemory() const {
        if (limits_.memoryBytes == 0) return;
        // Nodes and names, plus the child pointers of the folders' lists (with their growth).
        const double used = static_cast<double>(report_.ArenaBytes()) +
                            2.0 * sizeof(void*) * (report_.FFileCount + report_.FFolderCount);
        double needed = used;
        const uint64_t read = tok_.Offset();
        if (limits_.documentBytes > read && read >= kMinBytesToProject)
            needed = used * static_cast<double>(limits_.documentBytes) / static_cast<double>(read);
        if (needed > static_cast<double>(limits_.memoryBytes))
            Fail("The disk report needs about " + std::to_string(Megabytes(needed)) +
                 " MB of memory to load, more than the " +
                 std::to_string(Megabytes(static_cast<double>(limits_.memoryBytes))) +
                 " MB available");
    }

    static uint64_t Megabytes(double bytes) { return static_cast<uint64_t>(bytes / 1048576.0); }

    // The type totals summed again from the files' sizes.
    void SumTypeTotals() {
        for (const auto& info : report_.FExtList) info->FSize = info->FAllocSize = 0;
        std::vector<const TFoldList*> pending{&report_.FItems};
        while (!pending.empty()) {
            const TFoldList& list = *pending.back();
            pending.pop_back();
            for (const TFoldInfo* node : list.items()) {
                if (node->IsFolder()) {
                    pending.push_back(node->FItems);
                    continue;
                }
                TExtInfo* info = report_.FindExt(node->FExt());
                info->FSize += node->FSize;
                info->FAllocSize += node->FAllocSize;
            }
        }
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw EReportFormatError(what + " (at byte " + std::to_string(tok_.Offset()) +
                                 " of the disk report)");
    }

    std::string_view CheckedName() const {
        std::string_view name = tok_.Attribute("Name");
        if (!IsValidName(name))
            Fail("The disk report holds an invalid name \"" + Printable(name) + "\"");
        return name;
    }

    // A valid date text is a date and time (19 bytes) or a date alone (10): copies and
    // comparisons of those fixed lengths are inlined.
    static constexpr size_t kDateTimeBytes = 19, kDateBytes = 10;

    // The dates of an item are mostly the same text, and neighbours share them too: the last
    // text read is kept with its value.
    TDateTime Date(std::string_view text) {
        if (text.size() == lastDateSize_ &&
            (text.size() == kDateTimeBytes
                 ? std::memcmp(text.data(), lastDateText_, kDateTimeBytes) == 0
                 : std::memcmp(text.data(), lastDateText_, kDateBytes) == 0))
            return lastDate_;
        std::optional<TDateTime> value = TextToDateTime(text);
        if (!value) Fail("'" + Printable(text) + "' is not a valid date and time");
        if (text.size() == kDateTimeBytes)
            std::memcpy(lastDateText_, text.data(), kDateTimeBytes);
        else
            std::memcpy(lastDateText_, text.data(), kDateBytes);
        lastDateSize_ = text.size();
        lastDate_ = *value;
        return *value;
    }

    // A byte count: a Number below 2^63, so sums of sizes stay finite and exact enough.
    double Size(std::string_view text) const {
        const double value = Number(text);
        if (value >= 0x1p63)
            Fail("'" + Printable(text) + "' is too large for a size (2^63 bytes or more)");
        return value;
    }

    double Number(std::string_view text) const {
        // Most numbers are whole byte counts: up to 15 digits are exact as an integer, and
        // converting that is the value the general parse gives.
        if (!text.empty() && text.size() <= 15) {
            uint64_t whole = 0;
            size_t i = 0;
            for (; i < text.size(); ++i) {
                const unsigned digit = static_cast<unsigned char>(text[i]) - '0';
                if (digit > 9) break;
                whole = whole * 10 + digit;
            }
            if (i == text.size()) return static_cast<double>(whole);
        }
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
                if (name == "File")
                    File(level);
                else if (name == "Folder")
                    Folder(level);
                else if (name == "Filters" && tok_.HasAttributes())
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
                }
                break;
            default:
                break;
        }
    }

    void SetDate(TLevel& level, TDateTime TFoldInfo::*field) {
        if (!level.item) return;
        level.item->*field = Date(tok_.Attribute("Low"));
    }

    void SizeTag(TLevel& level) {
        // Sizes belong to files; folder totals are not stored.
        if (!level.item || level.item->IsFolder()) return;
        const double size = Size(tok_.Attribute("File"));
        const double alloc = Size(tok_.Attribute("Alloc"));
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
        level.item->FSize = size;
        level.item->FAllocSize = alloc;
    }

    void File(TLevel& level) {
        const std::string_view name = CheckedName();
        const std::string_view type = tok_.Attribute("Type");
        ++report_.FFileCount;
        TFoldInfo* node = report_.NewFile(level.parent, name);
        const std::string_view ext = ExtOfName(name);
        TExtInfo* info = report_.FExtList.Find(ext);
        if (info) {
            ++info->FCount;
            node->FTypeId = type == info->FTypeName
                                ? info->FTypeId
                                : InternType(std::string(type), info->FImageIndex);
        } else {
            auto fresh = std::make_unique<TExtInfo>();
            fresh->FTypeName = type;
            fresh->FExt = ext;
            fresh->FImageIndex =
                report_.FSIcons == "1" ? kFileIconIndex : ShellTypeInfo(ext).iconIndex;
            fresh->FTypeId = InternType(fresh->FTypeName, fresh->FImageIndex);
            fresh->FCount = 1;
            info = report_.FExtList.Append(std::move(fresh));
            node->FTypeId = info->FTypeId;
        }
        level.type = info;
        if (level.parent) ++level.parent->FFileCount;
        level.item = node;
        level.sizeSeen = false;
    }

    void Folder(TLevel& level) {
        const std::string_view name = CheckedName();
        const std::string_view type = tok_.Attribute("Type");
        TFoldInfo* node = report_.NewFolder(level.parent, name);
        node->FTypeId = type == kFolderTypeName
                            ? folderTypeId_
                            : InternType(std::string(type), report_.FolderIconIndex());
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
    uint64_t parts_ = 0;
    bool totalsStale_ = false;  // a repeated Size: SumTypeTotals at the end
    std::vector<TLevel> levels_;
    uint32_t folderTypeId_ = 0;
    bool rootClosed_ = false;
    bool driveSeen_ = false;
    char lastDateText_[kDateTimeBytes] = {};
    size_t lastDateSize_ = SIZE_MAX;  // none yet; else kDateTimeBytes or kDateBytes
    TDateTime lastDate_ = 0;
};

// Closes a descriptor when the load ends, however it ends.
struct TFd {
    int fd;
    ~TFd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

bool LoadFromXml(TFolioscope& report, TXmlTokenizer& tokenizer, TLoadLimits limits) {
    report.FreeTree();
    report.FRootPath.clear();
    report.FSIcons = report.Settings().SIcons;
    report.FFileCount = 0;
    report.FFolderCount = 0;
    report.FInDrive = false;
    report.FLoaded = false;
    bool complete = false;
    try {
        complete = TReportReader(report, tokenizer, limits).ReadLevel();
    } catch (...) {
        report.FreeTree();
        report.FRootPath.clear();
        report.FFileCount = report.FFolderCount = 0;
        throw;
    }
    if (!complete) {
        report.FreeTree();
        report.FFileCount = report.FFolderCount = 0;
        return false;
    }
    report.FLoaded = true;
    return true;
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
