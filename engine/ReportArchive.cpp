/*
 * Saving streams SaveToXml output into one deflated ZIP member inside a TAtomicFile, which is
 * committed only after the ZIP is closed. Loading first picks a member. Its inflated bytes go both
 * to a TLinePreparer, as they are inflated, and to the XML tokenizer, and LoadFromXml then gets
 * both.
 */
#include "engine/ReportArchive.h"

#include "engine/ReportLines.h"
#include "engine/ReportXmlReader.h"
#include "engine/ReportXmlWriter.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/ZipArchive.h"

namespace fscope {

namespace {
constexpr std::string_view kArchiveExt = ".mxf";
constexpr std::string_view kMemberExt = ".xml";

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Deflate level 1: the document is very repetitive, so higher levels gain little and cost
// several times the time.
constexpr int kCompressionLevel = 1;
}  // namespace

std::string ArchiveMemberName(std::string_view archivePath) {
    std::string_view base = BaseName(archivePath);
    // "Disk.mxf" gives "Disk.xml" and "Disk.zip" gives "Disk.zip.xml". The comparison is
    // case-sensitive, so "Disk.MXF" gives "Disk.MXF.xml".
    if (EndsWith(base, kArchiveExt)) base.remove_suffix(kArchiveExt.size());
    return std::string(base) + std::string(kMemberExt);
}

void SaveReportArchive(const TFolioscope& report, const std::string& archivePath,
                       bool parallelDeflate) {
    TAtomicFile file(archivePath);
    {
        TZipWriter zip(file.Descriptor(), archivePath);
        zip.AddStreamed(
            ArchiveMemberName(archivePath),
            [&report](const TZipWriter::TSink& sink) { SaveToXml(report, sink); },
            kCompressionLevel, 0, parallelDeflate);
        zip.Close(report.FMessagePump);
    }
    file.Commit();
}

bool LoadReportArchive(TFolioscope& report, const std::string& archivePath, TMemoryBudget* budget) {
    try {
        TZipReader zip(archivePath);
        const std::vector<std::string> names = zip.MemberNames();
        const std::string wanted = ArchiveMemberName(archivePath);
        // index stays names.size() until a match is found. The first loop looks for the exact
        // member name; the second runs only if that failed and takes the first ".xml" member.
        size_t index = names.size();
        for (size_t i = 0; i < names.size() && index == names.size(); ++i)
            if (names[i] == wanted) index = i;
        for (size_t i = 0; i < names.size() && index == names.size(); ++i)
            if (EndsWith(names[i], kMemberExt)) index = i;
        if (index == names.size())
            throw EZipError("The archive \"" + archivePath + "\" holds no disk report (no " +
                            std::string(kMemberExt) + " member)");
        // The inflating thread also reads the item lines ahead, so this one mostly builds.
        TLinePreparer prepared;
        std::unique_ptr<TZipReader::TStream> member =
            zip.Open(index, [&prepared](std::string_view piece, uint64_t offset) {
                prepared.Prepare(piece, offset);
            });
        TXmlTokenizer tokenizer(
            [&member](char* buffer, size_t size) { return member->Read(buffer, size); });
        report.FFileName = archivePath;
        TLoadLimits limits;
        limits.budget = budget;
        limits.documentBytes = zip.MemberSize(index);
        return LoadFromXml(report, tokenizer, limits, &prepared);
    } catch (...) {
        // Any failure, including one thrown by LoadFromXml, leaves the report empty and without a
        // file name before the exception is rethrown.
        report.FreeTree();
        report.FFileName.clear();
        throw;
    }
}

}  // namespace fscope
