#pragma once
// The View and Edit commands of the main window: the size unit of the lists, the folder tree's
// prefix and order, and the theme.

#include <string>

namespace fscope {

class IMainView;
class TFolderTreeModel;

class TViewCommands {
public:
    TViewCommands(IMainView& view, TFolderTreeModel& tree) : view_(view), tree_(tree) {}

    // SizeType: every size text of the lists and the status bar follows at once.
    void SetSizeUnit(const std::string& unit);
    void SetTreeFilter(int filter);  // TreeFilter 0..5
    void SetTreeSort(int sort);      // TreeSort 0..2
    void SetTheme(int theme);

private:
    IMainView& view_;
    TFolderTreeModel& tree_;
};

// Applies the skin of Theme (0..3) to the application; another value leaves the plain look.
void ApplyTheme();

}  // namespace fscope
