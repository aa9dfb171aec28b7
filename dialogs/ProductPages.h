#pragma once
// The product's help: the user guide and the other files shipped with the program, opened
// through the desktop services (ShellServices()), so tests see what would be opened instead of
// starting a browser. The program has no web pages of its own: what the guide covers opens in
// the guide, what it does not cover has no command.

namespace fscope {

// The shipped HTML user guide, relative to the data folder (DataFilePath).
inline constexpr char kUserGuideFile[] = "help/index.html";

// Sections of the user guide (the anchors of its headings).
namespace GuideSections {
inline constexpr char kGettingStarted[] = "start";  // the first scan, step by step
}  // namespace GuideSections

// Opens a file shipped in the data folder with the desktop's application; when it is not
// installed, says `missingMessage` in a message box.
void OpenShippedFile(const char* relativePath, const char* missingMessage);

// Opens the user guide in the browser, at `section` when one is given (as a file:// address
// with that fragment); when it is not installed, says so in a message box.
void OpenUserGuide(const char* section = nullptr);

}  // namespace fscope
