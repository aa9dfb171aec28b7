/*
 * Formats fields for the CSV exports and for tab-separated tables, quoting a CSV field only when a
 * separator character, a double quote or a line break in it requires it.
 */
#include "platform/CsvText.h"

#include <cstdio>

#include "platform/Utf8.h"

namespace fscope {

std::string CsvSeparator(std::string_view csvSepSetting) {
    if (csvSepSetting == "Tab") return "\t";
    return std::string(csvSepSetting);
}

namespace {
// True when `field` holds one of the (UTF-8) characters of `separator`.
bool HoldsCharOf(std::string_view field, std::string_view separator) {
    const bool utf8 = IsValidUtf8(separator);
    for (size_t pos = 0; pos < separator.size();) {
        const size_t length = Utf8CharAt(separator, pos, utf8).length;
        // Each character of the separator is searched for alone, so with a semicolon-and-space
        // separator a field holding a bare semicolon is still quoted.
        if (field.find(separator.substr(pos, length)) != std::string_view::npos) return true;
        pos += length;
    }
    return false;
}
}  // namespace

void AppendCsvField(std::string& out, std::string_view field, std::string_view separator) {
    const bool mustQuote =
        field.find_first_of("\"\r\n") != std::string_view::npos || HoldsCharOf(field, separator);
    if (!mustQuote) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // Doubling quotes: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendTableField(std::string& out, std::string_view field) {
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", byte);
            out += buf;
        } else {
            out += c;
        }
    }
}

}  // namespace fscope
