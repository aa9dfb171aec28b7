/*
 * Builds the Properties dialog for one entry, or for the report root when the node is null. Name,
 * location, type, size and contents come from the snapshot, with folder sizes summed by
 * FolderTotals. Times, attributes, owner and permissions come from the disk when both the report's
 * entry source and lstat find the path. Otherwise they come from the snapshot node, and nothing is
 * shown for a root that is gone. Rows are added in a fixed order through AddRow, and Value() finds
 * a field by its caption.
 */
#include "mainwindow/fileactions/PropertiesWindow.h"

#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "common/SizeFormat.h"
#include "common/SystemHelpers.h"
#include "engine/Folioscope.h"
#include "fileops/FileCommands.h"
#include "platform/DateTimeText.h"
#include "platform/Paths.h"
#include "reports/FolderTotals.h"
#include "uikit/ModalHost.h"

namespace fscope {

namespace {

// "1.95 KB (2,000 bytes)".
QString SizeText(double bytes) {
    const QString text = QString::fromStdString(FormatSize("GEN", "##########0", "2", bytes));
    // A text already ending in "bytes" gets no second byte count in parentheses.
    if (text.endsWith("bytes")) return text;
    // The English locale makes the grouping separator a comma, independent of the user's locale.
    return text + " (" + QLocale(QLocale::English).toString(static_cast<qlonglong>(bytes)) +
           " bytes)";
}

QString TimeText(const TFileTime& time) {
    return QString::fromStdString(
        DateTimeToText(FileTimeToDateTime(time.seconds, time.nanoseconds)));
}

// "rwxr-xr-x (0755)", with the set-id and sticky bits where set.
QString PermissionText(mode_t mode) {
    const char* const letters = "rwxrwxrwx";
    QString text;
    // Bit 0 tests 0400 and bit 8 tests 01. For example, 0755 gives "rwxr-xr-x".
    for (int bit = 0; bit < 9; ++bit) text += (mode & (0400 >> bit)) ? letters[bit] : '-';
    // The capital letter marks a set-id or sticky bit without the matching execute bit. For
    // example, 04644 gives "rwSr--r-- (4644)".
    if (mode & S_ISUID) text[2] = (mode & S_IXUSR) ? 's' : 'S';
    if (mode & S_ISGID) text[5] = (mode & S_IXGRP) ? 's' : 'S';
    if (mode & S_ISVTX) text[8] = (mode & S_IXOTH) ? 't' : 'T';
    // The octal field is four digits, zero-padded, and covers the special bits as well (mask
    // 07777).
    return text + QString(" (%1)").arg(mode & 07777, 4, 8, QChar('0'));
}

QString OwnerText(uid_t uid) {
    std::string domain, owner;
    // An unknown uid is shown as its number; the domain is fetched but not displayed.
    if (!OwnerOfUid(uid, domain, owner)) return QString::number(uid);
    return QString::fromStdString(owner);
}

}  // namespace

TfrmProperties::TfrmProperties(const TFolioscope& report, const TFoldInfo* node, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmProperties");
    std::string path = node ? EntryPath(report, node) : report.FRootPath;
    // A trailing slash is dropped, except on "/" itself, so the name and location split below
    // works.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    const bool folder = !node || node->IsFolder();
    const QString name = PathText(node ? node->FName.view() : BaseName(path));
    setWindowTitle(name + " Properties");

    form_ = new QFormLayout;
    form_->setLabelAlignment(Qt::AlignRight);
    // For the root "/", BaseName is empty, so the whole path is shown as the name.
    AddRow("lblName", "Name:", name.isEmpty() ? PathText(path) : name);
    // Location keeps the trailing slash: "/home/a/b.txt" gives "/home/a/". A path with no slash
    // gives an empty location, since rfind's npos plus one is 0.
    const std::string location = path == "/" ? "" : path.substr(0, path.rfind('/') + 1);
    AddRow("lblLocation", "Location:", PathText(location));
    AddRow("lblType", "Type:", node ? PathText(node->FTypeName()) : "File Folder");

    double size = node ? node->FSize : 0, alloc = node ? node->AllocSize() : 0;
    // For a folder, the node's own size is replaced by the summed totals of its contents, or of
    // the report's items at the root.
    if (folder) {
        const TFolderTotals totals =
            node ? FolderTotals(*node->FItems) : FolderTotals(report.FItems);
        size = totals.size;
        alloc = totals.alloc;
        AddRow("lblContains",
               "Contains:", QString("%1 Files, %2 Folders").arg(totals.files).arg(totals.folders));
    }
    AddRow("lblSize", "Size:", SizeText(size));
    AddRow("lblSizeOnDisk", "Size on disk:", SizeText(alloc));

    // The disk's own account of the entry now, without following a link.
    TDirEntry entry;
    std::string nameStore;
    struct stat st;
    // Both calls must succeed; if either fails, the snapshot values below are used instead.
    const bool onDisk = report.EntrySource().StatEntry(path, entry, nameStore) == 0 &&
                        ::lstat(path.c_str(), &st) == 0;
    if (onDisk) {
        AddRow("lblCreated", "Created:", TimeText(entry.created));
        AddRow("lblModified", "Modified:", TimeText(entry.modified));
        AddRow("lblAccessed", "Accessed:", TimeText(entry.accessed));
        AddRow("lblAttributes", "Attributes:", QString::fromStdString(AttrToText(entry.attr)));
        AddRow("lblOwner", "Owner:", OwnerText(st.st_uid));
        AddRow("lblPermissions", "Permissions:", PermissionText(st.st_mode));
    } else if (node) {
        AddRow("lblCreated", "Created:", QString::fromStdString(DateTimeToText(node->FCreated)));
        AddRow("lblModified", "Modified:", QString::fromStdString(DateTimeToText(node->FModified)));
        AddRow("lblAccessed", "Accessed:", QString::fromStdString(DateTimeToText(node->FAccessed)));
        AddRow("lblAttributes", "Attributes:", QString::fromStdString(AttrToText(node->FAttr)));
        AddRow("lblOwner", "Owner:", PathText(node->FOwner()));
        AddRow("lblPermissions", "Permissions:", "The entry is no longer on disk.");
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void TfrmProperties::AddRow(const char* name, const QString& caption, const QString& value) {
    auto* label = new QLabel(value, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    form_->addRow(caption, label);
}

QString TfrmProperties::Value(const QString& caption) const {
    // Rows are matched on the caption label's text, so a caption never added yields an empty
    // string.
    for (int row = 0; row < form_->rowCount(); ++row) {
        auto* label =
            qobject_cast<QLabel*>(form_->itemAt(row, QFormLayout::LabelRole)
                                      ? form_->itemAt(row, QFormLayout::LabelRole)->widget()
                                      : nullptr);
        if (label && label->text() == caption)
            return qobject_cast<QLabel*>(form_->itemAt(row, QFormLayout::FieldRole)->widget())
                ->text();
    }
    return {};
}

void ShowProperties(QWidget* owner, const TFolioscope& report, const TFoldInfo* node) {
    // The dialog lives on the stack for the duration of the modal run only.
    TfrmProperties window(report, node, owner);
    ExecModal(window);
}

}  // namespace fscope
