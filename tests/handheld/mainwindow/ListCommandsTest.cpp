/*
 * Checks the two whole-list commands of ListCommands, ClearList and ClearCoupons, against a real
 * shopping-list database that ListFixture builds, with FakeServices recording every message box.
 * Each command first asks a Yes/No warning question. On Yes it rewrites rows and returns true,
 * which these tests treat as a request to reload the list. On No it changes nothing and returns
 * false. A database trigger that refuses one row shows that a failed command leaves every row as
 * it was and adds an Ok-only report.
 */
#include "handheld/mainwindow/ListCommands.h"
#include "handheld/data/ShoppingListTable.h"
#include "tests/handheld/mainwindow/ListFixture.h"

#include <QFile>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

class ListCommandsTest : public ListFixture {
  protected:
    // Milk is needed and has a coupon, Eggs is ticked with quantity 0, Bread is needed and
    // ticked, Salt is neither.
    void storeList() {
        // IDs follow the order given, so table() lists these as rows 1 to 4; Bread's coupon of -1
        // and Salt's department order of -1 check that negative values survive the commands.
        store({{.name = QStringLiteral("Milk"),
                .quantity = 2,
                .price = 1.5,
                .coupon = 1,
                .deptOrder = 3},
               {.name = QStringLiteral("Eggs"), .quantity = 0, .checked = 1, .deptOrder = 3},
               {.name = QStringLiteral("Bread"),
                .quantity = 3,
                .dept = QStringLiteral("Bakery"),
                .price = 2.25,
                .checked = 1,
                .coupon = -1,
                .deptOrder = 1},
               {.name = QStringLiteral("Salt"),
                .quantity = 0,
                .dept = QStringLiteral("Spices"),
                .deptOrder = -1}});
    }

    // Built from the fixture's app_, which exists first because base-class members are initialised
    // before this member.
    ListCommands commands_{app_};
};

TEST_F(ListCommandsTest, ClearListZeroesQuantitiesAndTicksAndKeepsTheRest) {
    storeList();
    ASSERT_TRUE(commands_.ClearList());

    // Exactly one message, the question; a successful clear adds no report of its own.
    ASSERT_EQ(fake_.messages().size(), 1);
    const FakeServices::Message& question = fake_.messages().first();
    EXPECT_EQ(question.text, ListCommands::kClearListQuestion);
    EXPECT_EQ(question.text, QStringLiteral("Create a new list?  This will reset all quantities "
                                            "in your existing list to zero."));
    EXPECT_EQ(question.caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.icon, MessageIcon::Warning);
    // Eggs (ticked, quantity 0) is unticked too; no row is removed; prices, coupons and
    // department orders stay.
    EXPECT_EQ(table(),
              (QStringList{QStringLiteral("1|Milk|0|0|1|1.5|3"), QStringLiteral("2|Eggs|0|0|0|0|3"),
                           QStringLiteral("3|Bread|0|0|-1|2.25|1"),
                           QStringLiteral("4|Salt|0|0|0|0|-1")}));
}

// Only the Coupon column changes: Milk goes from 1 to 0 and Bread from -1 to 0, while quantities
// and ticks stay; Salt's coupon was already 0, so its row must equal its string from before.
TEST_F(ListCommandsTest, ClearCouponsZeroesCouponsOnly) {
    storeList();
    const QStringList before = table();
    ASSERT_TRUE(commands_.ClearCoupons());

    EXPECT_EQ(fake_.messageTexts(), QStringList{QStringLiteral("Clear all coupons in memory?")});
    EXPECT_EQ(fake_.messages().first().buttons, MessageButtons::YesNo);
    EXPECT_EQ(fake_.messages().first().icon, MessageIcon::Warning);
    EXPECT_EQ(table(),
              (QStringList{QStringLiteral("1|Milk|2|0|0|1.5|3"), QStringLiteral("2|Eggs|0|1|0|0|3"),
                           QStringLiteral("3|Bread|3|1|0|2.25|1"), before.at(3)}));
}

TEST_F(ListCommandsTest, ClearCouponsWithoutCouponsStillAsksForAReload) {
    store({{.name = QStringLiteral("Milk")}, {.name = QStringLiteral("Tea")}});
    const QStringList before = table();
    // Even with nothing to clear, the Yes answer still gives true.
    EXPECT_TRUE(commands_.ClearCoupons());
    EXPECT_EQ(table(), before);
    EXPECT_EQ(fake_.messages().size(), 1);
}

TEST_F(ListCommandsTest, AnswerNoChangesNothingAndNeedsNoReload) {
    storeList();
    const QStringList before = table();
    // Each queued answer is used by one question in turn, so both commands are refused.
    fake_.answer(MessageAnswer::No);
    fake_.answer(MessageAnswer::No);
    EXPECT_FALSE(commands_.ClearList());
    EXPECT_FALSE(commands_.ClearCoupons());
    EXPECT_EQ(table(), before);
    // Both questions were still asked before the refusals.
    EXPECT_EQ(fake_.messages().size(), 2);
}

// A row that cannot be written part-way through leaves every row as it was, and the user is
// told; the list is reloaded all the same.
TEST_F(ListCommandsTest, FailurePartWayLeavesTheTableAsItWasAndIsReported) {
    struct Case {
        const char* name;
        // A pointer to a member function lets the loop below call either command through the same
        // code.
        bool (ListCommands::*command)();
        QString failure;
    };
    const Case cases[] = {
        {"Clear List", &ListCommands::ClearList, ListCommands::kClearListFailed},
        {"Clear Coupons", &ListCommands::ClearCoupons, ListCommands::kClearCouponsFailed},
    };
    storeList();
    // Bread (ID 3) comes after rows that both commands write.
    refuseWritesTo(3);
    // Taken after the trigger is installed, which adds a trigger but changes no row.
    const QStringList before = table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the record so each command's question sits at index 0 and its failure report at
        // index 1.
        fake_.clear();
        EXPECT_TRUE((commands_.*c.command)());
        // Milk and Eggs are written before Bread fails, so this equality shows their changes were
        // undone as well.
        EXPECT_EQ(table(), before);
        ASSERT_EQ(fake_.messages().size(), 2);
        EXPECT_EQ(fake_.messages().at(1).text, c.failure);
        EXPECT_EQ(fake_.messages().at(1).caption, QStringLiteral("Basketeer"));
        EXPECT_EQ(fake_.messages().at(1).buttons, MessageButtons::Ok);
    }
}

// The reload that follows reports a table that cannot be read; nothing is made.
TEST_F(ListCommandsTest, MissingDatabaseIsLeftToTheReload) {
    // No store() call is made, so no database file exists, yet both Yes answers still return true.
    EXPECT_TRUE(commands_.ClearList());
    EXPECT_TRUE(commands_.ClearCoupons());
    EXPECT_EQ(fake_.messageTexts(),
              (QStringList{ListCommands::kClearListQuestion, ListCommands::kClearCouponsQuestion}));
    EXPECT_FALSE(QFile::exists(device_.path(ShoppingListTable::kDatabasePath)));
}

} // namespace
