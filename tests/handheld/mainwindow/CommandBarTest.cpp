/*
 * Drives the command bar inside a real, shown window. Its Tools menu and its toolbar are checked
 * for entries, order, pictures and tips, and clicks on them are watched through the commandChosen
 * signal, which carries the chosen command's number. The quantity filter button is checked for its
 * enabled and checked state as SetQuantityFilter changes it. Every test relies on the window being
 * shown and exposed before any click, since visibility and geometry are read from the screen.
 */
#include "handheld/mainwindow/CommandBar.h"
#include "handheld/resources/ResourceIds.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The bar at the bottom of a 240 pixel wide window, as the main window holds it.
class CommandBarTest : public ::testing::Test {
  protected:
    CommandBarTest() {
        // The fixed 240 pixel width is the width that every toolbar button must fit into below.
        window_.setFixedSize(240, 100);
        // Low on the screen, with room above for the menu.
        window_.move(40, 380);
        bar_ = new CommandBar(&window_);
        // The bar spans the window's full width and sits flush with its bottom edge.
        bar_->setGeometry(0, window_.height() - CommandBar::kHeight, 240, CommandBar::kHeight);
        window_.show();
        // Clicks and geometry checks need a window that the platform has actually drawn.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    QWidget* buttonOf(int command) const {
        // Returns the button widget the toolbar made for the command's action, or null when that
        // action is not on the toolbar.
        return bar_->Toolbar()->widgetForAction(bar_->Action(command));
    }

    QWidget window_;
    CommandBar* bar_ = nullptr;
};

// "text|command" of each entry of a menu or toolbar; a separator is "-".
QStringList entries(const QList<QAction*>& actions) {
    QStringList texts;
    // Builds "text|objectName" for each entry, where the object name holds the command number.
    for (const QAction* action : actions)
        texts.append(action->isSeparator()
                         ? QStringLiteral("-")
                         : action->text() + QLatin1Char('|') + action->objectName());
    // Separators come out as "-" so the expected lists show where the menu is split.
    return texts;
}

TEST_F(CommandBarTest, ToolsMenuHoldsTheCommandsInOrder) {
    EXPECT_EQ(bar_->ToolsMenu()->title(), QStringLiteral("&Tools"));
    EXPECT_EQ(bar_->ToolsMenu()->objectName(), QStringLiteral("130"));
    EXPECT_EQ(
        entries(bar_->ToolsMenu()->actions()),
        (QStringList{"&New Item|32793", "&Delete Item|32792", "&Edit Item|32791",
                     "&Arrange Departments|32776", "Rena&me...|32798", "-", "C&lear List|32771",
                     "Clear Co&upons|32802", "&Copy List|32789", "Re&fresh|32804", "-",
                     "A&bout Basketeer|32790", "&Options|32795", "-", "&Help|57670"}));
}

TEST_F(CommandBarTest, ToolsMenuRisesFromTheBarAndReportsTheChosenCommand) {
    QSignalSpy chosen(bar_, &CommandBar::commandChosen);
    QMenu* menu = bar_->ToolsMenu();
    // Each pass opens the menu afresh, since choosing a command closes it.
    for (const int command : {32771, 32798, 57670}) {
        SCOPED_TRACE(command);
        QTest::mouseClick(bar_->ToolsButton(), Qt::LeftButton);
        // The click opens the menu as a window of its own, so the test waits until it is drawn
        // before reading its geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // It opens upwards, over the window, not below the bottom of the screen.
        EXPECT_LE(menu->geometry().bottom(), bar_->ToolsButton()->mapToGlobal(QPoint(0, 0)).y());
        QAction* action = bar_->Action(command);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // The signal may arrive during the click itself or after it, so the spy waits up to a
        // second only when nothing has come yet.
        ASSERT_TRUE(chosen.count() > 0 || chosen.wait(1000));
        EXPECT_EQ(chosen.takeFirst().at(0).toInt(), command);
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(CommandBarTest, ToolbarButtonsShowTheirPicturesAndTipsAndReportTheirCommands) {
    EXPECT_EQ(bar_->Toolbar()->objectName(), QStringLiteral("131"));
    EXPECT_EQ(bar_->Toolbar()->iconSize(), QSize(16, 15));
    QStringList commands;
    // Only object names are compared here, since the toolbar's entries have no text to check.
    for (const QAction* action : bar_->Toolbar()->actions())
        commands.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(commands,
              (QStringList{"32778", "32779", "32780", "32782", "32781", "32801", "-", "57670"}));

    QSignalSpy chosen(bar_, &CommandBar::commandChosen);
    // The filter button starts disabled and would send nothing when clicked, so it is enabled
    // before the loop clicks every button.
    bar_->SetQuantityFilter(true, false);
    for (const resources::ToolbarButton& button : resources::kToolbarButtons) {
        // Entries without a picture are skipped, so only entries that have one are checked as
        // toolbar buttons.
        if (button.image < 0)
            continue;
        SCOPED_TRACE(button.command);
        QAction* action = bar_->Action(button.command);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(button.toolTip));
        EXPECT_FALSE(action->icon().pixmap(16, 15).isNull());
        QWidget* shown = buttonOf(button.command);
        ASSERT_NE(shown, nullptr);
        // Every button fits on the 240 pixel bar: none is pushed into an overflow menu.
        EXPECT_TRUE(shown->isVisible());
        // The button's right edge, mapped into bar coordinates, may not pass the bar's width.
        EXPECT_LE(shown->mapTo(bar_, QPoint(shown->width(), 0)).x(), bar_->width());
        QTest::mouseClick(shown, Qt::LeftButton);
        // Exactly one signal per click, and takeFirst empties the spy for the next button.
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.takeFirst().at(0).toInt(), button.command);
    }
    // The menu's Help and the toolbar's question mark are one command.
    EXPECT_TRUE(bar_->ToolsMenu()->actions().contains(bar_->Action(CommandBar::kHelpCommand)));
    // An unknown command number gives no action.
    EXPECT_EQ(bar_->Action(12345), nullptr);
}

TEST_F(CommandBarTest, FilterButtonStartsDisabledAndShowsTheFilterState) {
    QSignalSpy chosen(bar_, &CommandBar::commandChosen);
    QAction* filter = bar_->Action(CommandBar::kQuantityFilterCommand);
    EXPECT_FALSE(filter->isEnabled());
    EXPECT_TRUE(filter->isCheckable());
    // A disabled action ignores the click, so no signal is sent.
    QTest::mouseClick(buttonOf(CommandBar::kQuantityFilterCommand), Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);

    // On a store tab the button can be used and stays pressed while the filter is on.
    bar_->SetQuantityFilter(true, false);
    QTest::mouseClick(buttonOf(CommandBar::kQuantityFilterCommand), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toInt(), CommandBar::kQuantityFilterCommand);
    // The action is checkable, so the click also leaves it checked.
    EXPECT_TRUE(filter->isChecked());

    bar_->SetQuantityFilter(false, false);
    EXPECT_FALSE(filter->isEnabled());
    EXPECT_FALSE(filter->isChecked());
    // Disabling through SetQuantityFilter clears the check without sending a command.
    EXPECT_EQ(chosen.count(), 0);
}

} // namespace
