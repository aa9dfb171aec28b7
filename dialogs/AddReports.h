#pragma once
// TfrmAddReports: "Custom Types Report", the choice of one custom type whose file list opens.
// Filled from the custom types when built; shown with ExecModal.

#include <QDialog>
#include <string>

class QComboBox;

namespace fscope {

class TfrmAddReports : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddReports(QWidget* parent = nullptr);

    // The chosen type's name; empty when there is none to choose.
    std::string ChosenType() const;

private:
    void LoadCustTypes();

    QComboBox* cbFilters_;
};

}  // namespace fscope
