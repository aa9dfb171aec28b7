#pragma once
// Type names and icon indices per file extension (the shell's type-name service).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fscope {

struct TShellTypeInfo {
    std::string typeName;  // at most 79 bytes
    int iconIndex = 0;
};

// The longest extension (dot included) that is a type: a longer suffix (a hash, a date, a
// sentence) names no kind of file, so a name ending in one has no extension.
inline constexpr size_t kMaxExtBytes = 32;

// The type of an extension (with its dot, letter case as given; "" for none): the MIME
// database's comment for a made-up file of that extension, else "XYZ File" with the generic
// icon; "File" for "" and ".". Thread-safe. The database is asked once per answer it can give:
// never for an extension longer than kMaxExtBytes or one no pattern of the database matches (see
// MimeGlobs.h), and once for all the letter cases it does not tell apart.
TShellTypeInfo ShellTypeInfo(std::string_view ext);

// ShellTypeInfo(ext).iconIndex, without reading the type's name (which costs many times more).
int ShellIconIndex(std::string_view ext);

// How often ShellTypeInfo has asked the MIME database so far (for tests and benchmarks).
uint64_t MimeLookupCount();

// Fixed icon indices of the program's own icon list.
inline constexpr int kFolderIconIndex = 3;  // the generic folder icon, also with SIcons "1"
inline constexpr int kFileIconIndex = 6;    // the generic file icon used with SIcons "1"

// The index of the generic folder icon (the folder entry of the icon list).
int FolderIconIndex();

// The icon list: entry i is the freedesktop icon name of index i. Grows as types are met.
std::vector<std::string> IconNames();

}  // namespace fscope
