/*
 * View commands that store the choice in Options, then redraw what depends on it. ApplyTheme is
 * also a free function, so it can run without a TViewCommands object. The theme number picks the
 * stylesheet file from the Skins data folder.
 */
#include "mainwindow/commands/ViewCommands.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

#include "common/AppPaths.h"
#include "common/Options.h"
#include "common/PathText.h"
#include "mainwindow/foldertree/FolderTreeModel.h"
#include "mainwindow/view/MainView.h"
#include "uikit/WaitCursor.h"

namespace fscope {

namespace {

// Indexed by Theme; for example Theme 1 loads "XPLuna.qss" from the Skins folder.
const char* const kSkinNames[] = {"Office2007 Blue", "XPLuna", "Beijing", "Opus"};

}  // namespace

void TViewCommands::SetSizeUnit(const std::string& unit) {
    // Held for the whole refresh, which formats every size text again.
    TWaitCursor cursor;
    Options().SizeType = unit;
    view_.RefreshView();
    view_.RefreshTreePrefixes();
}

void TViewCommands::SetTreeFilter(int filter) {
    Options().TreeFilter = filter;
    view_.RefreshTreePrefixes();
}

void TViewCommands::SetTreeSort(int sort) {
    Options().TreeSort = sort;
    tree_.SortTree();
}

void TViewCommands::SetTheme(int theme) {
    Options().Theme = theme;
    ApplyTheme();
}

void ApplyTheme() {
    const int theme = Options().Theme;
    // An out-of-range Theme returns before anything is changed, keeping the current style and
    // sheet.
    if (theme < 0 || theme >= static_cast<int>(std::size(kSkinNames))) return;
    const std::string skins = DataFilePath("Skins");
    QString sheet;
    // If there is no Skins folder or the file cannot be read, the sheet stays empty. Fusion is
    // still set, and the empty sheet clears any earlier skin.
    if (!skins.empty()) {
        QFile file(PathText(skins + "/" + kSkinNames[theme] + ".qss"));
        if (file.open(QIODevice::ReadOnly)) sheet = QString::fromUtf8(file.readAll());
    }
    if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
    qApp->setStyleSheet(sheet);
}

}  // namespace fscope
