#pragma once
// The window that asks what the selected report is compared with (frmCompareWith): another
// report of the folder tree of the same folder that can be compared with it (lvwCompareWith),
// or a saved disk report file chosen next (the first row). Shown only when the tree holds such
// another report.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace fscope {

class TFolioscope;

class TfrmCompareWith : public QDialog {
    Q_OBJECT
public:
    // `candidates` are the reports offered besides the saved file.
    TfrmCompareWith(const std::string& folder, std::vector<const TFolioscope*> candidates,
                    QWidget* parent);

    QListWidget& Choices() const { return *lvwCompareWith_; }
    // The chosen report; null for the saved file (or no choice).
    const TFolioscope* ChosenReport() const;

private:
    std::vector<const TFolioscope*> candidates_;
    QListWidget* lvwCompareWith_;
};

}  // namespace fscope
