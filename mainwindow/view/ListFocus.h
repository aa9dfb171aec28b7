#pragma once
// TListFocus: the one place where the commands that act on "the list the user works in" (Select
// All, Clear Selection, Copy Paths, Delete, Properties) find that list. Each tab page registers
// its list and the commands that list answers; the list of the page shown in the tabs is the one
// with the focus, whichever widget holds the keyboard focus (a menu, the tree, the treemap).
// Window thread only.

#include <functional>
#include <utility>
#include <vector>

class QAbstractItemView;
class QTabWidget;
class QWidget;

namespace fscope {

enum class TListCommand { CopyPaths, Delete, Properties };

// A list of a tab page as the commands see it. A command left empty is not offered on it.
struct TFocusList {
    explicit TFocusList(QAbstractItemView* list, std::function<void()> copy = {},
                        std::function<void()> remove = {}, std::function<void()> show = {})
        : view(list),
          copyPaths(std::move(copy)),
          deleteRows(std::move(remove)),
          properties(std::move(show)) {}

    QAbstractItemView* view;
    std::function<void()> copyPaths;
    std::function<void()> deleteRows;
    std::function<void()> properties;
};

class TListFocus {
public:
    // `selectionChanged` runs whenever the selection of a registered list changes (the commands'
    // availability follows it).
    TListFocus(const QTabWidget& pages, std::function<void()> selectionChanged)
        : pages_(pages), selectionChanged_(std::move(selectionChanged)) {}

    // Registers the list of `page` (a page of the tabs, added now or later); its view has its
    // model already.
    void Add(const QWidget* page, TFocusList list);

    // The list of the page shown; null when that page has none.
    const TFocusList* Current() const;
    // Selects every row of the focused list, or clears its selection.
    void SelectAll(bool select) const;
    // The focused list answers `command`.
    bool Answers(TListCommand command) const;
    // As Answers, and rows of the list are selected.
    bool Offers(TListCommand command) const;
    // Runs `command` on the focused list; nothing when it does not answer it.
    void Run(TListCommand command) const;

private:
    const std::function<void()>* Handler(TListCommand command) const;

    const QTabWidget& pages_;
    std::function<void()> selectionChanged_;
    std::vector<std::pair<const QWidget*, TFocusList>> lists_;
};

}  // namespace fscope
