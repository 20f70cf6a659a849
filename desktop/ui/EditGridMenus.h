#pragma once

#include <functional>

class GridHistory;
class QLineEdit;
class QMainWindow;

// The grid editor's menus (File, Edit, Tools, Help) and its tool bar (Undo, Redo and the find
// box). Each command runs what the window lends for it.
class EditGridMenus {
  public:
    struct Commands {
        std::function<void()> print;
        std::function<void()> refresh;
        std::function<void()> quit;
        std::function<void()> editItem;
        std::function<void()> find;
        std::function<void()> clearList;
        std::function<void()> sync;
        std::function<void()> deleteItem;
        std::function<void()> clearCoupons;
        std::function<void()> help;
    };

    // Adds the menus and the tool bar to window; returns the tool bar's find box.
    static QLineEdit* build(QMainWindow& window, GridHistory& history, const Commands& commands);
};
