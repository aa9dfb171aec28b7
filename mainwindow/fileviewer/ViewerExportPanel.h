#pragma once
// pnlSave and the File Viewer's export: the save dialog (its filter decides the format; the name
// that will really be written is the one checked for an existing file), then the document
// written through a temporary file while the panel's bar counts the rows.

#include <QFrame>
#include <string>

#include "export/ViewerExport.h"

class QProgressBar;

namespace fscope {

class TViewerExportPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kFilter =
        "HTML Files (*.html);;CSV Files (*.csv);;XML Files (*.xml)";
    // Said once the file is written (followed by its path).
    static constexpr const char* kExportedMessage = "File list exported to file : ";

    explicit TViewerExportPanel(QWidget* parent = nullptr);

    // Asks for the file (starting in DefExpPath when that folder exists) and writes `list` to it;
    // nothing when the dialog is cancelled. A written file is named in a message, one that
    // cannot be written is reported; the panel is hidden again either way.
    void Export(const TViewerList& list, const std::string& pathBoxText);

private:
    QProgressBar* pbrSave_;
};

}  // namespace fscope
