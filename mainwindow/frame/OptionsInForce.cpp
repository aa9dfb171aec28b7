/*
 * Reads the current options on each call and packs the folder tree's and File Explorer's size
 * display settings from them.
 */
#include "mainwindow/frame/OptionsInForce.h"

#include "common/Options.h"
#include "reports/TreeText.h"

namespace fscope {

TTreeSettings TreeSettingsInForce() {
    const TOptions& options = Options();
    return TTreeSettings{
        {TreeFilterOf(options.TreeFilter), options.FTSizeType, options.Reginfo.Decimals},
        TreeSortOf(options.TreeSort)};
}

TSizeFormat SizeFormatInForce() {
    return TSizeFormat{Options().SizeType, Options().Reginfo.Decimals};
}

}  // namespace fscope
