#pragma once
// TfrmOptions, the Options dialog: a tree of eight pages on the left, the page chosen on the
// right, Save and Cancel below. It shows a TOptionsForm (OptionsForm.h), lets the user edit it
// (the exclusion and custom type editors answer with their messages) and closes with Accepted
// after Save only when the form passes its checks; Form() then holds what Save writes. Nothing
// of the settings or the custom types changes here: the caller saves the form.

#include <QDialog>

#include "common/OptionsForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;

namespace fscope {

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    TfrmOptions(TOptionsForm form, QWidget* parent = nullptr);

    // The edited form: complete after the dialog closed with Accepted.
    const TOptionsForm& Form() const { return form_; }

private:
    // A page and its entry of the tree.
    QGroupBox* NewPage(const QString& entry, const char* name, const QString& caption);
    void BuildGeneral();
    void BuildUnits();
    void BuildExclude();
    void BuildFilters();
    void BuildMiscFilters();
    void BuildColumns();
    void BuildExport();
    void BuildHistory();
    void BuildFont();

    void ShowForm();  // FormShow
    void ShowExcludeLists();
    void ShowTypes();
    void ReadControls();
    void Save();
    void Say(const std::string& message);

    void AddPath();
    void AddMask();
    void RemoveSelected(QListWidget& list, std::vector<std::string>& entries);
    void NewType();
    void EditType();
    void SaveType();
    void RemoveType();
    void BrowseExportFolder();

    TOptionsForm form_;
    TCustTypeEditor editor_{form_.types};

    QTreeWidget* tvwOptions_;
    QStackedWidget* pages_;
    // General
    QCheckBox* cbSIcons_ = nullptr;
    QCheckBox* cbLinksOnce_ = nullptr;
    QCheckBox* cbOneFileSystem_ = nullptr;
    QCheckBox* chkQHelp_ = nullptr;
    // Display Unit
    QComboBox* cbUnitFF_ = nullptr;
    QComboBox* cbUnitFT_ = nullptr;
    QComboBox* cbUnitSB_ = nullptr;
    QSpinBox* edDec_ = nullptr;
    // Exclude
    QListWidget* lbExPaths_ = nullptr;
    QLineEdit* edExFiles_ = nullptr;
    QListWidget* lbExFiles_ = nullptr;
    // Custom Types / Filters
    QTreeWidget* lvwTypes_ = nullptr;
    QLineEdit* edFilter_ = nullptr;
    QLineEdit* edFilterType_ = nullptr;
    // Misc. Filters
    QSpinBox* edBFilesSize_ = nullptr;
    QComboBox* cbBFilesUnit_ = nullptr;
    QComboBox* cbOFilesDType_ = nullptr;
    QSpinBox* edOFilesTime_ = nullptr;
    QComboBox* cbOFilesUnit_ = nullptr;
    // Show / Hide Columns
    QListWidget* cbColumns_ = nullptr;
    QListWidget* cbVColumns_ = nullptr;
    QListWidget* cbAllFold_ = nullptr;
    // Export Report
    QRadioButton* rbSep_[4] = {};
    QLineEdit* edSep_ = nullptr;
    QLineEdit* edDefPath_ = nullptr;
    // History
    QLineEdit* edHistoryStore_ = nullptr;
    QLineEdit* edHistoryKeep_ = nullptr;
    // Font (hidden page)
    QListWidget* lbFontName_ = nullptr;
    QListWidget* lbFontSize_ = nullptr;
};

}  // namespace fscope
