#pragma once
// TfrmSearch, the Custom Search dialog: the drive or folder and the criteria of a custom scan
// (file name masks, a size condition, a date condition and attribute conditions). It checks
// what was entered, remembers the path among the recent custom paths and hands the criteria to
// the report its caller creates; it scans nothing itself.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace fscope {

class TFolioscope;
struct TScanSettings;

// The size text of the dialog read as a decimal number (a decimal point or comma); nullopt when
// it is not a number.
std::optional<double> ReadSizeText(const QString& text);

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Fsco";
    static constexpr const char* kNoPath = "Drive or folder must be selected for scanning !";
    static constexpr const char* kBadSize = "File size must be greater than zero !";
    static constexpr const char* kNoCriteria = "Search criteria must be selected for scanning !";
    static constexpr int kRecentPaths = 10;

    // `recentPaths` (the settings' CustPathList) fills the path box's drop-down and receives
    // the path a confirmed search uses.
    TfrmSearch(std::vector<std::string>& recentPaths, QWidget* parent = nullptr);

    // The presets of the Custom Search command: an empty path, all sizes, all dates, any
    // attribute, "> 1 MB" ready for a size condition.
    void Preset();

    // False only after Start Search passed its checks.
    bool Cancelled() const { return cancelled_; }
    // The folder to scan: absolute, normalised, ending in '/'.
    std::string ScanPath() const;
    // Copies the criteria into `report` and marks it a custom report.
    void CopyCriteriaTo(TFolioscope& report) const;
    // The settings to create the report with: the options' (ScanSettingsFrom), with the choice
    // of "Stay on one file system", which starts as the options have it.
    TScanSettings ScanSettings() const;

private:
    void FillTypes();
    void btnBrowseClick();
    void cbAAllFilesClick(bool checked);
    void AttributeClick();
    void btScanClick();
    // The first failing check's message; empty when everything is in order.
    std::string CheckInput() const;
    void RememberPath();

    std::vector<std::string>& recentPaths_;
    bool cancelled_ = true;

    QComboBox* cbPath_;
    QPushButton* btnBrowse_;
    QLineEdit* edSearch_;
    QTreeWidget* lvwTypes_;
    QRadioButton* rbSAllFiles_;
    QRadioButton* rbSSel_;
    QComboBox* cbFZ_;
    QLineEdit* edSize_;
    QComboBox* cbSize_;
    QRadioButton* rbAllFiles_;
    QRadioButton* rbMFiles_;
    QRadioButton* rbAFiles_;
    QRadioButton* rbCFiles_;
    QDateEdit* deFrom_;
    QDateEdit* deTo_;
    QCheckBox* cbAAllFiles_;
    QCheckBox* cbArchive_;
    QCheckBox* cbReadonly_;
    QCheckBox* cbSystem_;
    QCheckBox* cbCompress_;
    QCheckBox* cbHidden_;
    QCheckBox* cbOffline_;
    QCheckBox* cbTemp_;
    QCheckBox* cbOneFileSystem_;
    QPushButton* btScan_;
    QPushButton* btCancel_;
};

}  // namespace fscope
