/*
 * Tests the department-ordering rules in ArrangeDepts and the dialog built on them. entriesOf
 * turns departments in walk order into list entries, and deptOrderOf maps a department to the
 * position of its entry. lastTripOrder takes the departments of the latest shopping trip, and
 * arrangedByTrip moves them to the front. The dialog lists the store's departments and moves the
 * selected entry up with button 1028 and down with 1027. Only OK writes a DeptOrder to every row,
 * undoing all writes if one fails. Rows and helpers come from ShopDialogFixture.
 */
#include "handheld/dialogs/CArrangeDeptsDlg.h"
#include "tests/handheld/dialogs/ShopDialogFixture.h"

#include <QDateTime>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Runs of the same name collapse into one entry and leading empty departments are dropped. For
// example, two empties, Produce twice and Dairy give Produce, Dairy.
TEST(ArrangeDeptsRules, EntriesFollowTheWalkOrderOncePerRun) {
    using ArrangeDepts::entriesOf;
    const QString empty;
    EXPECT_EQ(entriesOf({}), QStringList{});
    EXPECT_EQ(entriesOf({empty, empty, "Produce", "Produce", "Dairy"}),
              (QStringList{"Produce", "Dairy"}));
    // Letter case counts, and a department met again after another is listed again.
    EXPECT_EQ(entriesOf({"Dairy", "dairy", "Bakery", "Dairy"}),
              (QStringList{"Dairy", "dairy", "Bakery", "Dairy"}));
    // An empty department after a named one is an entry of its own.
    EXPECT_EQ(entriesOf({"Dairy", empty}), (QStringList{"Dairy", empty}));
}

