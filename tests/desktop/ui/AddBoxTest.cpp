/*
 * Tests the grid's add box on both database engines. Typing completes against stored item names
 * without regard to letter case, and the first match in table order wins. Enter or the add button
 * writes a quantity for a known item, and an unknown name opens the add form filled from the
 * current tab and department. kShop is stored out of alphabetical order so the tests can tell
 * stored order from sorted order. Each test opens the grid over its own items, drives it with
 * QTest keys and clicks, and then checks the box, the stored quantity, the sounds and the
 * messages.
 */
#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/GridModel.h"
#include "desktop/ui/frmAddNewItem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Rows = QList<QStringList>;

// Builds a catalog row with PcItem::named and sets its unit, store and department from the given
// literals.
PcItem item(int id, const char* name, int qty, const char* unit, const char* store,
            const char* dept) {
    PcItem made = PcItem::named(id, QString::fromUtf8(name), qty);
    made.unit = unit;
    made.store = store;
    made.dept = dept;
    return made;
}

// Stored in this order: "Apples" comes before "Apple juice" and "apricots" in the table,
// though not by the alphabet.
const QList<PcItem> kShop = {
    item(1, "Avocado", 0, "each", "Kroger", "Produce"),
    item(2, "Apples", 0, "lb", "Kroger", "Produce"),
    item(3, "Apple juice", 2, "bottle", "Aldi", "Drinks"),
    item(4, "apricots", 0, "box", "Aldi", "Produce"),
    item(5, "Tea", 1, "", "Aldi", "Drinks"),
};

class AddBoxTest : public GridOnBothEngines {
  protected:
    // The selected text is the completed part that the user has not typed.
    QString selected() const { return addBox()->selectedText(); }
    void btnClrClick() { QTest::mouseClick(child<QPushButton>("btnClr"), Qt::LeftButton); }
    // Reads qtytobuy from the database, so the check sees what was written rather than what the
    // grid shows; QList::value gives an empty string when no row matches.
    QString storedQuantity(int id) const {
        return stored(QStringLiteral("select qtytobuy from shoppinglists where id = ?"), {id})
            .value(0)
            .value(0);
    }
};

