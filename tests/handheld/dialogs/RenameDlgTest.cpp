/*
 * Tests the rename dialog and the rules behind it. The free RenameRules functions are checked
 * directly. A fixture then opens a CRenameDlg over a six-row shopping list stored on a temporary
 * device and drives it as a user would: open() calls OnInitDialog before showing it, the test
 * picks an old name, types a new one and clicks the button named "1". Each test then checks the
 * messages recorded by the fake services and the rows read back from the database. For a rename,
 * the confirmation question is recorded first and the outcome second, so a refused name records
 * only its refusal and a No answer records only the question.
 */
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CRenameDlg.h"
#include "platform/db/Connection.h"
#include "tests/handheld/dialogs/ShopDialogFixture.h"
#include "tests/support/UserTyping.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using platform::MessageAnswer;

// What the dialog says, written out here: a wrong or empty text in the product fails.
const QString kSaysTooLong = QStringLiteral("Please enter no more than 15 characters.");
const QString kSaysTaken = QStringLiteral("There is already one by that name.");
const QString kSaysApostrophe = QStringLiteral("Sorry, quotation marks are not allowed.");
const QString kSaysComplete = QStringLiteral(
    "Renaming complete.  You can rename another, or if you're finished, click 'Done'.");
const QString kSaysFailed = QStringLiteral("Unable to rename.  The shopping list could not be "
                                           "read or written, so nothing was changed.");
const QString kSaysNothingRenamed =
    QStringLiteral("Nothing was renamed: no item has that name any more.");

// Exact duplicates collapse to one entry and the empty name is dropped. The sort ignores case, so
// "bakery" comes before "Dairy" even though 'D' precedes 'b' by code point.
TEST(RenameRules, OldNamesAreListedOnceSortedIgnoringCase) {
    const QString empty;
    EXPECT_EQ(RenameRules::oldNameEntries({empty, "Produce", "Produce", "bakery", "Dairy"}),
              (QStringList{"bakery", "Dairy", "Produce"}));
    // An empty input gives an empty list, not a list holding one empty entry.
    EXPECT_EQ(RenameRules::oldNameEntries({}), QStringList{});
}

