// The window's parts over Qt's widgets and models: the command table (its updates, direct and
// queued), and the File Explorer model's selection through a sort.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QWidget>

#include "FakeEntrySource.h"
#include "mainwindow/explorer/ExplorerModel.h"
#include "uikit/ActionTable.h"

namespace fscope::test {
namespace {

TEST(ActionTable, RowsOwnOneActionThatItemsMirrorAndTrigger) {
    QWidget window;
    std::vector<std::string> ran;
    TActionTable table(window, [&ran](const std::function<void()>& command) {
        ran.push_back("run");
        command();
    });
    bool allowed = false;
    // The fields here are the name, the menu group, the text, the shortcut, a null entry, the
    // tooltip, the command and the rule. The rule pairs a predicate with the reason shown while it
    // is false.
    table.Add({"actGo", "File", "&Go", QKeySequence(Qt::Key_F9), nullptr, "Go on",
               [&ran] { ran.push_back("go"); },
               Requires([&allowed] { return allowed; }, "Open a report first")});
    table.Add({"actLater", "File", "Later", {}, nullptr, {}, nullptr, nullptr});
    QAction* go = table.Action("actGo");
    EXPECT_EQ(go->parent(), &window);
    EXPECT_TRUE(window.actions().contains(go));
    EXPECT_EQ(go->shortcutContext(), Qt::WindowShortcut);
    EXPECT_FALSE(table.Action("actLater")->isEnabled());
    // An unknown name throws instead of returning null.
    EXPECT_THROW(table.Action("actMissing"), std::logic_error);

    QObject menu;
    // Item makes a second QAction with its own object name and text, parented to the given object.
    // It copies the table action's shortcut and follows its enabled state and tips on each Update.
    QAction* item = table.Item("actGo", "Go1", "Go &now", &menu);
    EXPECT_EQ(item->objectName(), "Go1");
    EXPECT_EQ(item->text(), "Go &now");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(item->shortcutContext(), Qt::WidgetShortcut);
    // Update runs every rule once; with allowed false, the action and its item are both disabled.
    table.Update();
    EXPECT_FALSE(go->isEnabled());
    EXPECT_FALSE(item->isEnabled());
    // A disabled command says why, wherever it is shown; the reason goes once it is available.
    EXPECT_EQ(item->toolTip(), "Go on\nOpen a report first");
    EXPECT_EQ(item->statusTip(), "Open a report first");
    EXPECT_EQ(table.Action("actLater")->statusTip(), "Not available on this system");
    allowed = true;
    table.Update();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->toolTip(), "Go on");
    EXPECT_EQ(item->statusTip(), "");
    table.Update();  // a command not offered stays disabled whatever its rule
    EXPECT_FALSE(table.Action("actLater")->isEnabled());
    item->trigger();
    EXPECT_EQ(ran, (std::vector<std::string>{"run", "go"}));
}

TEST(ActionTable, RequestedUpdatesRunOnceWhenTheEventLoopTurns) {
    int evaluated = 0;
    bool allowed = false;
    QAction* go = nullptr;
    {
        QWidget window;
        TActionTable table(window, [](const std::function<void()>& command) { command(); });
        go = table.Add({"actGo",
                        "File",
                        "&Go",
                        {},
                        nullptr,
                        {},
                        [] {},
                        Requires(
                            [&] {
                                ++evaluated;
                                return allowed;
                            },
                            "Not yet")});
        // The first evaluation, so the count is 1 here.
        table.Update();
        EXPECT_FALSE(go->isEnabled());
        allowed = true;
        table.RequestUpdate();
        table.RequestUpdate();
        // Nothing runs inside the command that asked.
        EXPECT_EQ(evaluated, 1);
        EXPECT_FALSE(go->isEnabled());
        // Delivering the window's queued meta-calls runs the pending update.
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
        EXPECT_EQ(evaluated, 2);
        EXPECT_TRUE(go->isEnabled());
        // A later request is a new one.
        allowed = false;
        table.RequestUpdate();
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
        EXPECT_EQ(evaluated, 3);
        EXPECT_FALSE(go->isEnabled());
        table.RequestUpdate();  // still queued when the window goes
    }
    // The table and window are gone, so flushing every posted event must not evaluate the rule
    // again. The count stays at 3.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(evaluated, 3);
}

// Two folders and two files of a scanned fixture report, as the File Explorer rows.
class ExplorerRowsTest : public ::testing::Test {
protected:
    // The five entries give top-level rows for b-dir, empty, a.txt and c.txt, with sub/y.bin
    // nested under b-dir.
    ExplorerRowsTest() {
        source.AddFile("b-dir/x.bin", 300);
        source.AddFile("b-dir/sub/y.bin", 200);
        source.AddFolder("empty");
        source.AddFile("a.txt", 50);
        source.AddFile("c.txt", 10);
        report.SetEntrySource(&source);
        report.Scan("/fake/");
    }
    TFakeEntrySource source;
    TFolioscope report{TScanSettings{}};
};

TEST_F(ExplorerRowsTest, SelectionFollowsItsEntriesThroughASort) {
    TExplorerModel model([] { return TSizeFormat{"B", "0"}; });
    // Fatal mode aborts on the first broken model rule, such as a bad signal during SetRows or
    // Sort.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<TFoldInfo*> rows(report.FItems.begin(), report.FItems.end());
    SortExplorerRows(rows, 0, false);
    model.SetRows(&report, rows);
    QItemSelectionModel selection(&model);
    // Searches rows linearly by name and returns -1 when the name is absent.
    auto rowOf = [&](const char* name) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.RowAt(row)->FName.view() == name) return row;
        return -1;
    };
    selection.select(model.index(rowOf("a.txt"), 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index to c.txt without adding it to the selection, so only a.txt
    // stays selected.
    selection.setCurrentIndex(model.index(rowOf("c.txt"), 0), QItemSelectionModel::NoUpdate);
    // QItemSelectionModel keeps persistent indexes. The checks below pass only if Sort remaps
    // them, so the selection stays on a.txt and the current row on c.txt after rows move.
    model.Sort(static_cast<int>(TExplorerColumn::Name), true);
    const QModelIndexList selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(model.RowAt(selected.front().row())->FName.view(), "a.txt");
    EXPECT_EQ(model.RowAt(selection.currentIndex().row())->FName.view(), "c.txt");
}

}  // namespace
}  // namespace fscope::test
