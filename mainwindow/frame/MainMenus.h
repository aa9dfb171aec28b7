#pragma once
// The main window's menu bar MainMenu1 and toolbar pnlTB, made of the command table's items.

#include <span>

class QMenuBar;
class QToolBar;

namespace fscope {

class TActionTable;

void BuildMainMenus(QMenuBar& bar, TActionTable& table);
void BuildMainToolBar(QToolBar& bar, TActionTable& table);

// A toolbar button: the command, the button's object name, its hint (also its accessible name)
// and a text shown instead of a picture (null: the picture); a null command is a separator.
struct TToolButton {
    const char* action;
    const char* name;
    const char* hint;
    const char* text;
};
void AddToolButtons(QToolBar& bar, TActionTable& table, std::span<const TToolButton> buttons);

}  // namespace fscope
