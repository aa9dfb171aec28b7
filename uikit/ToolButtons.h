#pragma once
// Toolbar buttons made of the command table's items, each with the object name, hint and
// accessible name the tests and screen readers know it by.

#include <span>

class QToolBar;

namespace fscope {

class TActionTable;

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
