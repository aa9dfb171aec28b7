// Checks a disk report's sizes on disk against du: loads the archive, sums every folder's
// subtree, runs `du -B1 <root>` (one walk, each file with several names counted once, as the
// report does) and prints every folder whose figures differ, then a summary line.
//
//   fscope_check_du <archive.mxf>

#include <cstdio>
#include <iostream>
#include <string>
#include <unordered_map>

#include "engine/Folioscope.h"
#include "engine/ReportArchive.h"
#include "reports/FolderTotals.h"
#include "reports/ReportWalk.h"

using namespace fscope;

namespace {

// du's figure of every folder below `root` (and of the root), by path ending in '/'.
std::unordered_map<std::string, double> DuFigures(const std::string& root) {
    std::unordered_map<std::string, double> figures;
    const std::string command = "du -B1 '" + root + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return figures;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, out)) > 0) {
        std::string text(line, static_cast<size_t>(length));
        if (text.back() == '\n') text.pop_back();
        const size_t tab = text.find('\t');
        if (tab == std::string::npos) continue;
        std::string path = text.substr(tab + 1);
        if (path.back() != '/') path += '/';
        figures[path] = std::stod(text.substr(0, tab));
    }
    free(line);
    pclose(out);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fscope_check_du <archive.mxf>\n";
        return 2;
    }
    TFolioscope report;
    if (!LoadReportArchive(report, argv[1])) {
        std::cerr << "cannot load " << argv[1] << "\n";
        return 1;
    }
    const TFolderTotals root = FolderTotals(report.FItems);
    const auto du = DuFigures(report.FRootPath);
    long folders = 1, differ = 0, missing = 0;
    auto check = [&](const std::string& path, double alloc) {
        const auto it = du.find(path);
        if (it == du.end()) {
            ++missing;
            return;
        }
        if (it->second != alloc) {
            ++differ;
            std::cout << path << "\treport " << static_cast<long long>(alloc) << "\tdu "
                      << static_cast<long long>(it->second) << "\n";
        }
    };
    check(report.FRootPath, root.alloc);
    WalkTreeWithPath(
        report.FItems, report.FRootPath,
        [&](TFoldInfo* node, const std::string& path) {
            ++folders;
            check(path, node->AllocSize());
        },
        [](TFoldInfo*, const std::string&) {});
    std::cout << "root " << report.FRootPath << ": report " << static_cast<long long>(root.alloc)
              << ", du "
              << static_cast<long long>(du.count(report.FRootPath) ? du.at(report.FRootPath) : -1)
              << "; folders " << folders << ", differing " << differ << ", not in du " << missing
              << "\n";
    return differ || missing ? 1 : 0;
}
