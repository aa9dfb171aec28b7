/*
 * Builds folder trees and fills them lazily. Each folder node stores its path bytes, ending in
 * '/', under kPathRole and starts with one placeholder child so it shows an expander. FillOnExpand
 * links expansion to FillNode, which swaps the placeholder for the sorted subfolders read through
 * an IEntrySource. AddComputerNode builds a Computer node with Home, the root and the mounts.
 * SelectFolder walks down from the best starting node toward a path, expanding each level so the
 * handler fills it. Nodes with no stored path, such as Computer and placeholders, give an empty
 * PathOf.
 */
#include "dialogs/FolderTreeNodes.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "common/DriveFigures.h"
#include "common/PathText.h"
#include "platform/DirEntry.h"
#include "platform/Paths.h"

namespace fscope::FolderTreeNodes {
namespace {

constexpr int kPathRole = Qt::UserRole + 1;

void AddPlaceholder(QTreeWidgetItem* node) {
    // The placeholder stores no path data, and HoldsPlaceholder relies on that to tell it apart
    // from a real folder with the same name.
    node->addChild(new QTreeWidgetItem(QStringList{QString::fromLatin1(kPlaceholder)}));
}

}  // namespace

QTreeWidgetItem* AddFolderNode(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& text,
                               const std::string& path, const QIcon& icon) {
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setIcon(0, icon);
    node->setData(0, kPathRole, QByteArray::fromStdString(path));
    AddPlaceholder(node);
    if (parent)
        parent->addChild(node);
    else
        tree.addTopLevelItem(node);
    return node;
}

std::string PathOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kPathRole).toByteArray().toStdString() : std::string();
}

// Example: "/a/b//" becomes "/a/b". The loop stops at one character, so "/" stays "/".
std::string WithoutTrailingDelim(const std::string& folderPath) {
    std::string path = folderPath;
    while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
    return path;
}

QString DisplayPath(const std::string& folderPath) {
    return PathText(WithoutTrailingDelim(folderPath));
}

// A filled node has real children or none, so this returns false for it and a folder is read only
// once. This includes an empty folder and one whose read failed.
bool HoldsPlaceholder(const QTreeWidgetItem* node) {
    return node->childCount() == 1 && node->child(0)->text(0) == QLatin1String(kPlaceholder) &&
           node->child(0)->data(0, kPathRole).isNull();
}

void FillNode(QTreeWidget& tree, QTreeWidgetItem* node, const QIcon& folderIcon,
              IEntrySource& source) {
    if (!HoldsPlaceholder(node)) return;
    // The placeholder is removed before reading. If OpenRoot returns null, the node is left with
    // no children and is not read again.
    delete node->takeChild(0);
    const std::string path = PathOf(node);
    struct Folder {
        QString text;
        std::string name;
    };
    std::vector<Folder> folders;
    if (std::unique_ptr<IFolderReader> reader = source.OpenRoot(path)) {
        TDirEntry entry;
        while (reader->Next(entry)) {
            if (!entry.IsDirectory() || entry.name == "." || entry.name == "..") continue;
            folders.push_back({PathText(entry.name), std::string(entry.name)});
        }
    }
    // Names are compared without case first, with ties broken by raw bytes, so "Apps" comes before
    // "apps" ('A' is 0x41, 'a' is 0x61) and the order is always the same.
    std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) {
        const int folded = a.text.compare(b.text, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    for (const Folder& folder : folders)
        AddFolderNode(tree, node, folder.text, path + folder.name + PathDelim, folderIcon);
}

void FillOnExpand(QTreeWidget& tree, IEntrySource& source) {
    // The handler keeps references to tree and source, so source must outlive the tree; the
    // connection ends with the tree.
    QObject::connect(
        &tree, &QTreeWidget::itemExpanded, &tree, [&tree, &source](QTreeWidgetItem* node) {
            if (!HoldsPlaceholder(node)) return;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            FillNode(tree, node, tree.style()->standardIcon(QStyle::SP_DirIcon), source);
            QApplication::restoreOverrideCursor();
        });
}

QTreeWidgetItem* AddComputerNode(QTreeWidget& tree) {
    QStyle* style = tree.style();
    const QIcon driveIcon = style->standardIcon(QStyle::SP_DriveHDIcon);
    auto* computer = new QTreeWidgetItem(QStringList{QObject::tr("Computer")});
    computer->setIcon(0, style->standardIcon(QStyle::SP_ComputerIcon));
    tree.addTopLevelItem(computer);

    const std::string home = PathBytes(QDir::homePath());
    // Home is skipped when it is empty or "/", which would repeat the File System node.
    if (!home.empty() && home != "/")
        AddFolderNode(tree, computer, QObject::tr("Home"), WithTrailingDelim(home),
                      style->standardIcon(QStyle::SP_DirHomeIcon));
    QTreeWidgetItem* root = AddFolderNode(tree, computer, QObject::tr("File System"),
                                          std::string(1, PathDelim), driveIcon);
    // Local disks from the mount table, one node per file system with its figures in the tip:
    // a hung network mount is never touched.
    for (const TDriveFigures& drive : ReadDriveFigures()) {
        const std::string& mountPoint = drive.mounts.mount.mountPoint;
        // The "/" mount reuses the File System node for its tip instead of adding a second node
        // for the root.
        QTreeWidgetItem* node = mountPoint == "/"
                                    ? root
                                    : AddFolderNode(tree, computer, PathText(mountPoint),
                                                    WithTrailingDelim(mountPoint), driveIcon);
        node->setToolTip(0, PathText(DriveTip(drive)));
    }
    computer->setExpanded(true);
    return computer;
}

// Example: for "/usr/lib/x" the wanted path is "/usr/lib/x/". A "/usr/" mount beats "/" as the
// longer prefix, and the walk goes on through "/usr/lib/" to "/usr/lib/x/". Stored paths end in
// '/', so a prefix match always falls on a name boundary.
QTreeWidgetItem* SelectFolder(QTreeWidget& tree, const std::string& folderPath) {
    const std::string wanted = WithTrailingDelim(folderPath);
    // The folder nodes directly below the top level are the starting points (a top node may
    // itself be a folder node, as in Browse Folders).
    QTreeWidgetItem* best = nullptr;
    size_t bestLength = 0;
    const auto consider = [&](QTreeWidgetItem* node) {
        const std::string path = PathOf(node);
        if (!path.empty() && wanted.starts_with(path) && path.size() > bestLength) {
            best = node;
            bestLength = path.size();
        }
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree.topLevelItem(i);
        consider(top);
        // A top node without a path, such as Computer, has its children considered as starting
        // points.
        if (PathOf(top).empty())
            for (int j = 0; j < top->childCount(); ++j) consider(top->child(j));
    }
    QTreeWidgetItem* node = best;
    while (node && PathOf(node) != wanted) {
        node->setExpanded(true);  // fills it through the tree's expansion handler
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i) {
            const std::string childPath = PathOf(node->child(i));
            if (!childPath.empty() && wanted.starts_with(childPath)) next = node->child(i);
        }
        // When no child matches, the walk stops and the deepest ancestor found becomes current.
        if (!next) break;
        node = next;
    }
    if (node) tree.setCurrentItem(node);
    return node;
}

}  // namespace fscope::FolderTreeNodes
