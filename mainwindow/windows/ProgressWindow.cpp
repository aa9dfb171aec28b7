/*
 * Shows a running job's progress by polling. Watch hands the window a shared progress record and
 * restarts the rate clock. The poll timer runs only while the window is visible, because showEvent
 * starts it and hideEvent stops it. Each tick copies the current folder and counts into the
 * labels. Stop sets the job's atomic stop flag and is the only way the window closes itself; close
 * requests and Esc are ignored until then. NewJobProgress wraps the window in an IJobProgress, and
 * the window lives exactly as long as that object.
 */
#include "mainwindow/windows/ProgressWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include "common/Options.h"
#include "common/PathText.h"
#include "common/SizeFormat.h"
#include "engine/Folioscope.h"
#include "uikit/WindowFont.h"

namespace fscope {
namespace {
constexpr int kFolderWidth = 587;
constexpr double kRateAfterSeconds = 1;  // earlier averages jump about too much to read

QString SizeText(double bytes) {
    return QString::fromStdString(
        FormatSize("GEN", "##########0", Options().Reginfo.Decimals, bytes));
}

}  // namespace

QString ProgressCountsText(const TScanCounts& counts, double seconds) {
    // While nothing has been counted, the line stays empty rather than reading "0 files, 0
    // folders".
    if (counts.files == 0 && counts.folders == 0) return {};
    const QLocale locale;
    QString text = QString("%1 files, %2 folders, %3")
                       .arg(locale.toString(static_cast<qulonglong>(counts.files)),
                            locale.toString(static_cast<qulonglong>(counts.folders)),
                            SizeText(static_cast<double>(counts.bytes)));
    if (seconds >= kRateAfterSeconds) {
        // For example, 1,000 files and 200 folders after 2 seconds give 600 entries/s. Adding 0.5
        // before the integer cast rounds to the nearest whole number.
        const double entries = static_cast<double>(counts.files + counts.folders) / seconds;
        text += QString("   (%1 entries/s, %2/s)")
                    .arg(locale.toString(static_cast<qulonglong>(entries + 0.5)),
                         SizeText(static_cast<double>(counts.bytes) / seconds));
    }
    return text;
}

TfrmProg::TfrmProg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint),
      Label1_(new QLabel(tr("Please wait while searching for files on your disk drive...."), this)),
      lblSearch_(new QLabel(this)),
      lblCounts_(new QLabel(this)),
      btnStop_(new QPushButton(tr("&Stop"), this)) {
    setObjectName("frmProg");
    setWindowTitle(tr("File Search"));
    setModal(false);
    Label1_->setObjectName("Label1");
    QFont bold = Label1_->font();
    bold.setBold(true);
    Label1_->setFont(bold);
    lblSearch_->setObjectName("lblSearch");
    lblSearch_->setFixedWidth(kFolderWidth);
    lblSearch_->setTextFormat(Qt::PlainText);
    lblCounts_->setObjectName("lblCounts");
    lblCounts_->setTextFormat(Qt::PlainText);
    // Reserving one text line here means the fixed height computed below already includes the
    // counts row.
    lblCounts_->setMinimumHeight(lblCounts_->fontMetrics().height());  // empty at first
    btnStop_->setObjectName("btnStop");
    btnStop_->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setVerticalSpacing(4);
    layout->addWidget(Label1_, 0, 0, 1, 2);
    layout->addWidget(lblSearch_, 1, 0);
    layout->addWidget(btnStop_, 1, 1, Qt::AlignRight);
    layout->addWidget(lblCounts_, 2, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    // The window cannot be resized. Its height is the layout's, but never less than 54.
    setFixedSize(754, qMax(54, sizeHint().height()));

    pollTimer_.setInterval(kPollMilliseconds);
    connect(&pollTimer_, &QTimer::timeout, this, &TfrmProg::PollProgress);
    connect(btnStop_, &QPushButton::clicked, this, &TfrmProg::btnStopClick);
}

void TfrmProg::SetHeadline(const QString& headline) { Label1_->setText(headline); }

void TfrmProg::SetFolder(const std::string& folder) {
    // Polls repeat the same folder ten times a second, and skipping an unchanged one avoids
    // eliding the text again.
    if (folder == shownFolder_) return;
    shownFolder_ = folder;
    const QString text = PathText(folder);
    lblSearch_->setText(
        lblSearch_->fontMetrics().elidedText(text, Qt::ElideMiddle, lblSearch_->width()));
    lblSearch_->setToolTip(text);
}

void TfrmProg::Watch(std::shared_ptr<const TScanProgress> progress) {
    progress_ = std::move(progress);
    watched_.start();
    // A hidden window leaves the timer off; showEvent starts it when the window appears.
    if (progress_ && isVisible())
        pollTimer_.start();
    else if (!progress_)
        pollTimer_.stop();
}

void TfrmProg::PollProgress() {
    if (!progress_) return;
    SetFolder(progress_->Folder());
    lblCounts_->setText(ProgressCountsText(progress_->Counts(), watched_.elapsed() / 1000.0));
}

void TfrmProg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ApplyWindowFont(*this, Options().Reginfo.FontName);
    // Centres the window in the screen's available area on every show.
    if (QScreen* desktop = screen()) {
        const QRect area = desktop->availableGeometry();
        move(area.center() - rect().center());
    }
    if (progress_) pollTimer_.start();
}

void TfrmProg::hideEvent(QHideEvent* event) {
    pollTimer_.stop();
    QDialog::hideEvent(event);
}

void TfrmProg::btnStopClick() {
    // Only the first Stop of a running command counts: the flag goes from clear to set once.
    bool running = false;
    // A null flag, meaning no job is attached, or a flag already set elsewhere leaves the window
    // open and emits nothing.
    if (!stop_ || !stop_->compare_exchange_strong(running, true)) return;
    // closing_ must be set before close(), or closeEvent would ignore the request.
    closing_ = true;
    close();
    emit stopRequested();
}

// The window has no close box; Alt+F4 or Esc must not hide it while the command runs (there
// would be no Stop left on screen). The command itself closes it by destroying it.
void TfrmProg::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmProg::reject() {
    // Esc arrives here and is swallowed until Stop has set closing_.
    if (closing_) QDialog::reject();
}

namespace {

// The progress window of a job, shown while it runs.
class TProgressPresenter : public IJobProgress {
public:
    TProgressPresenter(QWidget* owner, TFolioscope& report, const QString& headline)
        : window_(owner) {
        // Watch runs before show, so showEvent starts the poll timer once the window is visible.
        window_.SetHeadline(headline);
        window_.SetStopFlag(&report.FStop);
        window_.Watch(report.FProgressLabel);
        window_.show();
    }
    ~TProgressPresenter() override {
        // The window lets go of the report's stop flag and progress record before it is destroyed
        // along with the presenter.
        window_.SetStopFlag(nullptr);
        window_.Watch(nullptr);
    }

private:
    TfrmProg window_;
};

}  // namespace

std::unique_ptr<IJobProgress> NewJobProgress(QWidget* owner, TFolioscope& report,
                                             const QString& headline) {
    // The window closes when the caller drops the returned object.
    return std::make_unique<TProgressPresenter>(owner, report, headline);
}

}  // namespace fscope
