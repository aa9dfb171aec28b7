/*
 * Renders an explanation as a table through one routine, Table, which takes a field appender, a
 * separator and a line ending. GapTableText uses tabs and adds a heading, while GapTableCsv uses
 * CSV quoting with commas and CR LF. Each row gives one line, followed by one line for each of its
 * items, and item lines repeat the row's caption.
 */
#include "gap/GapTable.h"

#include <functional>

#include "platform/AtomicFile.h"
#include "platform/CsvText.h"

namespace fscope {

namespace {
using TAppendField = std::function<void(std::string&, std::string_view)>;

// An unknown figure becomes an empty field rather than 0.
template <typename T>
std::string Figure(const std::optional<T>& bytes) {
    return bytes ? std::to_string(*bytes) : std::string();
}

// Every line of the table through `field` (which appends one field), `separator` between
// fields and `end` after each line.
std::string Table(const TGapExplanation& explanation, const TAppendField& field,
                  std::string_view separator, std::string_view end) {
    std::string out;
    auto line = [&](std::initializer_list<std::string_view> fields) {
        bool first = true;
        for (const std::string_view text : fields) {
            if (!first) out += separator;
            field(out, text);
            first = false;
        }
        out += end;
    };
    line({"Part", "Entry", "Bytes", "In the difference", "Note"});
    for (const TGapRow& row : explanation.rows) {
        // Difference rows and rows outside the difference leave the column blank; otherwise it
        // reads "estimate" or "yes". Item lines always leave it blank.
        const std::string kind = row.part == TGapPart::Difference || !row.inDifference ? ""
                                 : row.estimate                                        ? "estimate"
                                                                                       : "yes";
        line({row.caption, "", Figure(row.bytes), kind, row.note});
        for (const TGapItem& item : row.items)
            line({row.caption, item.entry, Figure(item.bytes), "", item.detail});
    }
    return out;
}
}  // namespace

std::string GapTableText(const TGapExplanation& explanation) {
    // The heading's labels are written raw and only the values go through AppendTableField,
    // followed by a blank line before the table.
    std::string out = "Explained\t";
    AppendTableField(out, explanation.folder);
    out += "\nFile system\t";
    AppendTableField(out, explanation.device);
    out += '\t';
    AppendTableField(out, explanation.fileSystem);
    out += "\n\n";
    return out + Table(explanation, AppendTableField, "\t", "\n");
}

std::string GapTableCsv(const TGapExplanation& explanation) {
    // The lambda fixes "," as the delimiter that AppendCsvField quotes against, matching the
    // separator passed alongside it.
    return Table(
        explanation,
        [](std::string& out, std::string_view text) { AppendCsvField(out, text, ","); }, ",",
        "\r\n");
}

void WriteGapCsv(const TGapExplanation& explanation, const std::string& path) {
    WriteFileAtomically(path, GapTableCsv(explanation));
}

}  // namespace fscope
