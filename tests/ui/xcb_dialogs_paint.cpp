// Dialogs on a real X screen without a window manager (run by run-on-xvfb): every dialog opened
// over the File Viewer, and the start-up dialogs over the main window, shows its own pixels, not
// a black rectangle. Each modal window runs its real exec(), nested as in the program; its
// pixels are read back from the X server, which holds only what the program painted.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <map>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "dialogs/FolderPickerPrompt.h"
#include "mainwindow/fileactions/TransferWindow.h"
#include "mainwindow/fileviewer/FileViewer.h"
#include "mainwindow/fileviewer/ViewerModel.h"
#include "uikit/ActionTable.h"
#include "uikit/ModalHost.h"
#include "viewer/FileList.h"

namespace fscope::test {
namespace {

// Whether `window`'s area of the screen holds anything but black once it has been shown: the
// program gets two seconds to paint it.
bool PaintedOnScreen(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window, 3000)) return false;
    QElapsedTimer waited;
    waited.start();
    do {
        QTest::qWait(50);
        const QRect area = window.geometry();
        const QImage pixels = window.screen()
                                  ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (qGray(pixels.pixel(x, y)) > 32) return true;
    } while (waited.elapsed() < 2000);
    return false;
}

// Runs every modal window as the program does (its own exec()); inside it, checks that the
// window painted, runs the window's script (which may open the next one) and closes it.
class TPaintCheckingHost : public IModalHost {
public:
    std::map<std::string, std::function<void(QDialog&)>> scripts;
    std::vector<std::pair<std::string, bool>> painted;  // each window shown, in order

    int Exec(QDialog& dialog) override {
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            const std::string name = dialog.objectName().toStdString();
            painted.emplace_back(name, PaintedOnScreen(dialog));
            if (const auto script = scripts.find(name); script != scripts.end())
                script->second(dialog);
            if (dialog.isVisible()) dialog.reject();
        });
        return dialog.exec();
    }
};

class XcbDialogsTest : public MainWindowTest {
protected:
    XcbDialogsTest() { SetModalHost(&host_); }
    ~XcbDialogsTest() override {
        SetModalHost(nullptr);
        SetPrompt(&prompt_);
    }

    TPaintCheckingHost host_;
};

TEST_F(XcbDialogsTest, EveryDialogOverTheFileViewerPaints) {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X screen: run by tests/ui/run-on-xvfb";
    TempTree destination;
    destination.File("top.txt", 1);  // the copy's replace question
    auto window = ScannedWindow();
    ASSERT_NE(window, nullptr);
    // The real dialogs of the program's own prompt, owned by the main window as in the program.
    TFolderPickerPrompt dialogs(window.get());
    SetPrompt(&dialogs);

    bool copyWindowPainted = false;
    host_.scripts["dlgConflict"] = [&](QDialog&) {
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->objectName() == "frmCopyProgress" && shown->isVisible())
                copyWindowPainted = PaintedOnScreen(*shown);
    };
    host_.scripts["frmView"] = [&](QDialog& dialog) {
        auto& viewer = static_cast<TfrmView&>(dialog);
        viewer.ChooseTypes();  // Select File Type
        viewer.Export();       // Export File List
        std::vector<TFoldInfo*> top;
        for (TFoldInfo* file : viewer.Model().Rows().Shown())
            if (file->FName.view() == "top.txt") top.push_back(file);
        ASSERT_EQ(top.size(), 1u);
        QTreeView* list = viewer.findChild<QTreeView*>("lvwFolders");
        list->setCurrentIndex(list->model()->index(0, 0));
        viewer.Actions().Action("actFilePrev")->trigger();  // File Preview
        RunTransferWindow(&viewer, *window->ReportList().front(), top, destination.Root(), false);
    };
    Trigger(*window, "actAllFiles");
    Trigger(*window, "actGetStart");  // Getting Started
    Trigger(*window, "actScan");      // the Folder Browser

    std::vector<std::string> names;
    for (const auto& [name, painted] : host_.painted) {
        names.push_back(name);
        EXPECT_TRUE(painted) << name << " is black on screen";
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"frmView", "frmFileType", "dlgSaveFile", "frmPreview",
                                        "dlgConflict", "frmTip", "frmFoldBrow"}));
    EXPECT_TRUE(copyWindowPainted) << "the copy window is black on screen";
}

}  // namespace
}  // namespace fscope::test
