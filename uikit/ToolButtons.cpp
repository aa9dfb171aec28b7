/*
 * Fills a toolbar from a button list: a button without an action becomes a separator, and each
 * other button becomes a table item whose widget gets the button's object name, tool tip and
 * accessible name; a button with its own text shows that text only.
 */
#include "uikit/ToolButtons.h"

#include <QToolBar>
#include <QToolButton>

#include "uikit/ActionTable.h"

namespace fscope {

void AddToolButtons(QToolBar& bar, TActionTable& table, std::span<const TToolButton> buttons) {
    for (const TToolButton& button : buttons) {
        if (!button.action) {
            bar.addSeparator();
            continue;
        }
        QAction* item =
            table.Item(button.action, button.name, button.text ? button.text : "", &bar);
        item->setToolTip(button.hint);
        bar.addAction(item);
        QWidget* widget = bar.widgetForAction(item);
        widget->setObjectName(button.name);
        widget->setToolTip(button.hint);
        widget->setAccessibleName(button.hint);
        if (button.text)
            if (auto* tool = qobject_cast<QToolButton*>(widget))
                tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

}  // namespace fscope
