#include "engine/ReportXmlWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/ByteCount.h"
#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"

namespace fscope {

namespace {

constexpr size_t kPieceBytes = 1u << 20;
// The step a writer's buffer grows by.
constexpr size_t kGrowBytes = 64u << 10;
// The most bytes one byte of text may take escaped ("&#127;", "&quot;").
constexpr size_t kEscapedBytesPerByte = 6;
// Room for a line's fixed text: tags, attribute names, numbers, times and hard-link ids.
constexpr size_t kLineFixedBytes = 512;

// Bytes written as references: markup characters and control characters.
constexpr std::array<bool, 256> kNeedsReference = [] {
    std::array<bool, 256> needs{};
    for (unsigned c = 0; c < 256; ++c)
        needs[c] = c < 0x20 || c == 0x7F || c == '&' || c == '"' || c == '<' || c == '>';
    return needs;
}();

// The writers below put their text at `p`, which has room for it, and return its end.
template <size_t N>
char* Put(char* p, const char (&literal)[N]) {
    std::memcpy(p, literal, N - 1);
    return p + N - 1;
}

char* Put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char* PutReference(char* p, unsigned char c) {
    switch (c) {
        case '&':
            return Put(p, "&amp;");
        case '"':
            return Put(p, "&quot;");
        case '<':
            return Put(p, "&lt;");
        case '>':
            return Put(p, "&gt;");
        default:
            p = Put(p, "&#");
            p = std::to_chars(p, p + 3, static_cast<unsigned>(c)).ptr;
            *p++ = ';';
            return p;
    }
}

// Room: kEscapedBytesPerByte per byte of `text`.
char* PutAttribute(char* p, std::string_view text) {
    const char* s = text.data();
    const char* const end = s + text.size();
    while (s != end) {
        const char* plain = s;
        while (s != end && !kNeedsReference[static_cast<unsigned char>(*s)]) ++s;
        p = Put(p, std::string_view(plain, static_cast<size_t>(s - plain)));
        if (s != end) p = PutReference(p, static_cast<unsigned char>(*s++));
    }
    return p;
}

// Room: 32 bytes. A whole number within (-2^63, 2^64) as exact digits, else the shortest
// text that reads back to the same double.
char* PutSize(char* p, double value) {
    if (value >= 0 && value < 0x1p64) {
        const auto whole = static_cast<uint64_t>(value);
        if (static_cast<double>(whole) == value) return std::to_chars(p, p + 32, whole).ptr;
    } else if (value < 0 && value > -0x1p63) {
        const auto whole = static_cast<int64_t>(value);
        if (static_cast<double>(whole) == value) return std::to_chars(p, p + 32, whole).ptr;
    }
    return std::to_chars(p, p + 32, value).ptr;
}

void AppendAttribute(std::string& out, std::string_view text) {
    const size_t at = out.size();
    out.resize(at + kEscapedBytesPerByte * text.size());
    out.resize(static_cast<size_t>(PutAttribute(out.data() + at, text) - out.data()));
}

void AppendContent(std::string& out, std::string_view text) {
    // Content is trimmed and its blank runs collapsed when read: a space survives literally
    // only between two other non-blank bytes.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            const bool kept = i > 0 && i + 1 < text.size() && text[i - 1] != ' ';
            if (kept)
                out.push_back(' ');
            else
                out += "&#32;";
        } else if (kNeedsReference[c]) {
            AppendAttribute(out, text.substr(i, 1));
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
}

void AppendSize(std::string& out, double value) {
    char buf[32];
    out.append(buf, PutSize(buf, value));
}

// Date-time texts of recent seconds: neighbouring files mostly share their times. A slot is
// keyed by the whole second the text shows (truncated, not rounded: 12.7 s and 13.2 s are two
// texts).
class TTimeTexts {
public:
    std::string_view Text(TDateTime value) {
        // Files written together often carry the very same time (the clock the file system
        // reads advances in steps of milliseconds), and one file's three times often agree.
        if (value == last_.value) return {last_.text, last_.size};
        const std::string_view text = Lookup(value);
        if (text.size() <= sizeof last_.text) {
            last_.value = value;
            last_.size = static_cast<uint8_t>(text.size());
            std::memcpy(last_.text, text.data(), text.size());
        }
        return text;
    }
    // Puts the text of `value` at `p`, which has room for 48 bytes; returns its end.
    char* Put(char* p, TDateTime value) {
        if (value != last_.value) Text(value);
        if (value == last_.value) {
            // A copy of the whole fixed-size slot costs less than one of the text's length.
            std::memcpy(p, last_.text, sizeof last_.text);
            return p + last_.size;
        }
        return fscope::Put(p, spare_);  // a text too long for a slot
    }

private:
    std::string_view Lookup(TDateTime value) {
        const std::optional<long long> seconds = WholeSecondsOf(value);
        if (!seconds) {  // not a real time: no slot for it
            spare_ = DateTimeToText(value);
            return spare_;
        }
        Slot& slot = slots_[static_cast<uint64_t>(*seconds) % kSlots];
        if (!slot.valid || slot.seconds != *seconds) {
            std::string text = DateTimeToText(value);
            if (text.size() > sizeof slot.text) {  // a year far beyond any file's
                spare_ = std::move(text);
                return spare_;
            }
            slot.size = static_cast<uint8_t>(text.size());
            std::memcpy(slot.text, text.data(), slot.size);
            slot.seconds = *seconds;
            slot.valid = true;
        }
        return {slot.text, slot.size};
    }

