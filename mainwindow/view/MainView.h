#pragma once
// IMainView: what the command groups and tabs may ask of the main window (the File Viewer's
// part of it, IViewerHost, included). The window is the
// one place that knows its widgets; everything else goes through this narrow interface.
// Window thread only.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/view/ViewerHost.h"
#include "viewer/FileList.h"

class QWidget;

namespace fscope {

class TFolioscope;
class TFoldInfo;
class TReportJobs;
class TReportStore;

// What the tree's selected node is.
enum class TScope { None, Root, Report, Folder };

class IMainView : public IViewerHost {
public:
    virtual ~IMainView() = default;

    virtual TReportJobs& Jobs() = 0;

    // The selected tree node: the one thing that decides what the window shows.
    virtual TScope SelectedScope() const = 0;
    // The report of the selected node (null for "My Reports" or no selection).
    virtual TFolioscope* SelectedReport() const = 0;
    // The folder of the selected node (null for a report node, "My Reports" or none).
    virtual TFoldInfo* SelectedFolder() const = 0;

    // The File Explorer's rows, and its selected entries in row order.
    virtual const std::vector<TFoldInfo*>& ExplorerRows() const = 0;
    virtual std::vector<TFoldInfo*> SelectedExplorerItems() const = 0;
    // The entry Open acts on: the current row when it is selected, else the first selected.
    virtual TFoldInfo* ExplorerOpenTarget() const = 0;
    // The sum of the File Explorer rows' sizes: the base of the report tabs' percentages.
    virtual double ReportTotal() const = 0;

    // Shows the selected node's folder again (lists, totals, status bar).
    virtual void RefreshView() = 0;
    virtual void RefreshTreePrefixes() = 0;
    // Selects the tree node of `folder`, a folder item directly below the selected node.
    virtual bool SelectChildFolder(TFoldInfo* folder) = 0;
    // Selects the parent of the selected folder node (One Level Up); false when there is none.
    virtual bool SelectParentNode() = 0;
    // Starts editing the name of `item`'s File Explorer row in place.
    virtual void EditExplorerName(TFoldInfo* item) = 0;
    // SelectFolderPath: selects the folder node whose path is `path` (ending in '/') below the
    // selected node, expanding the nodes on the way, and shows the File Explorer tab. False
    // (nothing changes) when there is no such node.
    virtual bool SelectFolderPath(const std::string& path) = 0;
    // Adds a finished report to the store and the tree and selects it.
    virtual void AddReportNode(std::unique_ptr<TFolioscope> report, const std::string& path,
                               bool loaded) = 0;
    // Selects the node of `report` (which then shows it); null, or a report without a node,
    // shows none: empty lists, status bar and path box.
    virtual void ShowReport(TFolioscope* report) = 0;

    // Shows `list` (files of the selected report) in the File Viewer; returns when it closes.
    // Nothing when no report is selected or a job uses it.
    virtual void ShowFileList(TFileList list) = 0;
    // As ShowFileList for a list of `report`, selected or not; nothing when the report left the
    // store or a job uses it.
    virtual void ShowFileListOf(TFolioscope* report, TFileList list) = 0;

    virtual void ShowPnlProg(const QString& message) = 0;
    virtual void HidePnlProg() = 0;
};

}  // namespace fscope
