#include "uikit/ActionTable.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QWidget>
#include <stdexcept>

#include "uikit/ModalHost.h"

namespace fscope {

TAvailability Requires(std::function<bool()> test, QString whyNot) {
    return [test = std::move(test), whyNot = std::move(whyNot)] {
        return test() ? QString() : whyNot;
    };
}

TAvailability Both(TAvailability first, TAvailability second) {
    return [first = std::move(first), second = std::move(second)] {
        const QString reason = first();
        return reason.isEmpty() ? second() : reason;
    };
}

QString PlainCaption(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&')
            text += caption[i];
        else if (i + 1 < caption.size() && caption[i + 1] == '&')
            text += caption[++i];
    }
    return text;
}

namespace {

// The tip of an available command: its hint, or its caption.
QString BaseTip(const TActionRow& row) {
    return row.hint.isEmpty() ? PlainCaption(row.caption) : row.hint;
}

}  // namespace

TActionTable::TActionTable(QWidget& window, std::function<void(const std::function<void()>&)> run)
    : window_(window), run_(std::move(run)) {}

QAction* TActionTable::Add(TActionRow row) {
    auto* action = new QAction(row.caption, &window_);
    action->setObjectName(row.name);
    action->setShortcut(row.shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(row.checkable);
    if (!row.hint.isEmpty()) action->setToolTip(row.hint);
    if (row.icon)
        action->setIcon(QIcon::fromTheme(
            row.icon, row.fallbackIcon == QStyle::SP_CustomBase
                          ? QIcon()
                          : QApplication::style()->standardIcon(row.fallbackIcon)));
    // The action calls the owner's runner with the command straight away: no code of the table
    // runs between the key and the command.
    if (row.command)
        QObject::connect(action, &QAction::triggered, &window_, std::bind(run_, row.command));
    action->setEnabled(static_cast<bool>(row.command));
    window_.addAction(action);
    actions_[row.name] = action;
    rows_.push_back(std::move(row));
    return action;
}

QAction* TActionTable::Action(const std::string& name) const {
    const auto found = actions_.find(name);
    if (found == actions_.end()) throw std::logic_error("no action " + name);
    return found->second;
}

QAction* TActionTable::Item(const std::string& name, const char* itemName, const QString& caption,
                            QObject* parent) {
    QAction* action = Action(name);
    auto* item = new QAction(caption.isEmpty() ? action->text() : caption, parent);
    item->setObjectName(itemName);
    // The command's name, so a place that shows the item can be traced back to its command.
    item->setProperty("command", QString::fromStdString(name));
    item->setIcon(action->icon());
    item->setCheckable(action->isCheckable());
    item->setChecked(action->isChecked());
    item->setEnabled(action->isEnabled());
    // The hint while the command is available, the reason it is not otherwise.
    const auto mirrorTips = [item, action, hint = HintOf(name)] {
        item->setToolTip(action->isEnabled() ? hint : action->toolTip());
        item->setStatusTip(action->statusTip());
    };
    mirrorTips();
    // Shown in the menu; as a widget shortcut of the menu it fires only while the menu is open,
    // where the window's shortcuts do not reach.
    item->setShortcut(action->shortcut());
    item->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, item, [item, action, mirrorTips] {
        item->setEnabled(action->isEnabled());
        item->setChecked(action->isChecked());
        mirrorTips();
    });
    QObject::connect(action, &QAction::toggled, item, &QAction::setChecked);
    return item;
}

void TActionTable::ReachEveryWindow(const std::string& name) {
    QAction* action = Action(name);
    // An application shortcut fires in every window that no modal window blocks; the modal
    // windows carry the action themselves while they run.
    action->setShortcutContext(Qt::ApplicationShortcut);
    ReachModalWindows(*action);
}

QString TActionTable::HintOf(const std::string& name) const {
    for (const TActionRow& row : rows_)
        if (row.name == name) return row.hint;
    return {};
}

void TActionTable::Update() {
    for (const TActionRow& row : rows_) {
        QAction* action = actions_.at(row.name);
        const QString whyNot = !row.command       ? QStringLiteral("Not available on this system")
                               : row.availability ? row.availability()
                                                  : QString();
        action->setEnabled(whyNot.isEmpty());
        // Only an explicit tip shows in a menu: the hint, or the reason with what it is for.
        action->setToolTip(whyNot.isEmpty() ? row.hint : BaseTip(row) + "\n" + whyNot);
        action->setStatusTip(whyNot);
    }
}

void TActionTable::RequestUpdate() {
    if (updatePending_) return;
    updatePending_ = true;
    // Bound to the window: a request still queued when the window goes is dropped with it.
    QMetaObject::invokeMethod(
        &window_,
        [this] {
            updatePending_ = false;
            Update();
        },
        Qt::QueuedConnection);
}

}  // namespace fscope
