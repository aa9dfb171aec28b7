#pragma once
// The main window's menu bar MainMenu1 and toolbar pnlTB, made of the command table's items.

#include "uikit/ToolButtons.h"

class QMenuBar;
class QToolBar;

namespace fscope {

class TActionTable;

void BuildMainMenus(QMenuBar& bar, TActionTable& table);
void BuildMainToolBar(QToolBar& bar, TActionTable& table);

}  // namespace fscope
