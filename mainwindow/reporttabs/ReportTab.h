#pragma once
// One report tab of the main window (tsSum ... tsAllFolders): the bold hint, the radio buttons
// of the File Date, File Time and All Folders tabs, and the report's list over
// TReportListModel with its share bars. As the report's IReportView it is told by TReports when
// to refill and to show the wait panel. Computing is asked of it by TReportTabs; the tab itself
// handles its column clicks, radio buttons, double-clicks and context menu.

#include <QWidget>
#include <optional>
#include <string_view>
#include <vector>

#include "reports/Reports.h"
#include "viewer/FileList.h"

class QMenu;
class QRadioButton;
class QTreeView;

namespace fscope {

class IMainView;
class TReportListModel;

class TReportTab : public QWidget, public IReportView {
    Q_OBJECT
public:
    TReportTab(TReportKind kind, TReports& reports, IMainView& view, QWidget* parent);
    ~TReportTab() override;

    TReportKind Kind() const { return kind_; }
    QTreeView& List() const { return *list_; }
    TReportListModel& Model() const { return *model_; }
    // The date kind (File Date, File Time) or folder kind (All Folders) of the checked radio
    // button: 0, 1 or 2; -1 when none is checked or the tab has none.
    int Basis() const;
    void SetContextMenu(QMenu* menu) { menu_ = menu; }

    // Why a report is computed: its tab was shown, RefreshView (the Done flag is then set even
    // for an empty report, and the All Folders list keeps its sort state), or a radio button
    // chose another basis (the report is walked again).
    enum class TReason { Shown, Refresh, BasisChanged };
    // Computes the report for the scope set in TReports, unless its Done flag says it is.
    void Compute(TReason reason);
    // Shows no rows (the lists stay as they are).
    void ShowNothing() { Refill(0); }

    // The selected rows in row order, and the row a double-click acts on: the current row
    // when it is selected, else the first selected; nullopt without a selection.
    std::vector<size_t> SelectedRows() const;
    std::optional<size_t> TargetRow() const;

    // ---- IReportView ---------------------------------------------------------------------
    void BeginWait(std::string_view message) override;
    void EndWait() override;
    void Refill(size_t rowCount) override;

signals:
    // A double-click on a row (the window opens the row's file list).
    void rowActivated();
    // A radio button asks for the report again (the window checks it may).
    void basisChanged();
    // The context menu is about to open (its items' states are brought up to date).
    void contextMenuOpening();

private:
    QRadioButton* AddRadio(const char* name, const char* caption, bool checked);
    void ColumnClicked(int column);
    void ShowContextMenu(const QPoint& position);

    TReportKind kind_;
    TReports& reports_;
    IMainView& view_;
    TReportListModel* model_;
    QTreeView* list_;
    std::vector<QRadioButton*> radios_;
    QMenu* menu_ = nullptr;
    int waits_ = 0;  // BeginWait calls not yet ended
    bool panelShown_ = false;
};

}  // namespace fscope
