#include "history/HistoryText.h"

#include "compare/ChangeText.h"
#include "platform/CsvText.h"
#include "platform/DateTimeText.h"
#include "platform/FileTime.h"

namespace fscope {

std::string RecordedTimeText(int64_t seconds) {
    return DateTimeToText(FileTimeToDateTime(seconds, 0));
}

size_t GrowthStart(const std::vector<TFolderPoint>& points, int64_t days) {
    const int64_t limit = points.back().time - days * 86400;
    size_t start = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].time <= limit) start = i;
    return start;
}

std::string FolderHistoryText(const std::string& folder, const std::string& host,
                              const std::vector<TFolderPoint>& points, const TFolderPoint& then,
                              const TFolderPoint& now, const std::vector<TFolderGrowth>& growth) {
    std::string out = "Folder\t";
    AppendTableField(out, folder);
    out += "\nHost\t";
    AppendTableField(out, host);
    out += "\n\nTime\tSize\tOn disk\tFiles\tFolders\n";
    for (const TFolderPoint& point : points) {
        out += RecordedTimeText(point.time);
        for (const int64_t figure :
             {point.figures.size, point.figures.alloc, point.figures.files, point.figures.folders})
            out += '\t' + std::to_string(figure);
        out += '\n';
    }
    out += "\nGrew most\t" + RecordedTimeText(then.time) + '\t' + RecordedTimeText(now.time) + "\n";
    out += kChangeTableHead;
    for (const TFolderGrowth& row : growth)
        AppendChangeRow(out, row.path, static_cast<double>(row.then.size),
                        static_cast<double>(row.now.size));
    return out;
}

}  // namespace fscope
