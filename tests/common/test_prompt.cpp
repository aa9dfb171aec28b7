/*
 * Checks that message boxes, warnings and file dialogs go through whichever prompt a TPromptScope
 * installs, with the scripted prompt recording each call and handing out queued answers in order.
 * It also checks how a saved name takes its extension from the chosen filter. AskSaveFile must ask
 * about replacing under the name that will really be written. With no prompt installed, every
 * fallback answer declines.
 */
#include <gtest/gtest.h>

#include "common/ScriptedPrompt.h"
#include "common/ShellServices.h"
#include "support/TempTree.h"

using namespace fscope;

TEST(Prompt, MessagesAndWarningsGoThroughTheInstalledPrompt) {
    TScriptedPrompt prompt;
    TPromptScope scope(prompt);
    ShowMessageBox("Please select a filter first of all !");
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].caption, "Message");
    EXPECT_EQ(prompt.calls[0].icon, TMsgIcon::Information);

    // Yes/no answers are used front first; Closed counts as going on, just like Yes.
    prompt.yesNoAnswers = {TAnswer::No, TAnswer::Yes, TAnswer::Closed};
    EXPECT_FALSE(ConfirmWarning("Delete?"));
    EXPECT_TRUE(ConfirmWarning("Delete?"));
    EXPECT_TRUE(ConfirmWarning("Delete?"));  // every answer but No goes on
    EXPECT_EQ(prompt.calls.back().caption, "WARNING!");
    // Once the queue is used up, the scripted prompt throws, so a test that asks more than it
    // scripted fails instead of guessing.
    EXPECT_THROW(ConfirmWarning("unscripted"), std::logic_error);

    // A nullopt text answer stands for a cancelled dialog, and the dialog then returns nullopt.
    prompt.textAnswers = {std::string("/tmp/x.csv"), std::nullopt};
    EXPECT_EQ(Prompt().SaveFileDialog("Export", "/tmp/", "CSV (*.csv)")->path, "/tmp/x.csv");
    EXPECT_EQ(Prompt().FolderDialog("Browse", "/"), std::nullopt);
}

// The first pattern's extension is added unless the path already ends in one of the filter's
// extensions, compared without case. A dot in a folder name does not count, "*" adds nothing, and
// a bare ".html" gets another extension.
TEST(Prompt, SavedNameFollowsTheChosenFilter) {
    const std::string html = "HTML Files (*.html)";
    const struct {
        std::string path, filter, written;
    } cases[] = {
        {"/tmp/report", html, "/tmp/report.html"},
        {"/tmp/report.HTML", html, "/tmp/report.HTML"},
        {"/tmp/report.csv", html, "/tmp/report.csv.html"},
        {"/tmp/a.b/report", "Pictures (*.png *.jpg)", "/tmp/a.b/report.png"},
        {"/tmp/report.jpg", "Pictures (*.png *.jpg)", "/tmp/report.jpg"},
        {"/tmp/report", "All files (*)", "/tmp/report"},
        {"/tmp/.html", html, "/tmp/.html.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(NameForFilter(c.path, c.filter), c.written) << c.path;
    // Filter lists are split on ";;" into whole entries.
    EXPECT_EQ(FilterEntries("A (*.a);;B (*.b *.c)"),
              (std::vector<std::string>{"A (*.a)", "B (*.b *.c)"}));
}

TEST(Prompt, ReplacingAnExistingFileIsAskedUnderTheNameWritten) {
    test::TempTree folder;
    folder.File("report.html");
    TScriptedPrompt prompt;
    TPromptScope scope(prompt);
    const std::string filter = "HTML Files (*.html);;CSV Files (*.csv)";
    // "report" with the HTML filter is report.html, which exists: No asks again, the CSV
    // filter then gives a new file.
    prompt.textAnswers = {folder.Path("report"), folder.Path("report")};
    // Each text answer comes back with the filter listed here at the same position.
    prompt.saveFilters = {"HTML Files (*.html)", "CSV Files (*.csv)"};
    prompt.yesNoAnswers = {TAnswer::No};
    const std::optional<TSaveChoice> choice = AskSaveFile("Export", folder.Root(), filter);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, folder.Path("report.csv"));
    EXPECT_EQ(choice->filter, "CSV Files (*.csv)");
    // calls[0] is the first save dialog and calls[1] the replace question, named after report.html
    // rather than the typed "report"; report.csv did not exist, so no second question was asked.
    EXPECT_EQ(prompt.calls[1].text, "report.html already exists.\nDo you want to replace it?");

    prompt.textAnswers = {folder.Path("report")};
    prompt.yesNoAnswers = {TAnswer::Yes};
    EXPECT_EQ(AskSaveFile("Export", folder.Root(), filter)->path, folder.Path("report.html"));
    prompt.textAnswers = {std::nullopt};
    EXPECT_FALSE(AskSaveFile("Export", folder.Root(), filter));
}

// No TPromptScope is active here, so the default prompt and shell services run.
TEST(Prompt, FallbacksNeverProceed) {
    EXPECT_EQ(Prompt().AskYesNo("Go on?", "WARNING!"), TAnswer::No);
    EXPECT_EQ(Prompt().InputBox("Name", "New folder", "x"), std::nullopt);
    EXPECT_FALSE(ShellServices().OpenPath("/"));
}