// A department matches only a whole entry, compared without case, and gets the first such
// position. BREAD gives 2, and produce gives 1 although "produce" also sits at 3. Partial names
// and the empty name give -1.
TEST(ArrangeDeptsRules, DeptOrderIsThePositionOfTheWholeNameIgnoringCase) {
    const QStringList entries{"Bread and Rolls", "Produce", "Bread", "produce"};
    const struct {
        const char* dept;
        int order;
    } cases[] = {
        {"Bread", 2},   {"Bread and Rolls", 0}, {"BREAD", 2}, {"Produce", 1},
        {"produce", 1}, {"Bread and", -1},      {"", -1},     {"Rolls", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrangeDepts::deptOrderOf(entries, QString::fromUtf8(c.dept)), c.order) << c.dept;
}

// A trip ends where two ticks are more than two hours apart. Within a trip, empty departments are
// skipped, and a department ticked again under any letter case is listed once. So the second
// example keeps only Bakery and Produce.
TEST(ArrangeDeptsRules, TheLastTripIsTheLatestRunOfTicksWithoutALongPause) {
    const auto at = [](const char* moment) {
        return QDateTime::fromString(QString::fromLatin1(moment), Qt::ISODate);
    };
    using ArrangeDepts::lastTripOrder;
    EXPECT_EQ(lastTripOrder({}), QStringList{});
    // Two hours apart is still one trip; a minute more starts another.
    EXPECT_EQ(lastTripOrder({{"Dairy", at("2026-12-01T10:00:00Z")},
                             {"Bakery", at("2026-12-01T12:00:00Z")},
                             {"Produce", at("2026-12-01T12:10:00Z")}}),
              (QStringList{"Dairy", "Bakery", "Produce"}));
    EXPECT_EQ(lastTripOrder({{"Dairy", at("2026-12-01T10:00:00Z")},
                             {"Bakery", at("2026-12-01T12:01:00Z")},
                             {"", at("2026-12-01T12:05:00Z")},
                             {"Produce", at("2026-12-01T12:10:00Z")},
                             {"bakery", at("2026-12-01T12:20:00Z")}}),
              (QStringList{"Bakery", "Produce"}));
}

// Matching ignores case but keeps the store's spelling, so "frozen" yields Frozen. The remaining
// departments follow in their earlier order.
TEST(ArrangeDeptsRules, TheTripsDepartmentsLeadAndTheOthersKeepTheirPlaces) {
    using ArrangeDepts::arrangedByTrip;
    EXPECT_EQ(arrangedByTrip({"Dairy", "Produce", "Bakery", "Frozen"}, {"frozen", "Produce"}),
              (QStringList{"Frozen", "Produce", "Dairy", "Bakery"}));
    // A department ticked on the trip that this store no longer has adds nothing.
    EXPECT_EQ(arrangedByTrip({"Dairy", "Produce"}, {"Deli", "Produce"}),
              (QStringList{"Produce", "Dairy"}));
}

// Rows get IDs 1 to 8 in this order, as storedOrders shows, and include both an empty and a NULL
// department.
class ArrangeDeptsDlgTest : public ShopDialogFixture {
  protected:
    // Produce is new (-1); two rows without a department lead the walk.
    void SetUp() override {
        store({{"Apples", "Produce", "Safeway", -1},
               {"Milk", "Dairy", "Safeway", 0},
               {"Baguette", "Bread", "Safeway", 1},
               {"Buns", "Bread and Rolls", "Safeway", 2},
               {"Butter", "dairy", "Safeway", 0},
               {"Stamps", "", "Safeway", -1},
               {"Batteries", db::Value(), "Safeway", -1},
               {"Cheese", "Dairy", "Safeway", 0}});
    }

    // OnInitDialog is called directly because the dialog is shown without DoModal. dialog_ keeps
    // the dialog alive for the test's later checks.
    CArrangeDeptsDlg& open() {
        dialog_ = std::make_unique<CArrangeDeptsDlg>(app_);
        dialog_->OnInitDialog();
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }
    QListWidget* list() const { return dialog_->findChild<QListWidget*>(QStringLiteral("1026")); }
    // A current item that has been deselected counts as no selection, which is the state
    // clearSelection leaves.
    QString selected() const {
        const QListWidgetItem* item = list()->currentItem();
        return item && item->isSelected() ? item->text() : QStringLiteral("(none)");
    }
    QStringList deptOrders() const { return columnById(QStringLiteral("DeptOrder")); }

    // Each entry is "ID:DeptOrder" as stored before the dialog writes anything.
    const QStringList storedOrders{"1:-1", "2:0", "3:1", "4:2", "5:0", "6:-1", "7:-1", "8:0"};
    std::unique_ptr<CArrangeDeptsDlg> dialog_;
};

// Rows without a department give no entry, and Dairy and dairy remain separate entries.
TEST_F(ArrangeDeptsDlgTest, OpensWithTheDepartmentsInWalkOrderAndTheFirstSelected) {
    open();
    EXPECT_EQ(dialog_->Entries(),
              (QStringList{"Produce", "Dairy", "dairy", "Bread", "Bread and Rolls"}));
    EXPECT_EQ(selected(), QStringLiteral("Produce"));
    EXPECT_EQ(dialog_->focusWidget(), list());
    EXPECT_FALSE(dialog_->Changed());
    EXPECT_TRUE(fake_.messages().isEmpty());
}

// Up twice on Bread and Rolls, then down once on Produce, gives Dairy, Produce, Bread and Rolls,
// dairy, Bread. On OK each row takes its department's position: Apples 1, the Dairy and dairy rows
// 0, Baguette 4, Buns 2, and the rows without a department -1.
TEST_F(ArrangeDeptsDlgTest, MovesAreWrittenOnOkForEveryRowOfEachDepartment) {
    open();
    tapEntry(list(), 4); // Bread and Rolls
    click(dialog_.get(), QStringLiteral("1028"));
    click(dialog_.get(), QStringLiteral("1028"));
    EXPECT_EQ(selected(), QStringLiteral("Bread and Rolls"));
    tapEntry(list(), 0); // Produce
    click(dialog_.get(), QStringLiteral("1027"));
    EXPECT_EQ(selected(), QStringLiteral("Produce"));
    ASSERT_EQ(dialog_->Entries(),
              (QStringList{"Dairy", "Produce", "Bread and Rolls", "dairy", "Bread"}));
    EXPECT_TRUE(dialog_->Changed());
    EXPECT_EQ(deptOrders(), storedOrders) << "nothing is written before OK";

    click(dialog_.get(), QStringLiteral("1"));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_->isVisible());
    // Either spelling of Dairy finds the first entry; Bread does not take Bread and Rolls' place;
    // rows without a department have no place.
    EXPECT_EQ(deptOrders(),
              (QStringList{"1:1", "2:0", "3:4", "4:2", "5:0", "6:-1", "7:-1", "8:0"}));
    EXPECT_TRUE(fake_.messages().isEmpty());
}

