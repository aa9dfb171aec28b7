#pragma once
// The rows of the main window's command table: every command of the menus, toolbars and
// context menus with its category, caption, shortcut, picture, hint and enabling rule.

namespace fscope {

class TfrmMain;

// Adds every command row to the window's table (a row without a command, one this system does not
// offer, stays disabled).
void AddMainActions(TfrmMain& window);

}  // namespace fscope
