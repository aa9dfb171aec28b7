#pragma once
// ActionTable: the window's commands as data. Each row (object name, category, caption,
// shortcut, picture, hint, command, enabling rule) owns one QAction, added to the window so its
// shortcut fires wherever the focus is in the window (or, after ReachEveryWindow, in any window
// of the program). Menus, toolbars and context menus show
// the same command through items made by Item(): they carry their own object name and caption,
// mirror the action's enabled and checked state, and trigger it. A row without a command is one
// this system does not offer: it stays disabled. Update() evaluates every rule in one pass; a
// command it disables says why in its tool tip and status tip, so no command is greyed out
// unexplained.

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <QStyle>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace fscope {

// When a command can run: the reason it cannot run now, or "" when it can.
using TAvailability = std::function<QString()>;

// Available while `test` holds; otherwise `whyNot` tells the user what to do first.
TAvailability Requires(std::function<bool()> test, QString whyNot);
// Available while both are; the first one's reason when it is not.
TAvailability Both(TAvailability first, TAvailability second);

// A caption as it reads, without its mnemonic marks ("Same Name && &Size" reads "Same Name &
// Size").
QString PlainCaption(const QString& caption);

struct TActionRow {
    const char* name;      // object name, e.g. "actScan"
    const char* category;  // "File", "Edit", ... ("" for none)
    QString caption;
    QKeySequence shortcut;
    const char* icon = nullptr;  // freedesktop icon theme name
    QString hint;
    std::function<void()> command;    // empty: the command comes later (disabled)
    TAvailability availability = {};  // empty: enabled whenever it has a command
    bool checkable = false;
    // The style's picture where the desktop has no icon theme (SP_CustomBase: none).
    QStyle::StandardPixmap fallbackIcon = QStyle::SP_CustomBase;
};

class TActionTable {
public:
    // Actions are owned by `window`, which receives their shortcuts. Every command runs through
    // `run` (which shows what it throws).
    TActionTable(QWidget& window, std::function<void(const std::function<void()>&)> run);

    QAction* Add(TActionRow row);
    QAction* Action(const std::string& name) const;
    const std::vector<TActionRow>& Rows() const { return rows_; }

    // A menu or toolbar item for the action `name` with its own object name and caption (the
    // action's caption when empty). Its shortcut is shown but fires only in an open menu; the
    // action's own shortcut fires everywhere else.
    QAction* Item(const std::string& name, const char* itemName, const QString& caption,
                  QObject* parent);

    // Makes the shortcut of `name` work in every window of the program (the progress window,
    // the File Viewer, any modal window), not only in the table's window: for commands that
    // must reach a running job wherever the focus is, such as Stop.
    void ReachEveryWindow(const std::string& name);

    // Applies every row's enabling rule, with the reason of each disabled row in its tips.
    void Update();
    // Queues one Update() for when control returns to the event loop; requests made before then
    // share it. Commands and selection changes use this, so the rules run once, after the
    // command, and not inside its call chain.
    void RequestUpdate();

private:
    QString HintOf(const std::string& name) const;

    QWidget& window_;
    std::function<void(const std::function<void()>&)> run_;
    std::vector<TActionRow> rows_;
    std::map<std::string, QAction*> actions_;
    bool updatePending_ = false;
};

}  // namespace fscope
