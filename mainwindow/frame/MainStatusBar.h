#pragma once
// sbrMain: six centred bold panels. Panel 0 shows the folder path, panels 1 to 4 the totals of
// the File Explorer rows, panel 5 stays empty. A panel widens to hold its whole text.

#include <QString>
#include <vector>

class QLabel;
class QStatusBar;

namespace fscope {

struct TRowTotals;

class TMainStatusBar {
public:
    explicit TMainStatusBar(QStatusBar& bar);

    void ShowPath(const QString& path);
    // Sizes in the unit SBSizeType with the Decimals setting.
    void ShowTotals(const TRowTotals& totals);
    QString Text(int panel) const;
    // Empties all six panels (no report is shown).
    void Clear();

private:
    void SetText(int panel, const QString& text);

    std::vector<QLabel*> panels_;
};

}  // namespace fscope
