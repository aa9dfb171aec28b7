#include "viewer/FullPathOrder.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/TextHelpers.h"
#include "reports/Compare.h"

namespace fscope {

namespace {

// A file's full path is its folder path F (upper-cased, shared by the folder's files) followed
// by its name N. Over the sorted distinct folder paths, the slot of F+N is the number of folder
// paths below it; slots grow with the full paths, so files sort by slot first and only files of
// one slot compare their paths. Folder paths that start with F are the only ones whose place
// against F+N depends on N: they follow F in sorted order, as one block searched by N.
struct TFolderPaths {
    std::vector<std::string> paths;  // distinct, sorted
    std::vector<uint32_t> blockEnd;  // first path after those that start with paths[i]
    std::unordered_map<const TFoldInfo*, uint32_t> indexOf;  // a file's parent to its path

    TFolderPaths(const std::vector<TFoldInfo*>& files, const TFolioscope& report) {
        std::vector<std::pair<std::string, const TFoldInfo*>> named;
        for (const TFoldInfo* f : files) {
            const TFoldInfo* parent = f->FParent;
            if (indexOf.emplace(parent, 0).second)
                named.emplace_back(UpperAscii(report.GetItemPath(f)), parent);
        }
        std::sort(named.begin(), named.end());
        for (const auto& [path, folder] : named) {
            if (paths.empty() || paths.back() != path) paths.push_back(path);
            indexOf[folder] = static_cast<uint32_t>(paths.size() - 1);
        }
        blockEnd.assign(paths.size(), static_cast<uint32_t>(paths.size()));
        std::vector<uint32_t> open;
        for (uint32_t i = 0; i < paths.size(); ++i) {
            while (!open.empty() && !paths[i].starts_with(paths[open.back()])) {
                blockEnd[open.back()] = i;
                open.pop_back();
            }
            open.push_back(i);
        }
    }

    uint32_t Slot(uint32_t folder, std::string_view name) const {
        const size_t prefix = paths[folder].size();
        const auto first = paths.begin() + folder + 1, last = paths.begin() + blockEnd[folder];
        const auto below =
            std::lower_bound(first, last, name, [&](const std::string& path, std::string_view n) {
                return CompareUpper(std::string_view(path).substr(prefix), n) < 0;
            });
        return static_cast<uint32_t>(below - paths.begin());
    }
};

struct TPlacedFile {
    uint32_t slot;
    uint32_t folder;
    TNameKey key;
    TFoldInfo* file;
};

// Compares F1+N1 with F2+N2 (folder paths upper-cased already) without joining them.
int CompareJoined(std::string_view f1, std::string_view n1, std::string_view f2,
                  std::string_view n2) {
    if (f1.size() > f2.size()) return -CompareJoined(f2, n2, f1, n1);
    const int head = CompareBytes(f1, f2.substr(0, f1.size()));
    if (head != 0) return head;
    // f1 is a prefix of f2: n1 meets the rest of f2, then n2.
    const std::string_view rest = f2.substr(f1.size());
    const int middle = CompareUpper(n1.substr(0, rest.size()), rest);
    return middle != 0 ? middle : CompareUpper(n1.substr(rest.size()), n2);
}

}  // namespace

void SortByUpperFullPath(std::vector<TFoldInfo*>& files, const TFolioscope& report, int sign) {
    const TFolderPaths folders(files, report);
    std::vector<TPlacedFile> placed;
    placed.reserve(files.size());
    const TFoldInfo* lastParent = nullptr;
    uint32_t folder = 0;
    for (TFoldInfo* f : files) {
        if (f->FParent != lastParent || placed.empty()) {
            lastParent = f->FParent;
            folder = folders.indexOf.at(lastParent);
        }
        const std::string_view name = f->FName.view();
        placed.push_back({folders.Slot(folder, name), folder, UpperNameKey(name), f});
    }
    const auto compare = [&](const TPlacedFile& a, const TPlacedFile& b) {
        if (a.slot != b.slot) return a.slot < b.slot ? -1 : 1;
        if (a.folder != b.folder)
            return CompareJoined(folders.paths[a.folder], a.file->FName.view(),
                                 folders.paths[b.folder], b.file->FName.view());
        return CompareKeyedNames(
            a.key, b.key, [&] { return a.file->FName.view(); },
            [&] { return b.file->FName.view(); });
    };
    std::stable_sort(placed.begin(), placed.end(), [&](const TPlacedFile& a, const TPlacedFile& b) {
        return sign * compare(a, b) < 0;
    });
    for (size_t i = 0; i < files.size(); ++i) files[i] = placed[i].file;
}

}  // namespace fscope
