/*
 * Builds what the ncdu tests compare: totals and a line-per-entry text of a report, and gzip and
 * zstd copies of a byte string. ReportTotals and EntriesText both walk the report with
 * ForEachInScanOrder, so two reports holding the same entries in the same order give equal
 * results. Gzipped and Zstded each compress the whole input in one call, into a buffer sized by
 * the library's own bound, and throw std::runtime_error when the library reports failure.
 */
#include "NcduTestSupport.h"

#include <zlib.h>
#include <zstd.h>

#include <stdexcept>

#include "engine/ScanOrder.h"

namespace fscope::test {

TTotals ReportTotals(const TFolioscope& report) {
    TTotals totals;
    totals.alloc = report.FItems.OwnAlloc();  // folders' own blocks count, as du counts them
    // A folder adds only its own blocks, from its child list when it has one, and returns before
    // the file sums, so a folder's FSize never enters the size total.
    ForEachInScanOrder(report.FItems, [&](const TFoldInfo* node) {
        if (node->IsFolder()) {
            if (node->FItems) totals.alloc += node->FItems->OwnAlloc();
            return;
        }
        // CountedSize and CountedAlloc rather than FSize, so an entry the report counts as adding
        // nothing leaves both totals unchanged.
        totals.size += node->CountedSize();
        totals.alloc += node->CountedAlloc();
    });
    return totals;
}

std::string EntriesText(const TFolioscope& report) {
    std::string text;
    ForEachInScanOrder(report.FItems, [&](const TFoldInfo* node) {
        // The casts to uint64_t drop any fraction of the double sizes; the link and mark suffixes
        // appear only for entries the report tracks.
        text += report.FullPathOf(node) + (node->IsFolder() ? " D " : " F ") +
                std::to_string(static_cast<uint64_t>(node->FSize)) + " " +
                std::to_string(static_cast<uint64_t>(node->AllocSize()));
        if (const TFileId* id = report.Links().IdOf(node))
            text += " link " + std::to_string(id->device) + ":" + std::to_string(id->inode);
        if (const TEntryMark* mark = report.Marks().Of(node))
            text += " mark " + std::to_string(static_cast<int>(*mark));
        text += '\n';
    });
    return text;
}

std::string Gzipped(std::string_view bytes) {
    z_stream z{};
    // 16 + MAX_WBITS asks zlib for a gzip wrapper rather than a bare zlib stream; level 6 and
    // memory level 8.
    if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives room for the whole output, so one deflate call with Z_FINISH should end
    // at Z_STREAM_END; total_out is read and the stream freed before any other result throws.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

std::string Zstded(std::string_view bytes) {
    // ZSTD_compressBound sizes the buffer for the worst case; ZSTD_compress returns either the
    // compressed length or an error code that ZSTD_isError tells apart.
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const size_t n = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
    if (ZSTD_isError(n)) throw std::runtime_error("ZSTD_compress");
    out.resize(n);
    return out;
}

}  // namespace fscope::test
