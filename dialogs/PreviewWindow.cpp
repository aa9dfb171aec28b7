/*
 * Shows one file, read only, in a modal preview dialog. The constructor builds a stacked text
 * page, an image page and an info line, then Load reads the head of the file, lets PreviewKindOf
 * choose image, text or binary, and fills one page. An image that cannot be decoded, or is larger
 * than kImageLimit, falls back to the hexadecimal view. mode_ records which view was chosen.
 * ShowFilePreview creates the dialog on the stack and runs it through ExecModal.
 */
#include "dialogs/PreviewWindow.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/PathText.h"
#include "common/SizeFormat.h"
#include "fileops/FilePreview.h"
#include "platform/Paths.h"
#include "uikit/ModalHost.h"

namespace fscope {

namespace {

// Info-line sizes use the shared FormatSize with the fixed settings shown, with the byte count
// passed as a double.
QString SizeText(uint64_t bytes) {
    return QString::fromStdString(
        FormatSize("GEN", "##########0", "2", static_cast<double>(bytes)));
}

// A label that keeps its image scaled to fit, aspect kept.
class TImageLabel : public QLabel {
public:
    using QLabel::QLabel;
    void SetImage(const QImage& image) {
        image_ = image;
        Rescale();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Rescale();
    }

private:
    // boundedTo keeps the image from growing past its own size: an 800x600 image in a 400x400
    // label is drawn at 400x300, and in a 1000x800 label at 800x600. A null image leaves the label
    // unchanged.
    void Rescale() {
        if (image_.isNull()) return;
        const QSize room = size().boundedTo(image_.size());
        setPixmap(
            QPixmap::fromImage(image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    QImage image_;
};

}  // namespace

TfrmPreview::TfrmPreview(const std::string& path, QWidget* parent) : QDialog(parent) {
    setObjectName("frmPreview");
    setWindowTitle("File Preview - " + PathText(std::string(BaseName(path))));
    pages_ = new QStackedWidget(this);
    atvPreview_ = new QPlainTextEdit(pages_);
    atvPreview_->setObjectName("atvPreview");
    atvPreview_->setAccessibleName("File contents");
    atvPreview_->setReadOnly(true);
    atvPreview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The desktop's fixed font, asked for as fixed-pitch too where the desktop names none.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    atvPreview_->setFont(fixed);
    imgPre_ = new TImageLabel(pages_);
    imgPre_->setObjectName("imgPre");
    imgPre_->setAccessibleName("Image");
    imgPre_->setAlignment(Qt::AlignCenter);
    // A 1x1 minimum lets the layout shrink the label below the pixmap's size; resizeEvent then
    // scales the image down.
    imgPre_->setMinimumSize(1, 1);
    pages_->addWidget(atvPreview_);
    pages_->addWidget(imgPre_);
    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName("lblInfo");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pages_, 1);
    layout->addWidget(lblInfo_);
    resize(640, 440);
    Load(path);
}

void TfrmPreview::ShowText(const QString& text, const QString& mode) {
    mode_ = mode;
    atvPreview_->setPlainText(text);
    pages_->setCurrentWidget(atvPreview_);
}

void TfrmPreview::Load(const std::string& path) {
    TFileWindow window;
    std::string error;
    // At first only kTextWindow bytes are read; a read failure shows the error as text, with mode
    // "none".
    if (!ReadFileWindow(path, 0, kTextWindow, window, error)) {
        ShowText("No Preview\n\n" + QString::fromStdString(error), "none");
        return;
    }
    const QString whole = SizeText(window.fileSize);
    switch (PreviewKindOf(BaseName(path), window.bytes)) {
        case TPreviewKind::Image: {
            QImage image;
            // Decoding needs the whole file. It is decoded from the window when the window already
            // holds all of it, and otherwise the file is read again in full, but only up to
            // kImageLimit bytes.
            if (window.fileSize <= kImageLimit &&
                (window.fileSize <= window.bytes.size() ||
                 ReadFileWindow(path, 0, window.fileSize, window, error)))
                image.loadFromData(reinterpret_cast<const uchar*>(window.bytes.data()),
                                   static_cast<int>(window.bytes.size()));
            if (image.isNull()) break;  // shown in hexadecimal below
            mode_ = "image";
            // imgPre_ was created as a TImageLabel in the constructor, so this cast matches its
            // real type.
            static_cast<TImageLabel*>(imgPre_)->SetImage(image);
            pages_->setCurrentWidget(imgPre_);
            lblInfo_->setText(
                QString("%1 x %2 pixels, %3").arg(image.width()).arg(image.height()).arg(whole));
            return;
        }
        case TPreviewKind::Text: {
            ShowText(
                QString::fromUtf8(window.bytes.data(), static_cast<qsizetype>(window.bytes.size())),
                "text");
            lblInfo_->setText(
                window.bytes.size() < window.fileSize
                    ? QString("The first %1 of %2").arg(SizeText(window.bytes.size()), whole)
                    : whole);
            return;
        }
        case TPreviewKind::Binary:
            break;
    }
    // The dump covers at most kHexWindow bytes from the start, even when a full image read left
    // the whole file in window.bytes.
    const std::string_view head =
        std::string_view(window.bytes).substr(0, std::min(window.bytes.size(), kHexWindow));
    QString text;
    for (const std::string& line : HexLines(head, 0)) text += QString::fromStdString(line) + '\n';
    ShowText(text, "hex");
    // When fewer bytes are shown than the file holds, the line reads "The first X of Y"; otherwise
    // it gives only the file size.
    lblInfo_->setText(head.size() < window.fileSize
                          ? QString("The first %1 of %2").arg(SizeText(head.size()), whole)
                          : whole);
}

void ShowFilePreview(QWidget* owner, const std::string& path) {
    TfrmPreview preview(path, owner);
    ExecModal(preview);
}

}  // namespace fscope
