#pragma once
// The File Preview window (frmPreview): one file shown without another program, as text in a
// fixed-width font, as an image, or as a hexadecimal dump. Only the start of the file is read
// (the part the window shows), and only a regular file is opened, so neither a huge file nor a
// FIFO or device holds the window up. Esc closes it.

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace fscope {

class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    // The most of a file read for text or hexadecimal, and the largest image shown.
    static constexpr size_t kTextWindow = 256 * 1024;
    static constexpr size_t kHexWindow = 64 * 1024;
    static constexpr uint64_t kImageLimit = 64 * 1024 * 1024;

    TfrmPreview(const std::string& path, QWidget* parent);

    // What is shown: "text", "image", "hex" or "none" (the file could not be read).
    QString Mode() const { return mode_; }
    QPlainTextEdit& TextView() const { return *atvPreview_; }
    QLabel& ImageView() const { return *imgPre_; }
    QLabel& Info() const { return *lblInfo_; }

private:
    void Load(const std::string& path);
    void ShowText(const QString& text, const QString& mode);

    QStackedWidget* pages_;
    QPlainTextEdit* atvPreview_;
    QLabel* imgPre_;
    QLabel* lblInfo_;
    QString mode_ = "none";
};

// Shows the preview of the file at `path` (absolute, bytes) modally.
void ShowFilePreview(QWidget* owner, const std::string& path);

}  // namespace fscope
