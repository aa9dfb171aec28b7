/*
 * Reads a window of a regular file, then classifies and formats it for preview. ReadFileWindow
 * checks the kind with lstat before opening and confirms it with fstat after, then reads from the
 * requested offset with pread. PreviewKindOf looks at the name and the first bytes. TextLines and
 * HexLines turn a window into display lines.
 */
#include "fileops/FilePreview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fscope {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsImageSignature(std::string_view head) {
    return StartsWith(head, "\x89PNG\r\n\x1a\n") || StartsWith(head, "\xff\xd8\xff") ||
           StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a") || StartsWith(head, "BM") ||
           (StartsWith(head, "RIFF") && head.substr(8, 4) == "WEBP");
}

// UTF-8 without NUL; a sequence cut by the end of the window counts as valid.
bool IsUtf8Text(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) return false;
        // The lead byte sets the number of extra bytes: none below 0x80, one for 110xxxxx, two for
        // 1110xxxx, three for 11110xxx. Any other lead, including a stray continuation byte,
        // rejects the window. Example: "é" is C3 A9; C3 >> 5 is 6, so one extra byte, and A9 >> 6
        // is 2.
        const size_t extra = c < 0x80           ? 0
                             : (c >> 5) == 0x6  ? 1
                             : (c >> 4) == 0xE  ? 2
                             : (c >> 3) == 0x1E ? 3
                                                : 99;
        if (extra == 99) return false;
        for (size_t k = 1; k <= extra; ++k) {
            // A window that ends right after a lead byte, such as E2 as its last byte, returns
            // true here.
            if (i + k >= bytes.size()) return true;
            if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string Reason(const std::string& path) {
    // Reads errno when called, so it must come before any other call that can change errno.
    return "Cannot read " + path + ": " + std::strerror(errno);
}

}  // namespace

bool ReadFileWindow(const std::string& path, uint64_t offset, size_t length, TFileWindow& window,
                    std::string& error) {
    // Look before opening: opening a device can act on it, opening a FIFO can wait for ever.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        error = Reason(path);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file: there is nothing to preview.";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = Reason(path);
        return false;
    }
    struct stat now;
    // Compares the opened file with the one lstat saw, so a swap between the two calls is refused.
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st.st_ino) {
        ::close(fd);
        error = path + " changed while it was opened.";
        return false;
    }
    window.fileSize = static_cast<uint64_t>(now.st_size);
    window.offset = offset;
    window.bytes.assign(length, '\0');
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, window.bytes.data() + done, length - done,
                                  static_cast<off_t>(offset + done));
        // End of file shortens a window that runs past it. A window starting past the end is empty
        // but still a success.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Built before close, so errno is still the one pread set.
            error = Reason(path);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    window.bytes.resize(done);
    return true;
}

TPreviewKind PreviewKindOf(std::string_view name, std::string_view head) {
    // Only the last four characters are tested, so "a.PNG" matches but a name of just "png" does
    // not.
    std::string_view ext = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    const bool pngName = ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'p' &&
                         (ext[2] | 0x20) == 'n' && (ext[3] | 0x20) == 'g';
    if (pngName || IsImageSignature(head)) return TPreviewKind::Image;
    return IsUtf8Text(head) ? TPreviewKind::Text : TPreviewKind::Binary;
}

std::vector<std::string_view> TextLines(std::string_view text, size_t first, size_t count) {
    std::vector<std::string_view> lines;
    size_t index = 0;
    while (!text.empty() && lines.size() < count) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines before `first` are counted but not kept. Example: "a\r\nb\nc" with first 1 gives
        // "b" and "c". A final "\n" adds no empty line, since the text is then empty.
        if (index++ >= first) lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string> HexLines(std::string_view bytes, uint64_t offset) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size(); at += 16) {
        const std::string_view row = bytes.substr(at, 16);
        char text[16];
        // "%08llx  " writes ten characters plus NUL, within the 16-byte buffer; offset 16 prints
        // "00000010  ".
        std::snprintf(text, sizeof text, "%08llx  ", static_cast<unsigned long long>(offset + at));
        std::string line = text;
        std::string ascii;
        for (size_t i = 0; i < 16; ++i) {
            if (i < row.size()) {
                const auto c = static_cast<unsigned char>(row[i]);
                std::snprintf(text, sizeof text, "%02x ", c);
                line += text;
                ascii += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
            } else {
                // Padding a short last row keeps its ASCII column aligned with the full rows.
                line += "   ";
            }
        }
        lines.push_back(line + " |" + ascii + "|");
    }
    return lines;
}

}  // namespace fscope
