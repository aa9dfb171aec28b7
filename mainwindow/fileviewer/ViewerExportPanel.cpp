#include "mainwindow/fileviewer/ViewerExportPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <filesystem>

#include "common/Options.h"
#include "common/Prompt.h"
#include "export/ExportToFile.h"
#include "reports/FileCategories.h"
#include "uikit/AppTexts.h"
#include "uikit/WaitCursor.h"

namespace fscope {

namespace {

// How often the bar moves and the window gets to paint while a long list is written.
constexpr size_t kRowsPerStep = 512;

// The format of the save dialog's filter entry ("CSV Files (*.csv)").
TExportFormat FormatOfEntry(const std::string& entry) {
    const auto entries = FilterEntries(TViewerExportPanel::kFilter);
    for (size_t n = 0; n < entries.size(); ++n)
        if (entries[n] == entry)
            return ExportFormatOfFilter(static_cast<int>(n) + 1).value_or(TExportFormat::Html);
    return TExportFormat::Html;
}

// How many rows a format writes: the selection (HTML: one row or more; CSV and XML: more than
// one), else the whole list.
size_t RowsWritten(const TViewerList& list, TExportFormat format) {
    const size_t minimum = format == TExportFormat::Html ? 1 : 2;
    return list.selected.size() >= minimum ? list.selected.size() : list.rows.size();
}

// The restore of the panel and the cursor, whatever the writing did.
class TSaving {
public:
    TSaving(QWidget& panel, QProgressBar& bar, size_t rows) : panel_(panel), bar_(bar) {
        bar_.setRange(0, static_cast<int>(std::min<size_t>(rows, INT32_MAX)));
        bar_.setValue(0);
        panel_.show();
    }
    ~TSaving() {
        bar_.setValue(0);
        panel_.hide();
    }

private:
    QWidget& panel_;
    QProgressBar& bar_;
    TWaitCursor wait_;
};

}  // namespace

TViewerExportPanel::TViewerExportPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("pnlSave");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new QLabel("Saving to file", this));
    pbrSave_ = new QProgressBar(this);
    pbrSave_->setObjectName("pbrSave");
    pbrSave_->setAccessibleName("Saving progress");
    pbrSave_->setTextVisible(false);
    layout->addWidget(pbrSave_, 1);
    hide();
}

void TViewerExportPanel::Export(const TViewerList& list, const std::string& pathBoxText) {
    const std::string& folder = Options().Reginfo.DefExpPath;
    std::string initial;
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        initial = folder.back() == '/' ? folder : folder + "/";
    const std::optional<TSaveChoice> choice = AskSaveFile("Export File List", initial, kFilter);
    if (!choice) return;
    const TExportFormat format = FormatOfEntry(choice->filter);

    TExportContext context;
    context.settings = ExportSettingsFrom(Options());
    context.pathBoxText = pathBoxText;
    context.now = CurrentDateTime();
    context.onRow = [this](size_t written) {
        if (written % kRowsPerStep != 0) return;
        pbrSave_->setValue(static_cast<int>(std::min<size_t>(written, INT32_MAX)));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        TSaving saving(*this, *pbrSave_, RowsWritten(list, format));
        ExportViewerToFile(format, choice->path, list, context);
    } catch (const std::exception& error) {
        Prompt().MessageBox(error.what(), kAppTitle, TMsgIcon::Error);
        return;
    }
    ShowMessageBox(kExportedMessage + choice->path);
}

}  // namespace fscope