    static constexpr size_t kSlots = 1024;
    struct Slot {
        long long seconds = 0;
        bool valid = false;
        uint8_t size = 0;
        char text[24];  // "yyyy-mm-dd hh:nn:ss" with room for a longer year
    };
    struct Last {
        TDateTime value = std::numeric_limits<double>::quiet_NaN();  // equal to no value
        uint8_t size = 0;
        char text[24];
    };
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
    std::string spare_;
    Last last_;
};

// Escaped texts of interned strings (type names, owners), by id: every file of a type or an
// owner shares one.
class TInternedTexts {
public:
    template <typename Make>
    std::string_view Text(uint32_t id, Make&& make) {
        if (id >= texts_.size()) texts_.resize(static_cast<size_t>(id) + 1);
        TText& t = texts_[id];
        if (!t.known) {
            t.text = make();
            t.known = true;
        }
        return t.text;
    }

private:
    struct TText {
        bool known = false;
        std::string text;
    };
    std::vector<TText> texts_;
};

// Writes into one buffer that is grown ahead of each line, so a line is put down with plain
// copies and no size checks.
class TDocumentWriter {
public:
    TDocumentWriter(const TFolioscope& report, const TXmlSink& sink)
        : report_(report),
          sink_(sink),
          links_(report.Links().empty() ? nullptr : &report.Links()),
          marks_(report.Marks().empty() ? nullptr : &report.Marks()) {
        buffer_.reserve(kPieceBytes + kGrowBytes);
    }

    void Write() {
        WritePrologue();
        WriteRange(report_.FItems, 0, report_.FItems.size(), true);
        WriteEpilogue();
        Flush();
    }

