#include "mainwindow/frame/MainStatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

#include "common/Options.h"
#include "common/SizeFormat.h"
#include "mainwindow/explorer/ExplorerModel.h"

namespace fscope {

namespace {

constexpr const char* kStatusSizeMask = "##########0";
constexpr int kPanelWidths[] = {400, 150, 150, 150, 150, 150};
constexpr int kTextMargin = 16;  // the frame and a little air on both sides

}  // namespace

TMainStatusBar::TMainStatusBar(QStatusBar& bar) {
    bar.setObjectName("sbrMain");
    bar.setSizeGripEnabled(true);
    for (int n = 0; n < 6; ++n) {
        auto* panel = new QLabel(&bar);
        panel->setObjectName(QString("sbrPanel%1").arg(n));
        panel->setAlignment(Qt::AlignCenter);
        QFont bold = panel->font();
        bold.setBold(true);
        panel->setFont(bold);
        panel->setFrameShape(QFrame::NoFrame);
        panel->setMinimumWidth(n == 0 ? 200 : 110);
        // Panel 0 (the path) takes what is left; the totals keep their own width.
        bar.addWidget(panel, n == 0 ? 1 : 0);
        panels_.push_back(panel);
    }
    // A screen reader reads a label's text as its name: what each panel is goes into the
    // description, so the figures themselves are heard.
    const char* const descriptions[] = {"Folder shown", "Total size",   "Total size on disk",
                                        "File count",   "Folder count", "Status"};
    for (size_t n = 0; n < panels_.size(); ++n)
        panels_[n]->setAccessibleDescription(descriptions[n]);
}

void TMainStatusBar::SetText(int panel, const QString& text) {
    QLabel* label = panels_[static_cast<size_t>(panel)];
    label->setText(text);
    if (panel == 0) return;  // a long path is shortened by the label, not the window
    const int needed = QFontMetrics(label->font()).horizontalAdvance(text) + kTextMargin;
    label->setMinimumWidth(std::max({needed, 110, label->minimumWidth()}));
    label->setMaximumWidth(std::max(kPanelWidths[panel], label->minimumWidth()));
}

void TMainStatusBar::ShowPath(const QString& path) { SetText(0, path); }

void TMainStatusBar::ShowTotals(const TRowTotals& totals) {
    const TOptions& options = Options();
    auto sizeText = [&](double value) {
        return QString::fromStdString(
            FormatSize(options.SBSizeType, kStatusSizeMask, options.Reginfo.Decimals, value));
    };
    SetText(1, "Size: " + sizeText(totals.size));
    SetText(2, "Size on Disk: " + sizeText(totals.alloc));
    SetText(3, "Files: " + QString::number(totals.files));
    SetText(4, "Folders: " + QString::number(totals.folders));
}

void TMainStatusBar::Clear() {
    for (QLabel* panel : panels_) panel->clear();
}

QString TMainStatusBar::Text(int panel) const {
    return panels_[static_cast<size_t>(panel)]->text();
}

}  // namespace fscope
