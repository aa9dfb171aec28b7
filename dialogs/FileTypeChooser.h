#pragma once
// TfrmFileType: "Select File Type", a check list of type names for the File Viewer's type filter.
// The caller fills it, shows it with ExecModal and reads the checked names when it was accepted.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace fscope {

class TfrmFileType : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileType(QWidget* parent = nullptr);

    // Fills lbTypes with `names`, none checked.
    void SetTypes(const std::vector<std::string>& names);
    // The checked names, in list order.
    std::vector<std::string> CheckedTypes() const;
    void CheckAll(bool checked);

private:
    QListWidget* lbTypes_;
};

}  // namespace fscope
