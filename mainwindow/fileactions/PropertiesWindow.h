#pragma once
// The Properties window (frmProperties) of an entry of a report, or of the report's root folder:
// name, location, type, size and size on disk (a folder: everything below it, as the snapshot
// holds it, with its file and folder counts), the three times, attributes, owner and permissions
// as the disk has them now (the snapshot's values when the entry is gone).

#include <QDialog>
#include <QString>
#include <string>

class QFormLayout;

namespace fscope {

class TFoldInfo;
class TFolioscope;

class TfrmProperties : public QDialog {
    Q_OBJECT
public:
    // `node` null: the report's root folder.
    TfrmProperties(const TFolioscope& report, const TFoldInfo* node, QWidget* parent);

    // The value shown in the row captioned `caption` ("Size:", "Owner:", ...); "" when none.
    QString Value(const QString& caption) const;

private:
    void AddRow(const char* name, const QString& caption, const QString& value);

    QFormLayout* form_;
};

// Shows the Properties window modally.
void ShowProperties(QWidget* owner, const TFolioscope& report, const TFoldInfo* node);

}  // namespace fscope
