/*
 * Builds the main window over a temporary device and recording services, as the tests use it.
 * store() fills the device's shopping-list table, and open() creates and initialises the window
 * owned by window_. The readers walk the list's model, tab bar and department box, and the actions
 * drive these widgets with QTest input. Both readers and actions dereference window_, so open()
 * must come first.
 */
#include "tests/handheld/mainwindow/MainWindowFixture.h"

#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/ItemListModel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

// fake_ and device_ are declared before app_, so they are constructed by the time app_ is built
// from them.
MainWindowFixture::MainWindowFixture() : app_(fake_.services(), device_.device(), {}) {}

MainWindowFixture::~MainWindowFixture() = default;

QString MainWindowFixture::localDatabase() const {
    return device_.path(ShoppingListTable::kDatabasePath);
}

void MainWindowFixture::store(const QList<StoredItem>& items) {
    QList<QList<db::Value>> rows;
    // Pre-increment numbers the items 1, 2, ... in list order. The values in each row follow the
    // column names passed below, and the two orders must change together.
    int id = 0;
    for (const StoredItem& item : items)
        rows.append({++id, item.name, item.quantity, item.unit, item.dept, item.store, item.checked,
                     item.deptOrder, item.price, item.coupon});
    device_.storeRows(ShoppingListTable::kDatabasePath, ShoppingListTable::newDatabaseStatements(),
                      QStringLiteral("ShoppingLists"),
                      {QStringLiteral("ID"), QStringLiteral("ItemName"), QStringLiteral("QtyToBuy"),
                       QStringLiteral("UnitOfPurchase"), QStringLiteral("Dept"),
                       QStringLiteral("Store"), QStringLiteral("checked"),
                       QStringLiteral("DeptOrder"), QStringLiteral("Price"),
                       QStringLiteral("Coupon")},
                      rows);
}

CMainListDlg& MainWindowFixture::open() {
    // The returned reference is owned by window_ and lasts until the next open() or the end of the
    // test.
    window_ = std::make_unique<CMainListDlg>(app_);
    window_->OnInitDialog();
    window_->show();
    return *window_;
}

QStringList MainWindowFixture::shownRows() const {
    const QAbstractItemModel* model = window_->List().model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        // Cells are joined by "|", so a heading with empty cells reads like "Name||||".
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

QStringList MainWindowFixture::shownNames() const {
    const QAbstractItemModel* model = window_->List().model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, ItemListModel::ItemColumn).data().toString());
    return names;
}

QStringList MainWindowFixture::tabTexts() const {
    const auto* tabs = window_->findChild<QTabBar*>(QStringLiteral("1060"));
    QStringList texts;
    for (int tab = 0; tab < tabs->count(); ++tab)
        texts.append(tabs->tabText(tab));
    return texts;
}

QStringList MainWindowFixture::deptEntries() const {
    const auto* box = window_->findChild<QComboBox*>(QStringLiteral("1000"));
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    return entries;
}

void MainWindowFixture::clickTab(int tab) {
    auto* tabs = window_->findChild<QTabBar*>(QStringLiteral("1060"));
    ASSERT_LT(tab, tabs->count());
    // Polishing first makes tabRect use the final style. A tab outside the visible strip cannot be
    // hit by a click at its centre, so it is selected directly instead.
    tabs->ensurePolished();
    const QRect rect = tabs->tabRect(tab);
    if (tabs->rect().contains(rect))
        QTest::mouseClick(tabs, Qt::LeftButton, {}, rect.center());
    else
        tabs->setCurrentIndex(tab); // scrolled out of the strip: chosen as the scroll arrows would
    ASSERT_EQ(tabs->currentIndex(), tab);
}

void MainWindowFixture::pickDept(const QString& dept) {
    auto* box = window_->findChild<QComboBox*>(QStringLiteral("1000"));
    // The spy exists before the popup opens, so a closedUp emitted during the click is counted.
    // The check below accepts that count or waits up to two seconds.
    QSignalSpy closed(box, SIGNAL(closedUp()));
    box->showPopup();
    // The match is exact and case-sensitive, so "all items" would not find "All Items".
    const int entry = box->findText(dept, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(entry, 0) << qPrintable(dept);
    QAbstractItemView* popup = box->view();
    const QModelIndex index = popup->model()->index(entry, 0);
    // Scrolling first keeps the entry's rectangle inside the viewport before the click.
    popup->scrollTo(index);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
    ASSERT_TRUE(closed.count() == 1 || closed.wait(2000));
    EXPECT_EQ(window_->DeptFilter(), dept);
}

void MainWindowFixture::dropDownAndCloseDept() {
    auto* box = window_->findChild<QComboBox*>(QStringLiteral("1000"));
    QSignalSpy closed(box, SIGNAL(closedUp()));
    box->showPopup();
    QTest::keyClick(box->view(), Qt::Key_Escape);
    ASSERT_TRUE(closed.count() == 1 || closed.wait(2000));
}

void MainWindowFixture::clickButton(const QString& objectName) {
    auto* button = window_->findChild<QPushButton*>(objectName);
    // A missing button fails this test instead of clicking through a null pointer.
    ASSERT_NE(button, nullptr) << qPrintable(objectName);
    QTest::mouseClick(button, Qt::LeftButton);
}