TEST_P(AddBoxTest, TypingCompletesTheFirstStoredNameAndEnterPutsItOnTheList) {
    // The click sound is written into the app folder, so the test can check that exactly one sound
    // is played, and from where.
    folder.writeFile(folder.path(QStringLiteral("app/buttonding.wav")), "RIFF");
    open(kShop);
    // The letter a matches Avocado first because Avocado is stored first; the rest of the name is
    // selected, so the next key replaces it.
    typeInAddBox(QStringLiteral("a"));
    EXPECT_EQ(addBox()->text(), QStringLiteral("Avocado"));
    EXPECT_EQ(selected(), QStringLiteral("vocado"));
    EXPECT_EQ(unitLabel(), QStringLiteral("each"));

    // The typed letter replaces the completed part; the first stored match wins.
    typeInAddBox(QStringLiteral("p"));
    // After a and then p, the prefix ap skips Avocado and matches Apples, which is stored before
    // Apple juice and apricots; ples stays selected with the cursor after all 6 letters.
    EXPECT_EQ(addBox()->text(), QStringLiteral("Apples"));
    EXPECT_EQ(selected(), QStringLiteral("ples"));
    EXPECT_EQ(addBox()->cursorPosition(), 6);
    EXPECT_EQ(quantityBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(unitLabel(), QStringLiteral("lb"));

    // Enter puts Apples on the list: its stored quantity goes from 0 to 1, one sound plays, and
    // the box, the quantity and the unit are cleared.
    QTest::keyClick(addBox(), Qt::Key_Return);
    EXPECT_EQ(storedQuantity(2), QStringLiteral("1"));
    ASSERT_EQ(fake.sounds().size(), 1);
    EXPECT_TRUE(fake.sounds()[0].endsWith(QStringLiteral("/app/buttonding.wav")));
    EXPECT_EQ(addBox()->text(), QString());
    EXPECT_EQ(quantityBox()->text(), QString());
    EXPECT_EQ(unitLabel(), QString());
    EXPECT_TRUE(shownColumn(GridModel::ItemColumn).contains(QStringLiteral("Apples")));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(AddBoxTest, BackspaceRemovesTheCompletionThenATypedLetter) {
    open(kShop);
    typeInAddBox(QStringLiteral("apr"));
    EXPECT_EQ(addBox()->text(), QStringLiteral("apricots"));
    EXPECT_EQ(selected(), QStringLiteral("icots"));
    // The first Backspace removes only the selected completion, icots, and leaves apr; the second
    // one deletes a typed letter.
    QTest::keyClick(addBox(), Qt::Key_Backspace);
    EXPECT_EQ(addBox()->text(), QStringLiteral("apr"));
    QTest::keyClick(addBox(), Qt::Key_Backspace);
    EXPECT_EQ(addBox()->text(), QStringLiteral("ap"));
    // Typing again completes from the typed prefix.
    typeInAddBox(QStringLiteral("p"));
    // With app as the prefix, apricots no longer matches, Apples does, and les is the completed
    // part.
    EXPECT_EQ(addBox()->text(), QStringLiteral("Apples"));
    EXPECT_EQ(selected(), QStringLiteral("les"));
}

TEST_P(AddBoxTest, QuotesHashAndStarVanishAtOnce) {
    open(kShop);
    // None of these four characters stays in the box.
    typeInAddBox(QStringLiteral("'\"#*"));
    EXPECT_EQ(addBox()->text(), QString());
    // T completes Tea; the apostrophe typed after it is dropped, so the selection ea is left
    // untouched.
    typeInAddBox(QStringLiteral("T'"));
    EXPECT_EQ(addBox()->text(), QStringLiteral("Tea"));
    EXPECT_EQ(selected(), QStringLiteral("ea"));
    EXPECT_EQ(addBox()->cursorPosition(), 3);
    EXPECT_EQ(quantityBox()->text(), QStringLiteral("1"));
    EXPECT_EQ(unitLabel(), QString()); // an empty unit shows as an empty label

    // A pasted name far too long is cut to the column's width, never a failed statement.
    QTest::mouseClick(child<QPushButton>("btnClr"), Qt::LeftButton);
    // 10000 characters are inserted in one call, and the box keeps 30 of them.
    addBox()->insert(QString(10000, QLatin1Char('x')));
    EXPECT_EQ(addBox()->text().size(), 30);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(AddBoxTest, AddUsesTheQuantityBox) {
    open(kShop);
    // The trailing space belongs to the prefix, so Apple with a space matches Apple juice but not
    // Apples.
    typeInAddBox(QStringLiteral("Apple "));
    EXPECT_EQ(addBox()->text(), QStringLiteral("Apple juice"));
    typeInto(quantityBox(), QStringLiteral("3"));
    QTest::mouseClick(child<QPushButton>("btnAdd"), Qt::LeftButton);
    EXPECT_EQ(storedQuantity(3), QStringLiteral("3"));

    typeInAddBox(QStringLiteral("apple "));
    // With the quantity box emptied, Enter stores 0.
    typeInto(quantityBox(), QString());
    QTest::keyClick(quantityBox(), Qt::Key_Return);
    EXPECT_EQ(storedQuantity(3), QStringLiteral("0"));

    typeInAddBox(QStringLiteral("apple "));
    // A quantity that is not a number is refused with a message, and the stored value stays 0.
    typeInto(quantityBox(), QStringLiteral("many"));
    QTest::keyClick(quantityBox(), Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{"The quantity must be a whole number from 0 to 32767."});
    EXPECT_EQ(storedQuantity(3), QStringLiteral("0"));
}

TEST_P(AddBoxTest, AnUnknownNameOpensTheAddFormWithTheTypedNameAndThePresets) {
    open(kShop);
    // The tab and department chosen here are what the add form shows as its store and department
    // presets.
    clickTab(QStringLiteral("Aldi"));
    chooseDepartment(QStringLiteral("Drinks"));
    typeInAddBox(QStringLiteral("Coffee"));
    EXPECT_EQ(addBox()->text(), QStringLiteral("Coffee"));
    EXPECT_EQ(quantityBox()->text(), QString());
    EXPECT_EQ(unitLabel(), QString());

    QStringList seen;
    // The callback runs on the form that Enter opens; it reads three fields and cancels, so
    // nothing is added and the count stays at 5.
    onAddForm([&](frmAddNewItem& form) {
        for (const char* name : {"txtItemName", "cmbStore", "cmbDept"}) {
            QWidget* field = form.findChild<QWidget*>(QString::fromLatin1(name));
            auto* combo = qobject_cast<QComboBox*>(field);
            // The store and department fields are combo boxes and the name is a line edit, so each
            // field is read by the way its type shows its text.
            seen.append(combo ? combo->currentText() : qobject_cast<QLineEdit*>(field)->text());
        }
        click(&form, "btnCancel");
    });
    QTest::keyClick(addBox(), Qt::Key_Return);
    EXPECT_EQ(seen, (QStringList{"Coffee", "Aldi", "Drinks"}));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists")), Rows{{"5"}});
    EXPECT_EQ(addBox()->text(), QString());

    // An empty add box on the Need tab: no name, no store preset; the store typed last time
    // is kept.
    clickTab(QStringLiteral("Need"));
    seen.clear();
    onAddForm([&](frmAddNewItem& form) {
        seen.append(form.findChild<QLineEdit*>(QStringLiteral("txtItemName"))->text());
        seen.append(form.findChild<QComboBox*>(QStringLiteral("cmbStore"))->currentText());
        click(&form, "btnCancel");
    });
    // The add button opens the form even when the add box is empty.
    QTest::mouseClick(child<QPushButton>("btnAdd"), Qt::LeftButton);
    EXPECT_EQ(seen, (QStringList{"", "Aldi"}));
}

// Letters beyond ASCII complete whatever their case, as the ASCII ones do.
TEST_P(AddBoxTest, CompletionIgnoresTheCaseOfEveryLetter) {
    open({item(1, "Zucchini", 0, "each", "Aldi", "Produce"),
          item(2, "Äpfel", 0, "kg", "Aldi", "Produce"),
          item(3, "Éclairs", 1, "box", "Aldi", "Bakery")});
    // A lowercase ä must match the stored capital Ä, just as ASCII letters match across case.
    typeInAddBox(QStringLiteral("äp"));
    EXPECT_EQ(addBox()->text(), QStringLiteral("Äpfel"));
    EXPECT_EQ(selected(), QStringLiteral("fel"));
    EXPECT_EQ(unitLabel(), QStringLiteral("kg"));
    QTest::keyClick(addBox(), Qt::Key_Return);
    EXPECT_EQ(storedQuantity(2), QStringLiteral("1"));

    typeInAddBox(QStringLiteral("éC"));
    EXPECT_EQ(addBox()->text(), QStringLiteral("Éclairs"));
    // A name that only looks alike is no match.
    btnClrClick();
    // No stored name begins with öp, so the text stays as typed, with no completion and no unit.
    typeInAddBox(QStringLiteral("öp"));
    EXPECT_EQ(addBox()->text(), QStringLiteral("öp"));
    EXPECT_EQ(unitLabel(), QString());
    EXPECT_TRUE(messages().isEmpty());
}

// Each TEST_P runs once for the file engine and once for the server engine, named by DbEngineName.
INSTANTIATE_TEST_SUITE_P(Engines, AddBoxTest, ::testing::Values(DbEngine::File, DbEngine::Server),
                         DbEngineName());

} // namespace