// Up on the first entry and down on the last leave Changed false. OK therefore writes nothing, and
// Produce's row is not renumbered from -1.
TEST_F(ArrangeDeptsDlgTest, UpOnTheFirstAndDownOnTheLastChangeNothing) {
    open();
    click(dialog_.get(), QStringLiteral("1028"));
    EXPECT_EQ(selected(), QStringLiteral("Produce"));
    tapEntry(list(), 4);
    click(dialog_.get(), QStringLiteral("1027"));
    EXPECT_EQ(selected(), QStringLiteral("Bread and Rolls"));
    EXPECT_EQ(dialog_->Entries(),
              (QStringList{"Produce", "Dairy", "dairy", "Bread", "Bread and Rolls"}));
    EXPECT_FALSE(dialog_->Changed());

    // Nothing moved: OK writes nothing, so Produce keeps -1.
    click(dialog_.get(), QStringLiteral("1"));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(deptOrders(), storedOrders);
}

// With nothing selected, both buttons do nothing.
TEST_F(ArrangeDeptsDlgTest, WithoutASelectionUpAndDownDoNothing) {
    open();
    list()->clearSelection();
    click(dialog_.get(), QStringLiteral("1027"));
    click(dialog_.get(), QStringLiteral("1028"));
    EXPECT_EQ(selected(), QStringLiteral("(none)"));
    EXPECT_FALSE(dialog_->Changed());
}

// Down moves Produce, then Escape rejects the dialog. The rows stay as stored while Changed stays
// true.
TEST_F(ArrangeDeptsDlgTest, ClosingWithoutOkWritesNothingButReportsTheMove) {
    open();
    click(dialog_.get(), QStringLiteral("1027"));
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog_->Changed()) << "the main window reloads its list all the same";
    EXPECT_EQ(deptOrders(), storedOrders);
}

// DoModal runs the dialog's set-up itself. The timer, tied to the dialog, moves Produce down and
// presses OK inside the modal loop. Produce then gets 1, Bread 3, and Bread and Rolls 4.
TEST_F(ArrangeDeptsDlgTest, DoModalReturnsOneForOk) {
    dialog_ = std::make_unique<CArrangeDeptsDlg>(app_);
    QTimer::singleShot(0, dialog_.get(), [this] {
        click(dialog_.get(), QStringLiteral("1027"));
        click(dialog_.get(), QStringLiteral("1"));
    });
    EXPECT_EQ(dialog_->DoModal(), 1);
    EXPECT_EQ(dialog_->Entries(),
              (QStringList{"Dairy", "Produce", "dairy", "Bread", "Bread and Rolls"}));
    EXPECT_EQ(deptOrders(),
              (QStringList{"1:1", "2:0", "3:3", "4:4", "5:0", "6:-1", "7:-1", "8:0"}));
}

// The fixture makes writes to row 8 fail. The rows written before it are restored too, one error
// message is shown, and the dialog stays open with its arrangement.
TEST_F(ArrangeDeptsDlgTest, AFailedWriteLeavesEveryRowAsItWasAndSaysSo) {
    refuseWritesTo(8); // the last Dairy row, written after the others of its department
    open();
    click(dialog_.get(), QStringLiteral("1027"));
    click(dialog_.get(), QStringLiteral("1"));
    EXPECT_EQ(fake_.messageTexts(), QStringList{CArrangeDeptsDlg::kSaveError});
    EXPECT_EQ(deptOrders(), storedOrders);
    EXPECT_TRUE(dialog_->isVisible()) << "the arrangement stays for another try";
    EXPECT_TRUE(dialog_->Changed());
}

// Without a database, one error is reported on opening and the list is empty. The buttons change
// nothing, and OK closes the dialog without another message.
TEST_F(ArrangeDeptsDlgTest, WithoutTheDatabaseItSaysSoAndOkWritesNothing) {
    removeDatabase();
    open();
    EXPECT_EQ(fake_.messageTexts(), QStringList{QStringLiteral("Error in opening DB: 10001")});
    EXPECT_EQ(list()->count(), 0);
    click(dialog_.get(), QStringLiteral("1028"));
    click(dialog_.get(), QStringLiteral("1027"));
    EXPECT_FALSE(dialog_->Changed());
    click(dialog_.get(), QStringLiteral("1"));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(fake_.messages().size(), 1);
}

} // namespace
