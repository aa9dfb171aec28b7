#include "engine/ReportXmlWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/DateTimeText.h"

namespace fscope {

namespace {

constexpr size_t kPieceBytes = 1u << 20;

bool NeedsReference(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '&' || c == '"' || c == '<' || c == '>';
}

void AppendReference(std::string& out, unsigned char c) {
    switch (c) {
        case '&':
            out += "&amp;";
            return;
        case '"':
            out += "&quot;";
            return;
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        default: {
            char buf[8];
            auto r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(c));
            out += "&#";
            out.append(buf, r.ptr);
            out += ';';
        }
    }
}

void AppendAttribute(std::string& out, std::string_view text) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsReference(c)) continue;
        out.append(text.substr(plain, i - plain));
        AppendReference(out, c);
        plain = i + 1;
    }
    out.append(text.substr(plain));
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
        } else if (NeedsReference(c)) {
            AppendReference(out, c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
}

void AppendSize(std::string& out, double value) {
    char buf[32];
    std::to_chars_result r;
    if (value == std::floor(value) && std::fabs(value) < 9223372036854775808.0)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value));
    else
        r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendInt(std::string& out, int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendUnsigned(std::string& out, uint64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// Date-time texts of recent seconds: neighbouring files mostly share their times. A slot is
// keyed by the whole second the text shows (truncated, not rounded: 12.7 s and 13.2 s are two
// texts).
class TTimeTexts {
public:
    const std::string& Text(TDateTime value) {
        const std::optional<long long> seconds = WholeSecondsOf(value);
        if (!seconds) {  // not a real time: no slot for it
            spare_ = DateTimeToText(value);
            return spare_;
        }
        Slot& slot = slots_[static_cast<uint64_t>(*seconds) % kSlots];
        if (!slot.valid || slot.seconds != *seconds) {
            slot.text = DateTimeToText(value);
            slot.seconds = *seconds;
            slot.valid = true;
        }
        return slot.text;
    }

private:
    static constexpr size_t kSlots = 1024;
    struct Slot {
        long long seconds = 0;
        bool valid = false;
        std::string text;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
    std::string spare_;
};

class TDocumentWriter {
public:
    TDocumentWriter(const TFolioscope& report, const TXmlSink& sink)
        : report_(report), sink_(sink) {
        out_.reserve(kPieceBytes + 4096);
    }

    void Write() {
        WritePrologue();
        WriteRange(report_.FItems, 0, report_.FItems.size(), true);
        WriteEpilogue();
        Flush();
    }

    void WritePrologue() {
        out_ += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root>\r\n<Drive>";
        AppendContent(out_, report_.FRootPath);
        out_ += "</Drive>\r\n";
        out_ += report_.CustScan ? "<CustScan>1</CustScan>\r\n" : "<CustScan>0</CustScan>\r\n";
        WriteFilters();
    }
    void WriteEpilogue() { out_ += "</Root>\r\n"; }
    void WriteFolderOpen(const TFoldInfo* folder) {
        WriteHead(folder, "\">");
        out_ += "\r\n";
    }
    void WriteFolderClose() { out_ += "</Folder>\r\n"; }
    void Flush() {
        sink_(out_);
        out_.clear();
    }
    // The text written so far, taken out (for a writer of one part of the document).
    // `spare`, a buffer already grown, takes its place: no allocating and growing per part.
    std::string Take(std::string&& spare) {
        std::string text = std::move(out_);
        out_ = std::move(spare);
        out_.clear();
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
            if (flushes_ && out_.size() >= kPieceBytes) Flush();
        }
    }
    // Keeps everything in memory instead of handing pieces to the sink.
    void KeepAll() { flushes_ = false; }

private:
    void Flag(const char* name, bool value, bool first = false) {
        if (!first) out_ += ' ';
        out_ += name;
        out_ += value ? "=\"1\"" : "=\"0\"";
    }
    void Text(const char* name, std::string_view value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        AppendAttribute(out_, value);
        out_ += '"';
    }
    void WriteFilters() {
        const TFolioscope& r = report_;
        if (!r.CustScan) {
            out_ += "<Filters />\r\n";
            return;
        }
        out_ += "<Filters ";
        Flag("FAllFiles", r.FAllFiles, true);
        out_ += " FileSize=\"";
        AppendSize(out_, r.FileSize);
        out_ += '"';
        Text("FileUnit", r.FileUnit);
        Text("FileGLE", r.FileGLE);
        Flag("DAllFiles", r.DAllFiles);
        Text("DateType", r.DateType);
        Text("FromDate", times_.Text(r.FromDate));
        Text("ToDate", times_.Text(r.ToDate));
        Flag("AAllFiles", r.AAllFiles);
        Flag("AArchive", r.AArchive);
        Flag("AReadOnly", r.AReadOnly);
        Flag("ASystem", r.ASystem);
        Flag("AHidden", r.AHidden);
        Text("Criteria", r.Criteria);
        out_ += "/>\r\n";
    }

    // Name, type, attributes and the three times: common to folder headers and file lines.
    void WriteHead(const TFoldInfo* node, const char* tagEnd) {
        out_ += node->IsFolder() ? "<Folder Name=\"" : "<File Name=\"";
        AppendAttribute(out_, node->FName.view());
        out_ += "\" Type=\"";
        AppendAttribute(out_, node->FTypeName());
        out_ += tagEnd;
        out_ += "<Attr>";
        AppendInt(out_, static_cast<int32_t>(node->FAttr));
        out_ += "</Attr><LAD Low=\"";
        out_ += times_.Text(node->FAccessed);
        out_ += "\"/><LMD Low=\"";
        out_ += times_.Text(node->FModified);
        out_ += "\"/><CreaD Low=\"";
        out_ += times_.Text(node->FCreated);
        out_ += "\"/>";
    }

    void WriteFile(const TFoldInfo* file, bool topLevel) {
        WriteHead(file, topLevel ? "\">" : "\"/>");
        out_ += "<Size File=\"";
        AppendSize(out_, file->FSize);
        out_ += "\" Alloc=\"";
        AppendSize(out_, file->FAllocSize);
        out_ += "\"/><Owner Name=\"";
        AppendAttribute(out_, file->FOwner());
        out_ += "\" Domain=\"";
        AppendAttribute(out_, file->FDomain());
        out_ += "\"/>";
        if (const TFileId* id = report_.Links().IdOf(file)) {
            // A name of a file with several names: readers that do not know the element skip it.
            out_ += "<HardLink Device=\"";
            AppendUnsigned(out_, id->device);
            out_ += "\" Inode=\"";
            AppendUnsigned(out_, id->inode);
            out_ += "\"/>";
        }
        out_ += "\r\n";
    }

    const TFolioscope& report_;
    const TXmlSink& sink_;
    std::string out_;
    TTimeTexts times_;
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
            case TPart::Prologue: w.WritePrologue(); break;
            case TPart::Epilogue: w.WriteEpilogue(); break;
            case TPart::Open: w.WriteFolderOpen(p.folder); break;
            case TPart::Close: w.WriteFolderClose(); break;
            case TPart::Range: w.WriteRange(*p.list, p.begin, p.end, p.topLevel); break;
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
    size_t handed = 0;  // parts given to the sink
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
    if (threads == 0) threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 4u));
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
