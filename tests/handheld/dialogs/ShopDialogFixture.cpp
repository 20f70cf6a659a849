/*
 * Implements the shared dialog fixture. It builds the application from the fake services and the
 * temporary device, seeds and inspects the shopping-list database, reads and writes registry
 * values under the application's key, and plays user input into widgets. The members are declared
 * device, fake, then app, so both are built before the application that is constructed from them.
 * The helpers use fatal assertions, so a failure returns from the helper itself while marking the
 * test failed.
 */
#include "tests/handheld/dialogs/ShopDialogFixture.h"

#include "handheld/data/ShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/registry/Registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QTest>

ShopDialogFixture::ShopDialogFixture() : app_(fake_.services(), device_.device(), {}) {}

void ShopDialogFixture::store(const QList<StoredRow>& rows) {
    QList<QList<db::Value>> values;
    int id = 0;
    // IDs rise with the row's position, so the third row gets ID 3; every row is given QtyToBuy 1.
    for (const StoredRow& row : rows)
        values.append({++id, row.name, 1, row.dept, row.store, row.deptOrder});
    // The table's new-database statements are passed along with the six column names and the
    // values, in the same order as each row's values.
    device_.storeRows(ShoppingListTable::kDatabasePath, ShoppingListTable::newDatabaseStatements(),
                      QStringLiteral("ShoppingLists"),
                      {QStringLiteral("ID"), QStringLiteral("ItemName"), QStringLiteral("QtyToBuy"),
                       QStringLiteral("Dept"), QStringLiteral("Store"),
                       QStringLiteral("DeptOrder")},
                      values);
}

void ShopDialogFixture::refuseWritesTo(int id) {
    db::Connection connection;
    connection.open(device_.path(ShoppingListTable::kDatabasePath));
    // The trigger fires before any update of that one ID and aborts it with an error, so a
    // statement touching that row fails. It stays in the database for the rest of the test.
    connection.execute(QStringLiteral("CREATE TRIGGER RefuseWrite BEFORE UPDATE ON ShoppingLists "
                                      "WHEN OLD.ID = %1 BEGIN SELECT RAISE(ABORT, 'disk full'); "
                                      "END")
                           .arg(id));
}

void ShopDialogFixture::removeDatabase() {
    // QFile::remove returns false when the file does not exist, so removing the database twice
    // fails the test.
    ASSERT_TRUE(QFile::remove(device_.path(ShoppingListTable::kDatabasePath)));
}

QList<QStringList> ShopDialogFixture::query(const QString& sql) const {
    return device_.query(ShoppingListTable::kDatabasePath, sql);
}

// Joins each row's ID and value with ':' in ID order; for example, row 1 with Dept Produce gives
// "1:Produce".
QStringList ShopDialogFixture::columnById(const QString& column) const {
    QStringList values;
    for (const QStringList& row :
         query(QStringLiteral("SELECT ID, %1 FROM ShoppingLists ORDER BY ID").arg(column)))
        values.append(row.join(QLatin1Char(':')));
    return values;
}

std::optional<std::uint32_t> ShopDialogFixture::registryValue(const QString& name) const {
    const auto key = platform::Registry(device_.device().registryFilePath())
                         .openOrCreateKey(CShopApp::kRegistryKey);
    // When openOrCreateKey yields no key, the value is reported as absent instead of being read.
    return key ? key->readDword(name) : std::nullopt;
}

void ShopDialogFixture::setRegistryValue(const QString& name, std::uint32_t value) const {
    platform::Registry(device_.device().registryFilePath())
        .openOrCreateKey(CShopApp::kRegistryKey)
        ->writeDword(name, value);
}

void ShopDialogFixture::click(QWidget* parent, const QString& objectName) {
    // Searches the whole tree under the parent for a button with this object name; a missing one
    // fails with the name printed.
    auto* button = parent->findChild<QAbstractButton*>(objectName);
    ASSERT_NE(button, nullptr) << qPrintable(objectName);
    QTest::mouseClick(button, Qt::LeftButton);
}

void ShopDialogFixture::tapEntry(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    // Scrolling first puts the entry's rectangle inside the viewport, where the click at its
    // centre is delivered.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void ShopDialogFixture::pick(QComboBox* box, const QString& text) {
    // Exact, case-sensitive matching tells "Produce" from "produce". The popup is then opened and
    // the entry clicked as a user would, and the closed popup and the new current index confirm
    // that the click took effect.
    const int entry = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(entry, 0) << qPrintable(text);
    box->showPopup();
    QAbstractItemView* popup = box->view();
    const QModelIndex index = popup->model()->index(entry, 0);
    popup->scrollTo(index);
    // An entry may be laid out wider than the list is shown.
    const QRect shown = popup->visualRect(index).intersected(popup->viewport()->rect());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, shown.center());
    ASSERT_FALSE(popup->isVisible());
    ASSERT_EQ(box->currentIndex(), entry);
}

QStringList ShopDialogFixture::entries(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}