    void WritePrologue() {
        std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root>\r\n<Drive";
        char own[kOwnAllocRoom];
        head.append(own, PutOwnAlloc(own, report_.FItems));
        head += '>';
        AppendContent(head, report_.FRootPath);
        head += "</Drive>\r\n";
        head += report_.CustScan ? "<CustScan>1</CustScan>\r\n" : "<CustScan>0</CustScan>\r\n";
        AppendFilters(head);
        Done(Put(Room(head.size()), head));
    }
    void WriteEpilogue() { Done(Put(Room(16), "</Root>\r\n")); }
    void WriteFolderOpen(const TFoldInfo* folder) {
        char tagEnd[kOwnAllocRoom + kMarkRoom + 2] = "\"";
        char* end = PutMark(PutOwnAlloc(tagEnd + 1, *folder->FItems), folder);
        *end++ = '>';
        char* p = WriteHead(folder, std::string_view(tagEnd, static_cast<size_t>(end - tagEnd)));
        Done(Put(p, "\r\n"));
    }
    // A folder's own blocks, where it has any, as an attribute that readers which do not know
    // it skip (they take 0, as before the attribute). Room: kOwnAllocRoom.
    static constexpr size_t kOwnAllocRoom = 48;
    char* PutOwnAlloc(char* p, const TFoldList& list) const {
        const double own = list.OwnAlloc();
        if (own == 0) return p;
        if (!IsFileByteCount(own))
            throw EFileWriteError("Cannot save the disk report: a folder's own size on disk (" +
                                  SizeText(own) + ") is more than any disk report can hold");
        p = Put(p, " Alloc=\"");
        p = PutSize(p, own);
        return Put(p, "\"");
    }
    // The entry's mark (engine/EntryMarks.h), where it has one, as an attribute that readers
    // which do not know it skip. Room: kMarkRoom.
    static constexpr size_t kMarkRoom = 32;
    char* PutMark(char* p, const TFoldInfo* node) const {
        const TEntryMark* mark = marks_ ? marks_->Of(node) : nullptr;
        if (!mark) return p;
        p = Put(p, " Mark=\"");
        p = Put(p, EntryMarkName(*mark));
        return Put(p, "\"");
    }
    void WriteFolderClose() { Done(Put(Room(16), "</Folder>\r\n")); }
    void Flush() {
        sink_(std::string_view(buffer_.data(), used_));
        used_ = 0;
    }
    // The text written so far, taken out (for a writer of one part of the document).
    // `spare`, a buffer already grown, takes its place: no allocating and growing per part.
    std::string Take(std::string&& spare) {
        buffer_.resize(used_);
        std::string text = std::move(buffer_);
        buffer_ = std::move(spare);
        used_ = 0;
        return text;
    }

    // Children [begin, end) of `list` with their whole subtrees; `topLevel`: the list is the
    // report's own.
    void WriteRange(const TFoldList& list, size_t begin, size_t end, bool topLevel) {
        // An explicit stack of (list, next index): any depth without recursion.
        struct Frame {
            const TFoldList* list;
            size_t next;
            size_t end;
        };
        std::vector<Frame> stack{{&list, begin, end}};
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.end) {
                stack.pop_back();
                if (!stack.empty()) WriteFolderClose();
                continue;
            }
            const TFoldInfo* node = (*f.list)[f.next++];
            if (node->IsFolder()) {
                WriteFolderOpen(node);
                stack.push_back({node->FItems, 0, node->FItems->size()});
            } else {
                WriteFile(node, topLevel && stack.size() == 1);
            }
            if (flushes_ && used_ >= kPieceBytes) Flush();
        }
    }
    // Keeps everything in memory instead of handing pieces to the sink.
    void KeepAll() { flushes_ = false; }

private:
    // Room for `bytes` more bytes at the end of the text; Done marks where they ended.
    char* Room(size_t bytes) {
        if (buffer_.size() - used_ < bytes) {
            // Grown in steps, so only the bytes about to be written are ever zero-filled
            // (a buffer taken over from a part already handed on may be far larger).
            const size_t wanted = used_ + std::max(bytes, kGrowBytes);
            if (wanted > buffer_.capacity())
                buffer_.reserve(std::max(buffer_.capacity() * 2, wanted));
            buffer_.resize(wanted);
        }
        return buffer_.data() + used_;
    }
    void Done(char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }

