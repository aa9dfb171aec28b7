/*
 * Turns a report's tree into ncdu's JSON export text and hands it out in pieces of about a
 * megabyte, optionally gzip compressing them into an atomically replaced file. TNcduText first
 * counts the names of each shared file, then walks the tree depth first, appending to one string
 * buffer that is passed to the sink and cleared whenever it reaches kPieceBytes. SaveNcduFile
 * chains that sink either straight into a TAtomicFile or through TGzipFile, and commits the file
 * only after the last piece has been written.
 */
#include "ncdu/NcduWriter.h"

#include <isa-l/igzip_lib.h>

#include <charconv>
#include <ctime>
#include <map>
#include <vector>

#include "engine/ScanOrder.h"
#include "platform/AtomicFile.h"

namespace fscope {

namespace {

constexpr size_t kPieceBytes = 1 << 20;

// Builds the export's text piece by piece.
class TNcduText {
public:
    TNcduText(const TFolioscope& report, const std::function<void(std::string_view)>& sink)
        : report_(report), sink_(sink) {
        // The slack above kPieceBytes covers the entry that crosses the flush threshold, so the
        // buffer rarely grows.
        out_.reserve(kPieceBytes + 8192);
        // Link counts must be known before the first shared file is written, so they are gathered
        // before Write starts.
        CountNames();
    }

    void Write() {
        out_ +=
            "[1,2,{\"progname\":\"folioscope\",\"progver\":\"" FSCOPE_VERSION "\",\"timestamp\":";
        // A clock reading before 1970 is written as 0, since Number takes only unsigned values.
        Number(static_cast<uint64_t>(std::max<time_t>(std::time(nullptr), 0)));
        out_ += "},\n[{\"name\":";
        std::string_view root = report_.FRootPath;
        // A trailing slash is dropped except from the root itself: "/home/" becomes "/home", and
        // "/" stays "/".
        if (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
        String(root);
        // The report's top-level list is the root folder's listing, so its own blocks become the
        // root info's dsize.
        OwnBlocks(report_.FItems);
        out_ += '}';
        // Depth first on an explicit stack: trees of any depth keep the call stack flat.
        std::vector<std::pair<const TFoldList*, size_t>> stack{{&report_.FItems, 0}};
        while (!stack.empty()) {
            auto& [list, next] = stack.back();
            if (next == list->size()) {
                out_ += ']';
                stack.pop_back();
                continue;
            }
            // next is advanced before any push, so when this frame becomes the top again it
            // resumes after this node.
            const TFoldInfo* node = (*list)[next++];
            out_ += ",\n";
            if (node->IsFolder()) {
                out_ += '[';
                Info(*node);
                const TFoldList* children = node->FItems;  // read out: the node is packed
                stack.push_back({children, 0});            // the reference is stale now
            } else {
                Info(*node);
            }
            // Flushing only between entries keeps every piece ending on an entry boundary, and it
            // pumps messages about once per megabyte.
            if (out_.size() >= kPieceBytes) Flush();
        }
        out_ += "]\n";
        Flush();
    }

private:
    // A folder's own blocks (its listing) as its dsize, when the report knows them.
    void OwnBlocks(const TFoldList& list) { Member("dsize", list.OwnAlloc()); }

    void Info(const TFoldInfo& node) {
        out_ += "{\"name\":";
        String(node.FName.view());
        if (node.IsFolder()) {
            // A folder whose FItems is null gets no dsize at all.
            if (node.FItems) OwnBlocks(*node.FItems);
        } else {
            Member("asize", node.FSize);
            Member("dsize", node.AllocSize());
            // Reparse points and system files are both marked as non-regular.
            if (node.FAttr & (kAttrReparsePoint | kAttrSystem)) out_ += ",\"notreg\":true";
            if (const TFileId* id = report_.Links().IdOf(&node)) {
                out_ += ",\"dev\":";
                Number(id->device);
                out_ += ",\"ino\":";
                Number(id->inode);
                out_ += ",\"hlnkc\":true,\"nlink\":";
                // CountNames found this same id during its walk, so the map already holds its
                // count of at least 1.
                Number(names_[{id->device, id->inode}]);
            }
        }
        const TDateTime modified = node.FModified;
        if (modified != kInvalidDateTime) {
            const int64_t seconds = DateTimeToUnixSeconds(modified);
            // Times before 1970 are left out, since they have no unsigned mtime.
            if (seconds >= 0) {
                out_ += ",\"mtime\":";
                Number(static_cast<uint64_t>(seconds));
            }
        }
        if (const TEntryMark* mark = report_.Marks().Of(&node)) {
            switch (*mark) {
                case TEntryMark::Unreadable:
                    out_ += ",\"read_error\":true";
                    break;
                case TEntryMark::OtherFileSystem:
                    out_ += ",\"excluded\":\"otherfs\"";
                    break;
                case TEntryMark::KernelFileSystem:
                    out_ += ",\"excluded\":\"kernfs\"";
                    break;
                case TEntryMark::ExcludedPattern:
                // Both pattern exclusions and other exclusions are written with the reason
                // "pattern".
                case TEntryMark::ExcludedOther:
                    out_ += ",\"excluded\":\"pattern\"";
                    break;
            }
        }
        out_ += '}';
    }

    // A byte count, left out when 0 (ncdu's default).
    void Member(const char* name, double bytes) {
        // Zero and negative counts are left out, matching ncdu's default of 0.
        if (bytes <= 0) return;
        out_ += ",\"";
        out_ += name;
        out_ += "\":";
        Number(static_cast<uint64_t>(bytes));  // a whole number up to kMaxByteCount
    }

    void Number(uint64_t value) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, value);
        out_.append(digits, r.ptr);
    }

