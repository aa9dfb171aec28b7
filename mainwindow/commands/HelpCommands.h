#pragma once
// The Help menu's commands: the user guide and the release notes shipped with the program, the
// Getting Started window and the About box. What cannot be opened is said in a message box
// with the reason.

class QWidget;

namespace fscope {

inline constexpr char kWhatsNewFile[] = "whatsnew.txt";

class THelpCommands {
public:
    // Windows are owned by `owner` (the main window).
    explicit THelpCommands(QWidget& owner) : owner_(owner) {}

    void UsersGuide();
    // Opens the release notes; when they are not installed, says so.
    void WhatsNew();
    // The Getting Started window with the button "Close"; it starts no scan.
    void GettingStarted();
    void About();

private:
    QWidget& owner_;
};

}  // namespace fscope