    void AppendFilters(std::string& out) {
        const TFolioscope& r = report_;
        if (!r.CustScan) {
            out += "<Filters />\r\n";
            return;
        }
        auto flag = [&out](const char* name, bool value, bool first = false) {
            if (!first) out += ' ';
            out += name;
            out += value ? "=\"1\"" : "=\"0\"";
        };
        auto text = [&out](const char* name, std::string_view value) {
            out += ' ';
            out += name;
            out += "=\"";
            AppendAttribute(out, value);
            out += '"';
        };
        out += "<Filters ";
        flag("FAllFiles", r.FAllFiles, true);
        out += " FileSize=\"";
        AppendSize(out, r.FileSize);
        out += '"';
        text("FileUnit", r.FileUnit);
        text("FileGLE", r.FileGLE);
        flag("DAllFiles", r.DAllFiles);
        text("DateType", r.DateType);
        text("FromDate", times_.Text(r.FromDate));
        text("ToDate", times_.Text(r.ToDate));
        flag("AAllFiles", r.AAllFiles);
        flag("AArchive", r.AArchive);
        flag("AReadOnly", r.AReadOnly);
        flag("ASystem", r.ASystem);
        flag("AHidden", r.AHidden);
        text("Criteria", r.Criteria);
        out += "/>\r\n";
    }

    std::string_view TypeText(const TFoldInfo* node) {
        return types_.Text(node->FTypeId, [node] { return EscapeAttribute(node->FTypeName()); });
    }
    std::string_view OwnerText(const TFoldInfo* file) {
        return owners_.Text(file->FOwnerId, [file] {
            return "<Owner Name=\"" + EscapeAttribute(file->FOwner()) + "\" Domain=\"" +
                   EscapeAttribute(file->FDomain()) + "\"/>";
        });
    }

    // Name, type, attributes and the three times: common to folder headers and file lines.
    // Leaves room for `extra` more bytes after them; returns where they end.
    char* WriteHead(const TFoldInfo* node, std::string_view tagEnd, size_t extra = 0) {
        const std::string_view name = node->FName.view();
        const std::string_view type = TypeText(node);
        char* p = Room(kLineFixedBytes + kEscapedBytesPerByte * name.size() + type.size() + extra);
        p = node->IsFolder() ? Put(p, "<Folder Name=\"") : Put(p, "<File Name=\"");
        p = PutAttribute(p, name);
        p = Put(p, "\" Type=\"");
        p = Put(p, type);
        p = Put(p, tagEnd);
        p = Put(p, "<Attr>");
        p = std::to_chars(p, p + 12, static_cast<int32_t>(node->FAttr)).ptr;
        p = Put(p, "</Attr><LAD Low=\"");
        p = times_.Put(p, node->FAccessed);
        p = Put(p, "\"/><LMD Low=\"");
        p = times_.Put(p, node->FModified);
        p = Put(p, "\"/><CreaD Low=\"");
        p = times_.Put(p, node->FCreated);
        return Put(p, "\"/>");
    }

    void WriteFile(const TFoldInfo* file, bool topLevel) {
        const double size = file->FSize;
        const double alloc = file->AllocSize();
        if (!IsFileByteCount(size) || !IsFileByteCount(alloc)) RefuseSizes(file, size, alloc);
        const std::string_view owner = OwnerText(file);
        char tagEnd[kMarkRoom + 3] = "\"";
        char* end = PutMark(tagEnd + 1, file);
        end = topLevel ? Put(end, ">") : Put(end, "/>");
        char* p = WriteHead(file, std::string_view(tagEnd, static_cast<size_t>(end - tagEnd)),
                            owner.size());
        p = Put(p, "<Size File=\"");
        p = PutSize(p, size);
        p = Put(p, "\" Alloc=\"");
        p = PutSize(p, alloc);
        p = Put(p, "\"/>");
        p = Put(p, owner);
        if (const TFileId* id = links_ ? links_->IdOf(file) : nullptr) {
            // A name of a file with several names: readers that do not know the element skip it.
            p = Put(p, "<HardLink Device=\"");
            p = std::to_chars(p, p + 20, id->device).ptr;
            p = Put(p, "\" Inode=\"");
            p = std::to_chars(p, p + 20, id->inode).ptr;
            p = Put(p, "\"/>");
        }
        Done(Put(p, "\r\n"));
    }

