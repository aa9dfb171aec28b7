#pragma once
// IViewerHost: what the File Viewer asks of the main window, and no more. Window thread only.

#include <string>

class QWidget;

namespace fscope {

class TFolioscope;
class TReportStore;

class IViewerHost {
public:
    virtual ~IViewerHost() = default;

    // The window, as the owner of the dialogs commands open.
    virtual QWidget* Window() = 0;
    // The shown folder's path, ending in '/', as bytes (the selected node's, unless that is
    // "My Reports", which leaves the folder shown before); empty when none is shown.
    virtual std::string CurrentPath() const = 0;
    // The open reports: whether a file command may change the viewer's report.
    virtual TReportStore& Reports() = 0;
    // A file command or a counting choice changed `report` (null: none known): the tree's
    // prefixes, the shown lists and a comparison of that report are brought up to date.
    virtual void ShowEditedReport(const TFolioscope* report) = 0;
};

}  // namespace fscope
