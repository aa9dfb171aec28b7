/*
 * Picks a loader for a report file by looking at its first decompressed bytes, then runs that
 * loader. SniffReportFile reads up to 64 bytes through TCompressedInput: an uncompressed ZIP
 * signature means a disk report archive, and a first non-blank '[' means an ncdu export.
 * LoadReportFile dispatches on that result and, on any exception or an unknown format, frees the
 * tree and clears FRootPath before throwing.
 */
#include "ncdu/ReportFile.h"

#include "engine/ReportArchive.h"
#include "engine/ReportXmlReader.h"
#include "ncdu/CompressedInput.h"
#include "ncdu/NcduReader.h"

namespace fscope {

namespace {
constexpr size_t kSniffBytes = 64;
}  // namespace

TReportFileFormat SniffReportFile(const std::string& path) {
    TCompressedInput input(path);
    std::string head(kSniffBytes, '\0');
    size_t got = 0;
    // Read may return fewer bytes than asked for, so it is repeated until the head is full or the
    // input ends. A file shorter than 64 bytes yields a shorter head.
    while (got < head.size()) {
        const size_t n = input.Read(head.data() + got, head.size() - got);
        if (n == 0) break;
        got += n;
    }
    head.resize(got);
    // ZIP: a local file header, or the end record of an archive without members.
    if (input.Compression() == TCompression::None &&
        (head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06")))
        return TReportFileFormat::DiskReportArchive;
    const size_t first = head.find_first_not_of(" \t\r\n");
    // Only whitespace inside the sniffed head is skipped: 64 blanks followed by '[' give Unknown.
    if (first != std::string::npos && head[first] == '[') return TReportFileFormat::NcduExport;
    return TReportFileFormat::Unknown;
}

bool LoadReportFile(TFolioscope& report, const std::string& path, TMemoryBudget* budget) {
    try {
        switch (SniffReportFile(path)) {
            case TReportFileFormat::DiskReportArchive:
                return LoadReportArchive(report, path, budget);
            case TReportFileFormat::NcduExport:
                return LoadNcduFile(report, path);
            case TReportFileFormat::Unknown:
                break;
        }
    } catch (...) {
        report.FreeTree();
        report.FRootPath.clear();
        throw;
    }
    report.FreeTree();
    report.FRootPath.clear();
    throw EReportFormatError("\"" + path +
                             "\" is neither a disk report archive (.mxf) nor an ncdu export "
                             "(JSON, plain or gzip or zstd compressed)");
}

}  // namespace fscope
