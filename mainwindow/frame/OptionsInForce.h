#pragma once
// The settings that decide how the main window's models show figures, read each time a model
// asks. The models take these as providers, so the reading has a home of its own and a model's
// refresh does not call back into the window that owns it.

#include "mainwindow/explorer/ExplorerModel.h"
#include "mainwindow/foldertree/FolderTreeModel.h"

namespace fscope {

// The folder tree's prefix, size unit, decimals and order.
TTreeSettings TreeSettingsInForce();
// The File Explorer's size unit and decimals.
TSizeFormat SizeFormatInForce();

}  // namespace fscope