    void String(std::string_view bytes) {
        static const char kHex[] = "0123456789abcdef";
        out_ += '"';
        size_t plain = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            out_.append(bytes.substr(plain, i - plain));
            plain = i + 1;
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                default:
                    out_ += "\\u00";
                    out_ += kHex[c >> 4];
                    out_ += kHex[c & 15];
            }
        }
        out_.append(bytes.substr(plain));
        out_ += '"';
    }

    void Flush() {
        if (!out_.empty()) sink_(out_);
        out_.clear();
        // Runs once per flushed piece, keeping the window responsive during a long export.
        if (report_.FMessagePump) report_.FMessagePump();
    }

    // The names each shared file has in the report: its link count as far as the report
    // knows (a reader taking 0 or 1 would not count the file once).
    void CountNames() {
        if (report_.Links().empty()) return;
        ForEachInScanOrder(report_.FItems, [&](const TFoldInfo* node) {
            // A file reachable under several names is counted once per name, giving the nlink
            // written for each of them.
            if (const TFileId* id = report_.Links().IdOf(node)) ++names_[{id->device, id->inode}];
        });
    }

    const TFolioscope& report_;
    const std::function<void(std::string_view)>& sink_;
    std::string out_;
    std::map<std::pair<uint64_t, uint64_t>, uint64_t> names_;  // (device, inode): names
};

// gzip through ISA-L's deflate (level 1: the text is repetitive, higher levels gain little).
class TGzipFile {
public:
    // level_ is the working buffer ISA-L needs for level 1, sized by its own default for that
    // level.
    explicit TGzipFile(TAtomicFile& file) : file_(file), level_(ISAL_DEF_LVL1_DEFAULT) {
        isal_deflate_init(&z_);
        z_.level = 1;
        z_.level_buf = level_.data();
        z_.level_buf_size = static_cast<uint32_t>(level_.size());
        z_.gzip_flag = IGZIP_GZIP;
        z_.flush = NO_FLUSH;
        out_.resize(kPieceBytes);
    }

    void Write(std::string_view bytes, bool last) {
        z_.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        z_.avail_in = static_cast<uint32_t>(bytes.size());
        z_.end_of_stream = last ? 1 : 0;
        // The output buffer is refilled and written until all input has been consumed, and on the
        // last call until the stream reaches ZSTATE_END, so the gzip trailer is emitted too.
        do {
            z_.next_out = reinterpret_cast<uint8_t*>(out_.data());
            z_.avail_out = static_cast<uint32_t>(out_.size());
            if (isal_deflate(&z_) != COMP_OK)
                throw EFileWriteError("Cannot compress \"" + file_.TempPath() + "\"");
            file_.Write(out_.data(), out_.size() - z_.avail_out);
        } while (z_.avail_in > 0 || (last && z_.internal_state.state != ZSTATE_END));
    }

private:
    TAtomicFile& file_;
    std::vector<uint8_t> level_;
    std::vector<char> out_;
    isal_zstream z_{};
};

// A path of just ".gz" does not count as a compressed name.
bool EndsWithGz(std::string_view path) { return path.size() > 3 && path.ends_with(".gz"); }

}  // namespace

void WriteNcduExport(const TFolioscope& report, const std::function<void(std::string_view)>& sink) {
    TNcduText(report, sink).Write();
}

void SaveNcduFile(const TFolioscope& report, const std::string& path) {
    TAtomicFile file(path);
    if (EndsWithGz(path)) {
        TGzipFile gzip(file);
        WriteNcduExport(report, [&](std::string_view piece) { gzip.Write(piece, false); });
        // Ends the deflate stream before Commit. If anything throws earlier, the TAtomicFile
        // destructor removes the temporary file and the destination stays as it was.
        gzip.Write({}, true);
    } else {
        WriteNcduExport(report, [&](std::string_view piece) { file.Write(piece); });
    }
    file.Commit();
}

}  // namespace fscope
