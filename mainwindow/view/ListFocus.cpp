/*
 * Routes the list commands to the list registered for the tab page that `pages_` currently shows.
 * Add stores (page, list) pairs and hooks each view's selection changes to the shared callback.
 * Current finds the first pair whose page is the current widget. Handler turns a command into that
 * list's function, or null when the function is empty, and Answers, Offers and Run build on it.
 */
#include "mainwindow/view/ListFocus.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTabWidget>

namespace fscope {

void TListFocus::Add(const QWidget* page, TFocusList list) {
    // The selection model must exist now: a view that gets its model after Add never reports
    // selection changes. The view is the receiver, so the connection ends when the view is
    // destroyed.
    if (list.view && list.view->selectionModel() && selectionChanged_)
        QObject::connect(list.view->selectionModel(), &QItemSelectionModel::selectionChanged,
                         list.view, [this] { selectionChanged_(); });
    lists_.emplace_back(page, std::move(list));
}

const TFocusList* TListFocus::Current() const {
    const QWidget* page = pages_.currentWidget();
    // A page registered twice resolves to its first entry.
    for (const auto& [owner, list] : lists_)
        if (owner == page) return &list;
    return nullptr;
}

void TListFocus::SelectAll(bool select) const {
    const TFocusList* list = Current();
    if (!list || !list->view || !list->view->model() || list->view->model()->rowCount() == 0)
        return;
    if (select)
        list->view->selectAll();
    else
        list->view->clearSelection();
}

const std::function<void()>* TListFocus::Handler(TListCommand command) const {
    const TFocusList* list = Current();
    if (!list) return nullptr;
    const std::function<void()>* handler = nullptr;
    switch (command) {
        case TListCommand::CopyPaths:
            handler = &list->copyPaths;
            break;
        case TListCommand::Delete:
            handler = &list->deleteRows;
            break;
        case TListCommand::Properties:
            handler = &list->properties;
            break;
    }
    return handler && *handler ? handler : nullptr;
}

bool TListFocus::Answers(TListCommand command) const { return Handler(command) != nullptr; }

bool TListFocus::Offers(TListCommand command) const {
    const TFocusList* list = Current();
    // Answers is checked first, so Current is known to be non-null when `list` is read.
    return Answers(command) && list->view && list->view->selectionModel() &&
           list->view->selectionModel()->hasSelection();
}

void TListFocus::Run(TListCommand command) const {
    if (const std::function<void()>* handler = Handler(command)) (*handler)();
}

}  // namespace fscope
