#pragma once
// Commands that hand an entry of the snapshot to the desktop: Open (a file with its
// application, a folder by going into it), the tree's Open with File Manager and Open Terminal
// Here, and Copy Selected Path(s) to Clipboard. Paths are built from the report's nodes, never
// from display text. A report in use by a job is left alone.

namespace fscope {

class IMainView;

class TShellCommands {
public:
    explicit TShellCommands(IMainView& view) : view_(view) {}

    void OpenSelected();
    void ExploreTreeFolder();
    void TreeTerminal();
    void CopySelectedPaths();

private:
    IMainView& view_;
};

}  // namespace fscope
