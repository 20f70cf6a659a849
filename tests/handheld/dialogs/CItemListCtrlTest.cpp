/*
 * Drives CItemListCtrl with simulated touches on its viewport and checks four things: the
 * selection, the tapped signal, the commandChosen signal and the context menu it opens. Before
 * each test the fixture fills a 5 x 3 model, shows the list and selects row 1. Three QSignalSpy
 * members record every emission of tapped, commandChosen and clicked. Helpers find the menu as the
 * list's visible QMenu child and read its action texts. A test can therefore press, wait for the
 * hold delay, trigger an action and close the menu itself.
 */
#include "handheld/dialogs/CItemListCtrl.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

class CItemListCtrlTest : public ::testing::Test {
  protected:
    // Each of the 15 cells gets its own text, r0c0 through r4c2, so rows can be told apart; the
    // model takes ownership of the items.
    CItemListCtrlTest() : model_(5, 3) {
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                model_.setItem(row, column,
                               new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
        list_.setModel(&model_);
        list_.setGeometry(0, 0, 240, 300); // room below the last row
        list_.show();
        // Row 1 is the starting selection that tests compare against when a touch must change
        // nothing.
        list_.SelectRow(1);
    }

    // Points are in viewport coordinates: the given x and the vertical centre of column 0 of that
    // row. For example, rowPoint(3, 10) is 10 pixels in from the left on row 3.
    QPoint rowPoint(int row, int x = 60) const {
        return {x, list_.visualRect(model_.index(row, 0)).center().y()};
    }
    QMenu* openMenu() const {
        // A menu counts as open only while it is visible, so a closed QMenu that is still parented
        // to the list yields null.
        QMenu* menu = list_.findChild<QMenu*>();
        return menu && menu->isVisible() ? menu : nullptr;
    }
    bool waitForMenu() {
        // Spins the event loop for up to 3 seconds, which leaves room for the hold delay to fire.
        return QTest::qWaitFor([this] { return openMenu() != nullptr; }, 3000);
    }
    QStringList menuTexts() const {
        QStringList texts;
        // Callers must already know a menu is open, since openMenu() returns null otherwise.
        for (QAction* action : openMenu()->actions())
            texts.append(action->text());
        return texts;
    }
    QAction* menuAction(const QString& text) const {
        for (QAction* action : openMenu()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    QStandardItemModel model_;
    CItemListCtrl list_;
    // The spies are declared after list_, so they exist before the constructor body runs
    // SelectRow(1).
    QSignalSpy tapped_{&list_, &CItemListCtrl::tapped};
    QSignalSpy commands_{&list_, &CItemListCtrl::commandChosen};
    QSignalSpy clicked_{&list_, &QAbstractItemView::clicked};
};

// Menu texts in display order, with & marking mnemonics. EachMenuItemSendsItsCommand pairs them by
// index with the command values it expects.
const QStringList kMenuTexts = {"&Edit", "C&heck",       "&+ 1",
                                "- 1",   "&Delete item", "C&opy list to clipboard"};

TEST_F(CItemListCtrlTest, TapSelectsTheRowThenActsAsAnOrdinaryTap) {
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, rowPoint(3, 10));
    EXPECT_EQ(list_.SelectionMark(), 3);
    EXPECT_TRUE(list_.selectionModel()->isRowSelected(3, {}));
    ASSERT_EQ(tapped_.count(), 1);
    // In the list's own coordinates: on the row's box, near the left edge.
    const QPoint pos = tapped_.first().first().toPoint();
    // The reported position is mapped from viewport to list coordinates, so the signal gives the
    // spot on the list itself.
    EXPECT_EQ(pos, list_.viewport()->mapTo(&list_, rowPoint(3, 10)));
    EXPECT_LT(pos.x(), 23);
    EXPECT_EQ(clicked_.count(), 1);
    EXPECT_EQ(openMenu(), nullptr);
}

TEST_F(CItemListCtrlTest, TapBelowTheLastRowChangesNothing) {
    // This point is 30 pixels below row 4's bottom edge but still inside the 300-pixel-high list,
    // so indexAt finds no row there.
    const QPoint below(60, list_.visualRect(model_.index(4, 0)).bottom() + 30);
    ASSERT_FALSE(list_.indexAt(below).isValid());
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(list_.viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(list_.SelectionMark(), 1);
    EXPECT_TRUE(list_.selectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(tapped_.count(), 0);
    EXPECT_EQ(clicked_.count(), 0);
    // A hold there opens no menu either.
    QTest::mousePress(list_.viewport(), Qt::LeftButton, {}, below);
    // Waiting the hold time plus 300 ms gives any hold timer a chance to fire; wait() returning
    // false means no command was sent.
    EXPECT_FALSE(commands_.wait(CItemListCtrl::kHoldMilliseconds + 300));
    EXPECT_EQ(openMenu(), nullptr);
    QTest::mouseRelease(list_.viewport(), Qt::LeftButton, {}, below);
}

TEST_F(CItemListCtrlTest, HoldingARowSelectsItAndOpensTheMenuAtTheSpot) {
    QTest::mousePress(list_.viewport(), Qt::LeftButton, {}, rowPoint(3));
    EXPECT_EQ(list_.SelectionMark(), 3); // selected at once, before the menu
    ASSERT_TRUE(waitForMenu());
    EXPECT_EQ(menuTexts(), kMenuTexts);
    // The menu's top-left corner is the press point mapped to global coordinates.
    EXPECT_EQ(openMenu()->pos(), list_.viewport()->mapToGlobal(rowPoint(3)));

    menuAction("&Edit")->trigger();
    // Triggering the action directly leaves the menu shown, so it is closed here before the
    // release.
    openMenu()->close();
    ASSERT_EQ(commands_.count(), 1);
    EXPECT_EQ(commands_.first().first().toInt(), CItemListCtrl::kEditCommand);
    EXPECT_EQ(list_.SelectionMark(), 3);
    // The release that ends the hold is no tap.
    QTest::mouseRelease(list_.viewport(), Qt::LeftButton, {}, rowPoint(3));
    EXPECT_EQ(tapped_.count(), 0);
}

TEST_F(CItemListCtrlTest, EachMenuItemSendsItsCommand) {
    // Expected command values in kMenuTexts order; for example, index 0, &Edit, must send 32791,
    // and index 2, &+ 1, must send 32778.
    const int expected[] = {32791, 32803, 32778, 32779, 32792, 32789};
    for (int i = 0; i < kMenuTexts.size(); ++i) {
        // i % 5 spreads the six items over the five rows, so the sixth item reuses row 0.
        QTest::mousePress(list_.viewport(), Qt::LeftButton, {}, rowPoint(i % 5));
        ASSERT_TRUE(waitForMenu());
        QMenu* menu = openMenu();
        menuAction(kMenuTexts[i])->trigger();
        menu->close();
        QTest::mouseRelease(list_.viewport(), Qt::LeftButton, {}, rowPoint(i % 5));
        ASSERT_EQ(commands_.count(), i + 1);
        EXPECT_EQ(commands_.last().first().toInt(), expected[i]) << qPrintable(kMenuTexts[i]);
    }
}

TEST_F(CItemListCtrlTest, DismissingTheMenuSendsNothing) {
    // A context-menu event opens the menu at once, without the hold delay, so openMenu() is
    // checked without waiting.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, rowPoint(4),
                                 list_.viewport()->mapToGlobal(rowPoint(4)));
    QApplication::sendEvent(list_.viewport(), &rightClick);
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(list_.SelectionMark(), 4);
    EXPECT_EQ(menuTexts(), kMenuTexts);
    // Escape closes the menu without triggering any action, so no command may appear.
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(commands_.count(), 0);
}

TEST_F(CItemListCtrlTest, ShortTapsAndSlidesOpenNoMenu) {
    // The click on row 2 counts as one tap. The press on row 3 followed by a 40-pixel move must
    // cancel the hold, yet its release still counts as the second tap.
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, rowPoint(2));
    QTest::mousePress(list_.viewport(), Qt::LeftButton, {}, rowPoint(3));
    QTest::mouseMove(list_.viewport(), rowPoint(3) + QPoint(40, 0));
    EXPECT_FALSE(commands_.wait(CItemListCtrl::kHoldMilliseconds + 300));
    EXPECT_EQ(openMenu(), nullptr);
    QTest::mouseRelease(list_.viewport(), Qt::LeftButton, {}, rowPoint(3) + QPoint(40, 0));
    EXPECT_EQ(tapped_.count(), 2);
}

TEST_F(CItemListCtrlTest, PassesClearListAboutAndEditOnToItsParent) {
    for (const int command : {32771, 32790, 32791})
        EXPECT_TRUE(list_.ForwardCommand(command)) << command;
    // 32778, the value paired with &+ 1, is refused and emits nothing, so only the three forwarded
    // commands are recorded, in call order.
    EXPECT_FALSE(list_.ForwardCommand(32778));
    ASSERT_EQ(commands_.count(), 3);
    EXPECT_EQ(commands_.at(0).first().toInt(), 32771);
    EXPECT_EQ(commands_.at(1).first().toInt(), 32790);
    EXPECT_EQ(commands_.at(2).first().toInt(), 32791);
}

} // namespace