    // A document its own reader would refuse is never written: the save fails instead.
    [[noreturn]] void RefuseSizes(const TFoldInfo* file, double size, double alloc) const {
        throw EFileWriteError("Cannot save the disk report: \"" + report_.FullPathOf(file) +
                              "\" has a size (" + SizeText(size) + ", on disk " + SizeText(alloc) +
                              ") that no disk report can hold");
    }

    const TFolioscope& report_;
    const TXmlSink& sink_;
    const THardLinks* links_;   // null when no file has several names
    const TEntryMarks* marks_;  // null when no entry is marked
    std::string buffer_;        // the text is its first used_ bytes
    size_t used_ = 0;
    TTimeTexts times_;
    TInternedTexts types_;
    TInternedTexts owners_;
    bool flushes_ = true;
};

// The number of entries of every folder's subtree (the folder itself included), counted in
// one pass after its children, without recursion.
std::unordered_map<const TFoldInfo*, size_t> SubtreeEntries(const TFoldList& top) {
    std::unordered_map<const TFoldInfo*, size_t> entries;
    struct TFrame {
        const TFoldInfo* folder;  // null for the top list
        const TFoldList* list;
        size_t next = 0, count = 1;
    };
    std::vector<TFrame> stack{{nullptr, &top}};
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (frame.next == frame.list->size()) {
            const TFrame done = frame;
            stack.pop_back();
            if (done.folder) {
                entries[done.folder] = done.count;
                if (!stack.empty()) stack.back().count += done.count;
            }
            continue;
        }
        const TFoldInfo* node = (*frame.list)[frame.next++];
        if (node->IsFolder())
            stack.push_back({node, node->FItems});
        else
            ++frame.count;
    }
    return entries;
}

// The document cut into parts written independently, in order: the prologue, runs of
// siblings with their subtrees of at most about `unitEntries` entries, the opening and
// closing lines of the folders that are larger, and the epilogue.
struct TPart {
    enum Kind { Prologue, Epilogue, Open, Close, Range } kind;
    const TFoldList* list = nullptr;
    size_t begin = 0, end = 0;
    bool topLevel = false;
    const TFoldInfo* folder = nullptr;
};

// Iterative, with a stack of the lists being cut, so any depth of folders is safe.
void CutIntoParts(const TFoldList& top, size_t unitEntries, std::vector<TPart>& parts) {
    struct TFrame {
        const TFoldList* list;
        bool topLevel;
        size_t next = 0, runStart = 0, runEntries = 0;
    };
    auto closeRun = [&parts](TFrame& frame, size_t at) {
        if (at > frame.runStart)
            parts.push_back({TPart::Range, frame.list, frame.runStart, at, frame.topLevel});
        frame.runStart = at;
        frame.runEntries = 0;
    };
    const std::unordered_map<const TFoldInfo*, size_t> subtree = SubtreeEntries(top);
    std::vector<TFrame> stack{{&top, true}};
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (frame.next == frame.list->size()) {
            closeRun(frame, frame.next);
            stack.pop_back();
            if (!stack.empty()) parts.push_back({TPart::Close});
            continue;
        }
        const size_t i = frame.next++;
        const TFoldInfo* node = (*frame.list)[i];
        const size_t entries = node->IsFolder() ? subtree.at(node) : 1;
        if (entries > unitEntries) {
            // A large folder: its lines open and close around the parts of its own list.
            closeRun(frame, i);
            frame.runStart = i + 1;
            parts.push_back({TPart::Open, nullptr, 0, 0, false, node});
            stack.push_back({node->FItems, false});
            continue;
        }
        if (frame.runEntries + entries > unitEntries) closeRun(frame, i);
        frame.runEntries += entries;
    }
}