// The limit is 15 characters: "Fifteen letters" (7 + 1 + 7) passes and "Sixteen letters!" fails.
// "Sixteen letter's" is also 16 characters and is refused as too long rather than for its
// apostrophe, so length is checked first. A taken name matches regardless of case, and double
// quotes and the empty name pass.
TEST(RenameRules, RefusalsInTheirOrder) {
    const QStringList entries{"Dairy", "Produce"};
    const struct {
        const char* newName;
        std::optional<QString> refusal;
    } cases[] = {
        {"Veggies", std::nullopt},
        {"", std::nullopt},
        {"Fifteen letters", std::nullopt},
        {"Sixteen letters!", kSaysTooLong},
        {"Sixteen letter's", kSaysTooLong},
        {"produce", kSaysTaken},
        {"DAIRY", kSaysTaken},
        {"Mom's", kSaysApostrophe},
        {"\"Deli\"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameRules::refusal(entries, QString::fromUtf8(c.newName)), c.refusal)
            << c.newName;
}

// The fixture rows spell one department both "Produce" and "produce" and name a store with an
// apostrophe. This lets the tests reach case-sensitive matching and quoted text in the database.
class RenameDlgTest : public ShopDialogFixture {
  protected:
    void SetUp() override {
        store({{"Apples", "Produce", "Safeway"},
               {"Milk", "Dairy", "Safeway"},
               {"Pears", "Produce", "Kroger"},
               {"Lettuce", "produce", "Kroger"},
               {"Bagels", "bakery", "Mom's"},
               {"Cream", "Dairy", "Kroger"}});
    }

    // Replaces any earlier dialog and fills it through OnInitDialog before showing it. It then
    // waits until the window is exposed, so the simulated clicks and focus checks that follow
    // reach a mapped window.
    CRenameDlg& open() {
        dialog_ = std::make_unique<CRenameDlg>(app_);
        dialog_->OnInitDialog();
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }
    QComboBox* oldNames() const { return dialog_->findChild<QComboBox*>(QStringLiteral("1065")); }
    QLineEdit* newName() const { return dialog_->findChild<QLineEdit*>(QStringLiteral("1066")); }
    void typeNewName(const QString& text) { user_typing::replace(newName(), text); }
    // Picks the old name from the list, which copies it into the new-name box.
    void pickOldName(const QString& name) {
        pick(oldNames(), name);
        // Polls for up to 2000 ms instead of checking once, so a copy made later in the event loop
        // still passes. Being a fatal assertion in a void helper, a failure ends only this helper
        // and marks the test failed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return newName()->text() == name; }, 2000));
    }
    void clickRename() { click(dialog_.get(), QStringLiteral("1")); }

    std::unique_ptr<CRenameDlg> dialog_;
};

// The list holds the distinct Dept values with "Produce" and "produce" kept apart. The first
// entry, bakery, is current and is copied into the new-name box fully selected with the focus
// there, so the first keystroke replaces it. The fake records a single true keyboard request.
TEST_F(RenameDlgTest, OpensOnTheDepartmentsWithTheFirstOneReadyToBeRetyped) {
    open();
    EXPECT_TRUE(dialog_->findChild<QRadioButton*>(QStringLiteral("1067"))->isChecked());
    EXPECT_EQ(entries(oldNames()), (QStringList{"bakery", "Dairy", "Produce", "produce"}));
    EXPECT_EQ(oldNames()->currentText(), QStringLiteral("bakery"));
    EXPECT_EQ(newName()->text(), QStringLiteral("bakery"));
    EXPECT_EQ(newName()->selectedText(), QStringLiteral("bakery"));
    EXPECT_EQ(dialog_->focusWidget(), newName());
    EXPECT_EQ(fake_.keyboard(), QList<bool>{true});
}

// Clicking 1068 switches the list to the distinct Store values and Column() to "Store", and copies
// the first entry, Kroger, into the box. After a name is typed and another picked, clicking 1067
// brings back the departments and the box shows bakery again, so neither the typed nor the picked
// text survives a switch.
TEST_F(RenameDlgTest, TheViewButtonsRefillTheListAndClosingItCopiesTheOldName) {
    open();
    click(dialog_.get(), QStringLiteral("1068"));
    EXPECT_EQ(entries(oldNames()), (QStringList{"Kroger", "Mom's", "Safeway"}));
    EXPECT_EQ(newName()->text(), QStringLiteral("Kroger"));
    EXPECT_EQ(dialog_->Column(), QStringLiteral("Store"));

    typeNewName(QStringLiteral("Giant"));
    pickOldName(QStringLiteral("Safeway"));

    click(dialog_.get(), QStringLiteral("1067"));
    EXPECT_EQ(dialog_->Column(), QStringLiteral("Dept"));
    EXPECT_EQ(newName()->text(), QStringLiteral("bakery"));
}

// Only rows whose Dept equals "Produce" exactly change, rows 1 and 3. Row 4, spelled "produce",
// keeps its value, and the Store column is untouched. No answer is set, so the fake answers Yes
// unless told otherwise, which AnsweringNoChangesNothing relies on.
TEST_F(RenameDlgTest, ConfirmedRenameChangesEveryRowOfThatExactNameAtOnce) {
    open();
    pickOldName(QStringLiteral("Produce"));
    typeNewName(QStringLiteral("Veggies"));
    clickRename();

    ASSERT_EQ(fake_.messages().size(), 2);
    const FakeServices::Message& question = fake_.messages()[0];
    EXPECT_EQ(question.text,
              QStringLiteral("Change the Dept named 'Produce' to 'Veggies'.  Are you sure?"));
    EXPECT_EQ(question.caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(question.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(question.icon, platform::MessageIcon::Warning);
    EXPECT_EQ(fake_.messages()[1].text, kSaysComplete);
    EXPECT_EQ(
        columnById(QStringLiteral("Dept")),
        (QStringList{"1:Veggies", "2:Dairy", "3:Veggies", "4:produce", "5:bakery", "6:Dairy"}));
    EXPECT_EQ(
        columnById(QStringLiteral("Store")),
        (QStringList{"1:Safeway", "2:Safeway", "3:Kroger", "4:Kroger", "5:Mom's", "6:Kroger"}));

    // The list is read again: the new name is offered, the old one no longer.
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(entries(oldNames()), (QStringList{"bakery", "Dairy", "produce", "Veggies"}));
}

// Because Produce becomes Greens between the pick and the click, the dialog's update matches no
// row. Zero rows changed is reported with its own message instead of the completion note, no row
// gets Fruit, and the list is read again so that it shows Greens.
TEST_F(RenameDlgTest, ANameThatNoRowHasAnyMoreIsReportedAsNothingRenamed) {
    open();
    pickOldName(QStringLiteral("Produce"));
    typeNewName(QStringLiteral("Fruit"));
    // Another program renames the department while the dialog shows it.
    db::Connection other;
    other.open(device_.path(ShoppingListTable::kDatabasePath));
    other.execute(QStringLiteral("UPDATE ShoppingLists SET Dept = ? WHERE Dept = ?"),
                  {QStringLiteral("Greens"), QStringLiteral("Produce")});
    other.close();
    clickRename();
    EXPECT_EQ(fake_.messageTexts(),
              (QStringList{"Change the Dept named 'Produce' to 'Fruit'.  Are you sure?",
                           kSaysNothingRenamed}));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ShoppingLists WHERE Dept = 'Fruit'")),
              QList<QStringList>{{"0"}});
    EXPECT_EQ(entries(oldNames()), (QStringList{"bakery", "Dairy", "Greens", "produce"}));
}

// removeDatabase comes first because SetUp already stored six rows. With an empty table the list
// is empty and the old name is the empty string. The dialog still asks, quoting '' in the
// question, then reports that nothing was renamed.
TEST_F(RenameDlgTest, WithNoRowsTheEmptyNameRenamesNothing) {
    removeDatabase();
    store({});
    open();
    ASSERT_EQ(oldNames()->count(), 0);
    typeNewName(QStringLiteral("Deli"));
    clickRename();
    EXPECT_EQ(
        fake_.messageTexts(),
        (QStringList{"Change the Dept named '' to 'Deli'.  Are you sure?", kSaysNothingRenamed}));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ShoppingLists")),
              QList<QStringList>{{"0"}});
}

// The apostrophe in "Mom's" does not stop the match: only row 5 gets Bakehouse. The question names
// the Store column because that view was chosen with 1068.
TEST_F(RenameDlgTest, AStoreWithAnApostropheIsRenamedAndTheQuestionNamesTheColumn) {
    open();
    click(dialog_.get(), QStringLiteral("1068"));
    pickOldName(QStringLiteral("Mom's"));
    typeNewName(QStringLiteral("Bakehouse"));
    clickRename();
    EXPECT_EQ(fake_.messageTexts(),
              (QStringList{"Change the Store named 'Mom's' to 'Bakehouse'.  Are you sure?",
                           kSaysComplete}));
    EXPECT_EQ(query(QStringLiteral("SELECT ID FROM ShoppingLists WHERE Store = 'Bakehouse'")),
              QList<QStringList>{{"5"}});
}

// The blanks a user types around a name are no part of it: a second "Mom's" tab would appear
// when a new item names the store without them.
TEST_F(RenameDlgTest, BlanksAroundTheNewNameAreLeftOut) {
    open();
    click(dialog_.get(), QStringLiteral("1068"));
    pickOldName(QStringLiteral("Kroger"));
    // Two leading blanks and one trailing blank are dropped, so both the question and the stored
    // value read "City Market". The distinct stores then no longer include Kroger.
    typeNewName(QStringLiteral("  City Market "));
    clickRename();
    EXPECT_EQ(fake_.messageTexts(),
              (QStringList{"Change the Store named 'Kroger' to 'City Market'.  Are you sure?",
                           kSaysComplete}));
    EXPECT_EQ(query(QStringLiteral("SELECT DISTINCT Store FROM ShoppingLists ORDER BY Store")),
              (QList<QStringList>{{"City Market"}, {"Mom's"}, {"Safeway"}}));

    // Blanks around a name already listed are refused as that name.
    fake_.clear();
    typeNewName(QStringLiteral(" Safeway"));
    clickRename();
    // " Safeway" trimmed equals the listed Safeway, so it is refused as taken and no question is
    // asked.
    EXPECT_EQ(fake_.messageTexts(), QStringList{kSaysTaken});
}

// Nothing is picked, so the old name is bakery, the entry current after open. With No answered,
// the question is the only message and row 5 keeps bakery.
TEST_F(RenameDlgTest, AnsweringNoChangesNothing) {
    open();
    typeNewName(QStringLiteral("Bakery Goods"));
    fake_.answer(MessageAnswer::No);
    clickRename();
    EXPECT_EQ(fake_.messageTexts(),
              QStringList{"Change the Dept named 'bakery' to 'Bakery Goods'.  Are you sure?"});
    EXPECT_EQ(query(QStringLiteral("SELECT Dept FROM ShoppingLists WHERE ID = 5")),
              QList<QStringList>{{"bakery"}});
}

// Each refused name records only its refusal, with no question before it, and the focus returns to
// the new-name box so the user can retype. One dialog is reused and the fake is cleared each
// round. "Baked goods & co" is 5 + 1 + 5 + 1 + 1 + 1 + 2 = 16 characters, one over the limit.
TEST_F(RenameDlgTest, RefusedNamesAskNothingAndChangeNothing) {
    open();
    const QStringList before = columnById(QStringLiteral("Dept"));
    const struct {
        const char* newName;
        QString message;
    } cases[] = {
        {"bakery", kSaysTaken},       // the old name itself
        {"DAIRY", kSaysTaken},        // another entry in other letters
        {"Baker's", kSaysApostrophe}, //
        {"Baked goods & co", kSaysTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName);
        fake_.clear();
        typeNewName(QString::fromUtf8(c.newName));
        clickRename();
        EXPECT_EQ(fake_.messageTexts(), QStringList{c.message});
        EXPECT_EQ(dialog_->focusWidget(), newName());
    }
    EXPECT_EQ(columnById(QStringLiteral("Dept")), before);
    EXPECT_TRUE(dialog_->isVisible());
}

// An empty new name passes the rules, so rows 2 and 6 are not skipped: their Dept is set to the
// empty string.
TEST_F(RenameDlgTest, AnEmptyNewNameEmptiesTheColumnOfEveryRowOfTheOldName) {
    open();
    pickOldName(QStringLiteral("Dairy"));
    typeNewName(QString());
    clickRename();
    EXPECT_EQ(fake_.messageTexts(),
              (QStringList{"Change the Dept named 'Dairy' to ''.  Are you sure?", kSaysComplete}));
    EXPECT_EQ(query(QStringLiteral("SELECT ID FROM ShoppingLists WHERE Dept = '' ORDER BY ID")),
              (QList<QStringList>{{"2"}, {"6"}}));
}

// Rows 1 and 3 both match, and only the update of row 3 is aborted. Two Produce rows remain
// afterwards, so the rename is applied to all matching rows or to none, and the failure message
// takes the place of the completion note.
TEST_F(RenameDlgTest, ARenameThatCannotWriteEveryRowRenamesNoneAndDoesNotClaimSuccess) {
    refuseWritesTo(3); // the second Produce row
    open();
    pickOldName(QStringLiteral("Produce"));
    typeNewName(QStringLiteral("Veggies"));
    clickRename();
    EXPECT_EQ(
        fake_.messageTexts(),
        (QStringList{"Change the Dept named 'Produce' to 'Veggies'.  Are you sure?", kSaysFailed}));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ShoppingLists WHERE Dept = 'Produce'")),
              QList<QStringList>{{"2"}});
}

// The dialog is filled before the file is removed, so bakery is still offered. The confirmed
// rename then cannot read the rows and reports failure instead of completion.
TEST_F(RenameDlgTest, ARenameThatCannotReadTheRowsDoesNotClaimSuccess) {
    open();
    removeDatabase();
    typeNewName(QStringLiteral("Breads"));
    clickRename();
    EXPECT_EQ(
        fake_.messageTexts(),
        (QStringList{"Change the Dept named 'bakery' to 'Breads'.  Are you sure?", kSaysFailed}));
}

// DoModal runs its own event loop, so the click on "2" is queued with a zero-delay timer that
// fires once that loop runs. DoModal returns 0 and no message is recorded.
TEST_F(RenameDlgTest, DoneClosesTheDialog) {
    dialog_ = std::make_unique<CRenameDlg>(app_);
    QTimer::singleShot(0, dialog_.get(), [this] { click(dialog_.get(), QStringLiteral("2")); });
    EXPECT_EQ(dialog_->DoModal(), 0);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_TRUE(fake_.messages().isEmpty());
}

// With no database file the list and the box stay empty and nothing is reported at open. This
// differs from the failure message shown when a rename cannot read the rows.
TEST_F(RenameDlgTest, WithoutTheDatabaseTheListStaysEmptyWithoutAMessage) {
    removeDatabase();
    open();
    EXPECT_EQ(oldNames()->count(), 0);
    EXPECT_EQ(newName()->text(), QString());
    EXPECT_TRUE(fake_.messages().isEmpty());
}

} // namespace
