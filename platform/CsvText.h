#pragma once
// Fields of the CSV exports. The separator comes from the settings and may be any text; a
// field is quoted only when it must be, so ordinary files read exactly as before.

#include <string>
#include <string_view>

namespace fscope {

// The separator the setting CSVSep stands for: "Tab" is a tab character, anything else is
// used as it is (also several characters).
std::string CsvSeparator(std::string_view csvSepSetting);

// Appends `field` to `out`: as it is, or, when it contains any character of the separator, a
// double quote, a CR or an LF, between double quotes with each inner double quote doubled
// (RFC 4180). Any character of a longer separator counts, so a field ending in the separator's
// first character cannot run into the separator after it. The bytes of the field are kept.
void AppendCsvField(std::string& out, std::string_view field, std::string_view separator);

// Appends `field` as one field of a tab-separated table printed for people and scripts: control
// characters (a tab, a newline) become \xHH and the backslash itself \\, so every line is one
// row and every tab a column break.
void AppendTableField(std::string& out, std::string_view field);

}  // namespace fscope
