// The handheld's item editor beside a running sync: the PC changes an item's price while the
// editor is open on it on the handheld, the sync brings the price into the handheld's list,
// the user changes only the quantity. After the next sync both lists hold the PC's price and
// the handheld's quantity.

#include "desktop/transfer/DeviceTransfer.h"
#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/CItemEditDlg.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/CMainListDlg.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/desktop/transfer/TransferFixture.h"
#include "tests/road/RoadItem.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/UserTyping.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using EditorBesideSyncTest = TransferFixture;

// One run of the sync manager, as the service runs it.
void synchronize() {
    QProcess manager;
    QSignalSpy finished(&manager, &QProcess::finished);
    manager.start(QStringLiteral(SYNC_MANAGER_PATH), {QStringLiteral("/syncnow")});
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(manager.exitCode(), 0) << manager.readAllStandardError().toStdString();
}

QString valuesOf(const QString& database, const QString& item) {
    db::Connection connection;
    connection.open(database);
    db::Recordset rows;
    rows.open(connection, "SELECT Price, QtyToBuy FROM ShoppingLists WHERE ItemName = ?", {item});
    return rows.isEof() ? QStringLiteral("<gone>")
                        : rows.value(0).toText() + QLatin1Char('|') + rows.value(1).toText();
}

} // namespace

TEST_F(EditorBesideSyncTest, ThePcsPriceAndTheHandheldsQuantityBothSurvive) {
    const std::optional<int> id = data.newItemId();
    ASSERT_TRUE(id);
    addBayLeavesOnThePc(data, *id);
    ASSERT_TRUE(SendForSync(context()));
    ASSERT_EQ(valuesOf(deviceFile(), "Bay leaves"), "1.5|2");

    FakeServices handheldServices;
    CShopApp app(handheldServices.services(), device.device(), {});
    auto window = std::make_unique<CMainListDlg>(app);
    window->OnInitDialog();
    window->show();
    CItemListCtrl& list = window->List();
    int row = -1;
    for (int r = 0; r < window->Items().rowCount(); ++r)
        if (window->Items().RowAt(r).name == "Bay leaves")
            row = r;
    ASSERT_GE(row, 0);

    const bool edited = actOnModalDialog<CItemEditDlg>(
        [&] {
            // Edit from the row's pop-up menu.
            const QPoint point =
                list.visualRect(window->Items().index(row, ItemListModel::UnitColumn)).center();
            QContextMenuEvent rightClick(QContextMenuEvent::Mouse, point,
                                         list.viewport()->mapToGlobal(point));
            QApplication::sendEvent(list.viewport(), &rightClick);
            QMenu* menu = list.findChild<QMenu*>(QStringLiteral("ItemMenu"));
            ASSERT_NE(menu, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions()[0]).center());
        },
        [&](CItemEditDlg& opened) {
            CItemEditDlg* editor = &opened;
            auto* price = editor->findChild<QLineEdit*>(QStringLiteral("1071"));
            EXPECT_EQ(price->text(), QString("1.50"));
            // Meanwhile the PC changes the price, and the sync carries it to the handheld.
            {
                db::Connection pc;
                pc.open(database);
                pc.execute("UPDATE ShoppingLists SET Price = 2.25 WHERE ItemName = 'Bay leaves'");
            }
            synchronize();
            EXPECT_EQ(valuesOf(deviceFile(), "Bay leaves"), "2.25|2");
            // The user changes only the quantity, and OK.
            user_typing::replace(editor->findChild<QLineEdit*>(QStringLiteral("1018")),
                                 QStringLiteral("5"));
            QTest::mouseClick(editor->findChild<QAbstractButton*>(QStringLiteral("1")),
                              Qt::LeftButton);
        });
    ASSERT_TRUE(edited);
    EXPECT_TRUE(handheldServices.messageTexts().isEmpty())
        << qPrintable(handheldServices.messageTexts().join(" / "));
    EXPECT_EQ(valuesOf(deviceFile(), "Bay leaves"), "2.25|5");
    window.reset();

    synchronize();
    EXPECT_EQ(valuesOf(deviceFile(), "Bay leaves"), "2.25|5");
    EXPECT_EQ(valuesOf(database, "Bay leaves"), "2.25|5");
}
