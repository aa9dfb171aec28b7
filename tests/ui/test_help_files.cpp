// The Help menu's shipped files, with the program's data files beside the test program as they
// lie beside an installed program: the user guide (F1) and the release notes.

#include <QAction>
#include <QPushButton>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "WindowFixture.h"
#include "common/AppPaths.h"
#include "mainwindow/windows/TipsWindow.h"

namespace fscope::test {
namespace {

class HelpFilesTest : public WindowTest {};

TEST_F(HelpFilesTest, UsersGuideAndWhatsNewOpenTheShippedFiles) {
    WriteFilters();
    WriteSettings();
    auto window = Start();
    ASSERT_NE(window, nullptr);
    for (const char* name : {"actUserGuide", "actWhatNew"})
        window->findChild<QAction*>(name)->trigger();
    EXPECT_TRUE(prompt_.calls.empty());
    EXPECT_EQ(shell_.opened, (std::vector<std::string>{ExecutableFolder() + "/help/index.html",
                                                       ExecutableFolder() + "/whatsnew.txt"}));
}

// The Getting Started window's Tutorials opens the guide at a section the guide has.
TEST_F(HelpFilesTest, TutorialsOpenTheGuidesGettingStartedSection) {
    std::string showTips = "0";
    TfrmTip window(showTips);
    window.findChild<QPushButton*>("btnTutorials")->click();
    EXPECT_TRUE(prompt_.calls.empty());
    ASSERT_EQ(shell_.opened.size(), 1u);
    const QUrl url(QString::fromStdString(shell_.opened[0]));
    EXPECT_EQ(url.toLocalFile().toStdString(), ExecutableFolder() + "/help/index.html");
    std::ifstream guide(url.toLocalFile().toStdString());
    std::stringstream text;
    text << guide.rdbuf();
    EXPECT_NE(text.str().find("id=\"" + url.fragment().toStdString() + "\""), std::string::npos)
        << url.fragment().toStdString();
}

}  // namespace
}  // namespace fscope::test