void SaveInParts(const TFolioscope& report, const TXmlSink& sink, unsigned threads,
                 size_t unitEntries) {
    std::vector<TPart> parts{{TPart::Prologue}};
    CutIntoParts(report.FItems, unitEntries, parts);
    parts.push_back({TPart::Epilogue});

    const TXmlSink none = [](std::string_view) {};
    auto writePart = [&](TDocumentWriter& w, const TPart& p) {
        switch (p.kind) {
            case TPart::Prologue:
                w.WritePrologue();
                break;
            case TPart::Epilogue:
                w.WriteEpilogue();
                break;
            case TPart::Open:
                w.WriteFolderOpen(p.folder);
                break;
            case TPart::Close:
                w.WriteFolderClose();
                break;
            case TPart::Range:
                w.WriteRange(*p.list, p.begin, p.end, p.topLevel);
                break;
        }
    };
    // Thread t writes parts t, t + threads, ... each with one writer (and its time texts)
    // throughout; the calling thread hands the parts to the sink in order. At most `window`
    // parts wait written, so memory stays bounded whatever the tree.
    const size_t window = 4 * static_cast<size_t>(threads);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> slots(window);
    std::vector<bool> filled(window, false);
    std::vector<std::string> spares;  // buffers of parts handed on, for the next parts
    size_t handed = 0;                // parts given to the sink
    bool stop = false;
    std::exception_ptr error;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            try {
                TDocumentWriter w(report, none);
                w.KeepAll();
                for (size_t i = t; i < parts.size(); i += threads) {
                    {
                        std::unique_lock lock(mutex);
                        changed.wait(lock, [&] { return stop || i < handed + window; });
                        if (stop) return;
                    }
                    writePart(w, parts[i]);
                    std::string spare;
                    {
                        std::lock_guard lock(mutex);
                        if (!spares.empty()) {
                            spare = std::move(spares.back());
                            spares.pop_back();
                        }
                    }
                    std::string text = w.Take(std::move(spare));
                    std::lock_guard lock(mutex);
                    slots[i % window] = std::move(text);
                    filled[i % window] = true;
                    changed.notify_all();
                }
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error) error = std::current_exception();
                stop = true;
                changed.notify_all();
            }
        });
    auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
            changed.notify_all();
        }
        for (auto& w : workers) w.join();
    };
    try {
        std::string text;
        for (size_t i = 0; i < parts.size(); ++i) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return error || filled[i % window]; });
                if (error) break;
                text = std::move(slots[i % window]);
                filled[i % window] = false;
            }
            if (!text.empty()) sink(text);
            std::lock_guard lock(mutex);
            handed = i + 1;
            spares.push_back(std::move(text));
            changed.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (error) std::rethrow_exception(error);
}

}  // namespace

std::string EscapeAttribute(std::string_view text) {
    std::string out;
    AppendAttribute(out, text);
    return out;
}

std::string EscapeContent(std::string_view text) {
    std::string out;
    AppendContent(out, text);
    return out;
}

std::string SizeText(double value) {
    std::string out;
    AppendSize(out, value);
    return out;
}

void SaveToXml(const TFolioscope& report, const TXmlSink& sink, unsigned threads,
               size_t unitEntries) {
    // One thread writes the document faster than cutting it into parts takes: the parts
    // need a pass over every node first, which costs about what writing the text does.
    if (threads == 0) threads = 1;
    if (threads == 1)
        TDocumentWriter(report, sink).Write();
    else
        SaveInParts(report, sink, threads, unitEntries);
}

void SaveToXml(const TFolioscope& report, const std::string& fileName) {
    TAtomicFile file(fileName);
    SaveToXml(report, [&](std::string_view bytes) { file.Write(bytes); });
    file.Commit();
}

}  // namespace fscope
