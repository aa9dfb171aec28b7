#pragma once
// pnlFilter: the File Viewer's filter panel. It holds the criteria's controls and turns them into
// a TViewerFilterInput; the viewer applies it. Its buttons only signal what the user asked.

#include <QDateTime>
#include <QFrame>

#include "viewer/ViewerFilter.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace fscope {

class TViewerFilterPanel : public QFrame {
    Q_OBJECT
public:
    explicit TViewerFilterPanel(QWidget* parent = nullptr);

    // The reset of each showing: names, path and sizes emptied, every size and date to "All",
    // units "KB", operator "=", the attribute boxes disabled, both dates to `now`. The type box,
    // Top Files and "All or any attribute" keep their state.
    void Reset(const QDateTime& now);
    TViewerFilterInput Input() const;
    // Moves the focus to the control a refused input names.
    void FocusField(TFilterField field);

    void SetTypeText(const QString& text);
    void SetPathText(const QString& text);

signals:
    void applyRequested();
    void removeRequested();
    void typeChooserRequested();
    void pathChooserRequested();

protected:
    // A new font sizes the size boxes anew.
    void changeEvent(QEvent* event) override;

private:
    void ShowAttributeBoxes();
    void ShowDateEdits();

    QLineEdit* edName_;
    QLineEdit* edType_;
    QLineEdit* edPath_;
    QRadioButton* rbAllSizes_;
    QRadioButton* rbSizeBet_;
    QRadioButton* rbSizeFilter_;
    QLineEdit* edSizeFrom_;
    QLineEdit* edSizeTo_;
    QComboBox* cbSizeUnit1_;
    QComboBox* cbFZ_;
    QLineEdit* edSize_;
    // Sizes each size box for five digits of the current font.
    void FitSizeBoxes();
    QComboBox* cbSizeUnit2_;
    QRadioButton* rbAllDates_;
    QRadioButton* rbMFiles_;
    QRadioButton* rbAFiles_;
    QRadioButton* rbCFiles_;
    QDateTimeEdit* deFrom_;
    QDateTimeEdit* deTo_;
    QCheckBox* cbAllAttr_;
    std::vector<std::pair<QCheckBox*, uint32_t>> attributeBoxes_;
    QComboBox* cbTop_;
};

}  // namespace fscope
