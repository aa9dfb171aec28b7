#pragma once
// What the File Preview window shows, read without a window: only regular files are opened
// (a FIFO, socket or device would block or never end), links are not followed, and only the
// part shown is read, so a file of any size previews at once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fscope {

enum class TPreviewKind { Text, Image, Binary };

struct TFileWindow {
    std::string bytes;      // what was read
    uint64_t fileSize = 0;  // the file's whole length when it was opened
    uint64_t offset = 0;    // where `bytes` start in the file
};

// Reads at most `length` bytes at `offset` of the regular file at `path`. False with the reason
// in `error` when the path is no regular file (or a link) or cannot be read.
bool ReadFileWindow(const std::string& path, uint64_t offset, size_t length, TFileWindow& window,
                    std::string& error);

// How to show a file from its name and its first bytes: an image by its signature (PNG, JPEG,
// GIF, BMP, WebP) or by the name ending in ".png" in any letter case; text when the bytes hold
// no NUL and are UTF-8 (a character cut at the end of the window allowed); else binary.
TPreviewKind PreviewKindOf(std::string_view name, std::string_view head);

// Lines `first` .. `first + count - 1` of `text` (LF or CR LF ends a line), without their ends.
std::vector<std::string_view> TextLines(std::string_view text, size_t first, size_t count);

// A hexadecimal view of `bytes`, 16 a line: the offset (from `offset`), the bytes and their
// printable ASCII ("." for the rest): "00000010  48 65 6c 6c 6f ...  |Hello...|".
std::vector<std::string> HexLines(std::string_view bytes, uint64_t offset);

}  // namespace fscope
