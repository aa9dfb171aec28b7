#pragma once
// Gives a new widget the object name the program's commands and tests know it by, and the name a
// screen reader says when the widget shows no label of its own.

#include <QString>

namespace fscope {

template <class Widget>
Widget* Named(Widget* widget, const char* name, const QString& accessibleName = {}) {
    widget->setObjectName(name);
    if (!accessibleName.isEmpty()) widget->setAccessibleName(accessibleName);
    return widget;
}

}  // namespace fscope
