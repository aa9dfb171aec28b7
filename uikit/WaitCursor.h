#pragma once
// Shows the busy cursor for as long as a short piece of work runs on the window thread.

#include <QCursor>
#include <QGuiApplication>

namespace fscope {

class TWaitCursor {
public:
    explicit TWaitCursor(Qt::CursorShape shape = Qt::WaitCursor) {
        QGuiApplication::setOverrideCursor(shape);
    }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace fscope
