#pragma once
// The File Viewer's file commands: the main window's file commands (fileactions/ and the file
// windows) over a selection the viewer takes before anything changes. A command that may change
// the snapshot says whether it did; the viewer then drops what left it and tells its host.

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace fscope {

class TFolioscope;
class TFoldInfo;

// What a File Viewer command acts on: a report no job uses and its selected entries (never
// empty, none of them gone from the disk).
struct TViewerSelection {
    TFolioscope* report = nullptr;
    std::vector<TFoldInfo*> entries;
};

class TViewerFileCommands {
public:
    // The windows the commands open are owned by `owner` (the viewer).
    explicit TViewerFileCommands(QWidget& owner) : owner_(owner) {}

    void OpenWith(const TViewerSelection& selection);
    // Names in the archive are relative to `baseFolder`; `afterDelete` runs when the entries
    // packed were deleted.
    void AddToZip(const TViewerSelection& selection, const std::string& baseFolder,
                  std::function<void()> afterDelete);
    void TerminalAtParent(const TViewerSelection& selection);
    void OpenParentFolder(const TViewerSelection& selection);
    void FilePreview(const TViewerSelection& selection);
    // These three return true when the snapshot changed.
    bool Delete(const TViewerSelection& selection);
    bool CopyTo(const TViewerSelection& selection);
    bool MoveTo(const TViewerSelection& selection);
    void Properties(const TViewerSelection& selection);

private:
    QWidget& owner_;
};

}  // namespace fscope
