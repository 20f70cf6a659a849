#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

// The strip at the bottom of the main window, as on a pocket computer: the "&Tools" menu
// (menu 130) and the toolbar (toolbar 131) with its pictures and tool tips. It carries out
// nothing itself: every item chosen is reported as its command number.
class CommandBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 26;
    static constexpr int kMenuId = 130;
    static constexpr int kToolbarId = 131;
    static constexpr int kQuantityFilterCommand = 32801;
    static constexpr int kHelpCommand = 57670;

    explicit CommandBar(QWidget* parent = nullptr);
    ~CommandBar() override;

    QToolButton* ToolsButton() const { return toolsButton_; }
    QMenu* ToolsMenu() const { return toolsMenu_; }
    QToolBar* Toolbar() const { return toolbar_; }
    // The action of a command of the menu or the toolbar (its objectName is the number);
    // nullptr for any other number. Help is one action, in the menu and on the toolbar.
    QAction* Action(int command) const;
    // The filter button can be used on store tabs only, and is shown pressed while the
    // quantity filter is on.
    void SetQuantityFilter(bool enabled, bool on);

  signals:
    void commandChosen(int command);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QAction* AddCommand(int command, const QString& text);
    // The menu rises from the bar, which sits at the bottom of the screen.
    void OpenToolsMenu();

    QToolButton* toolsButton_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QToolBar* toolbar_ = nullptr;
};
