#pragma once
// The Changes view's tree as a model over a change tree: the folder shown (one top row) and,
// below each folder, its changed subfolders, largest change of size first. A folder's children
// are ordered the first time the view asks for them, so opening a large comparison costs
// nothing per folder. Columns: Folder, Then, Now, Change (with a bar for the folder's share of
// what its parent's entries grew, or shrank), Change %, New and Removed (files, with the folders
// in brackets).

#include <QAbstractItemModel>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compare/ChangeTree.h"

namespace fscope {

enum class TChangesColumn { Folder, Then, Now, Change, ChangePercent, New, Removed };
inline constexpr int kChangesColumnCount = 7;

class TChangesModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // `sizeFormat` gives the size unit code and the Decimals setting when a size text is made.
    explicit TChangesModel(std::function<std::pair<std::string, std::string>()> sizeFormat,
                           QObject* parent = nullptr);

    // Shows `top` (a folder of `tree`) and its changed subfolders; null: no rows. The tree must
    // outlive its use (ShowNothing lets go of it).
    void Show(const TChangeTree* tree, uint32_t top);
    void ShowNothing() { Show(nullptr, 0); }
    const TChangeTree* Tree() const { return tree_; }

    // The change tree folder of a row (kNoFolder for an invalid index).
    uint32_t FolderOf(const QModelIndex& index) const;
    QModelIndex TopIndex() const;
    // A folder's changed subfolders in the order shown.
    const std::vector<uint32_t>& ChildrenOf(uint32_t folder) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of a size change with its sign ("+1.50 MB", "-200 bytes", "0 bytes").
    std::string ChangeText(double change) const;
    // A change as a share of the size before ("+12.5 %"; "new" when there was nothing before).
    static std::string PercentText(double then, double now);
    // The share (0 to 100) of a folder's change in the changes of the same sign of its parent's
    // entries (its changed subfolders and own files), for the bar: a grown folder's growth in
    // what they grew together, a shrunk folder's loss in what they lost together. Not the
    // parent's net change, which can be far smaller than either. The top row: 100 when it
    // changed; 0 for a folder whose size did not change.
    double ChangeShare(uint32_t folder) const;

private:
    QString Text(uint32_t folder, TChangesColumn column) const;
    std::string Size(double bytes) const;

    std::function<std::pair<std::string, std::string>()> sizeFormat_;
    const TChangeTree* tree_ = nullptr;
    uint32_t top_ = 0;
    // Filled when first asked: the ordered children of a folder, and the row of each folder
    // below its parent.
    mutable std::vector<std::vector<uint32_t>> children_;
    mutable std::vector<uint8_t> ordered_;
    mutable std::vector<int> rowOf_;
    // Filled when first asked: what a folder's entries grew and lost together (NaN: not yet).
    mutable std::vector<std::pair<double, double>> entryChanges_;
};

}  // namespace fscope
