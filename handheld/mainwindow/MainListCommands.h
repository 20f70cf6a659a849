#pragma once

#include <QString>

#include <functional>

class CShopApp;
class QAbstractItemModel;
class QWidget;

// The main window's commands that act on the whole list or only open a dialog: Clear List,
// Clear Coupons, Copy List, Arrange Departments, Rename, Options, About and Help. The window
// carries them out through this object and lends it the few operations they need.
class MainListCommands {
  public:
    static constexpr int kClearListCommand = 32771;
    static constexpr int kArrangeCommand = 32776;
    static constexpr int kCopyListCommand = 32789;
    static constexpr int kAboutCommand = 32790;
    static constexpr int kOptionsCommand = 32795;
    static constexpr int kRenameCommand = 32798;
    static constexpr int kClearCouponsCommand = 32802;
    static constexpr int kHelpCommand = 57670;

    // What the commands ask of the main window.
    struct Window {
        QWidget* widget = nullptr;
        const QAbstractItemModel* list = nullptr;
        std::function<void()> reloadList;
        std::function<void()> rebuildTabs;
        std::function<void()> focusList;
        // Sets the application's list font on the tab strip.
        std::function<void()> setTabFont;
        std::function<void()> readControls;
        // The store of the store tab shown; empty on the Need tab.
        std::function<QString()> shownStore;
    };

    MainListCommands(CShopApp& app, Window window);

    // Carries out the command; false when it is not one of these.
    bool Run(int command);

  private:
    void OnClearList();
    void OnClearCoupons();
    void OnCopyList();
    void OnArrange();
    void OnRename();
    void OnOptions();
    void OnAbout();

    CShopApp& app_;
    Window window_;
};
