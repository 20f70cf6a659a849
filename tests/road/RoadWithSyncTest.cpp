// The whole road of one item: added on the PC, sent with synchronization, needed on the
// handheld, ticked in the store, synchronized, and the tick seen in the PC table.

#include "desktop/transfer/DeviceTransfer.h"
#include "desktop/transfer/RequestSyncNow.h"
#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/CMainListDlg.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/syncstatus/SyncLog.h"
#include "tests/desktop/transfer/TransferFixture.h"
#include "tests/road/RoadItem.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using RoadOfOneItemWithSyncTest = TransferFixture;

int rowOf(CMainListDlg& window, const QString& name) {
    const QAbstractItemModel* model = window.List().model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, ItemListModel::ItemColumn).data().toString() == name)
            return row;
    return -1;
}

QString pcValue(const QString& database, const QString& column, const QString& item) {
    db::Connection connection;
    connection.open(database);
    db::Recordset rows;
    rows.open(connection, "SELECT " + column + " FROM ShoppingLists WHERE ItemName = ?", {item});
    return rows.isEof() ? QStringLiteral("<gone>") : rows.value(0).toText();
}

} // namespace

TEST_F(RoadOfOneItemWithSyncTest, AnItemAddedOnThePcIsTickedInTheStoreAndTheTickReachesThePc) {
    // Added on the PC with the next ID.
    const std::optional<int> id = data.newItemId();
    ASSERT_TRUE(id);
    addBayLeavesOnThePc(data, *id);

    // Sent with synchronization, as the set-up window does.
    ASSERT_TRUE(SendForSync(context()));
    ASSERT_TRUE(QFileInfo::exists(partnershipFile()));

    // On the handheld it is needed; a tap on its box ticks it.
    FakeServices handheldServices;
    CShopApp app(handheldServices.services(), device.device(), {});
    auto window = std::make_unique<CMainListDlg>(app);
    window->OnInitDialog();
    window->show();
    const int row = rowOf(*window, QStringLiteral("Bay leaves"));
    ASSERT_GE(row, 0);
    CItemListCtrl& list = window->List();
    const QAbstractItemModel& model = *list.model();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(model.index(row, ItemListModel::QuantityColumn)).center());
    ASSERT_EQ(list.SelectionMark(), row);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      {8, list.visualRect(model.index(row, 0)).center().y()});
    EXPECT_EQ(window->Items().RowAt(row).ticked, 1);
    window.reset();
    EXPECT_EQ(pcValue(database, "checked", "Bay leaves"), QString()); // never ticked: NULL

    // The grid editor's Sync asks for "wcesmgr.exe /syncnow"; the launcher starts
    // basketeer-sync with that command line.
    RequestSyncNow(fake.services().launcher);
    ASSERT_EQ(fake.launches().size(), 1);
    EXPECT_EQ(fake.launches()[0].program, QStringLiteral("wcesmgr.exe"));
    QProcess manager;
    QSignalSpy finished(&manager, &QProcess::finished);
    manager.start(QStringLiteral(SYNC_MANAGER_PATH),
                  QProcess::splitCommand(fake.launches()[0].commandLine));
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(manager.exitCode(), 0) << manager.readAllStandardError().toStdString();

    // The tick is in the PC table, and the companion's status line tells of the run.
    EXPECT_EQ(pcValue(database, "checked", "Bay leaves"), QString("1"));
    EXPECT_EQ(pcValue(database, "ID", "Bay leaves"), QString::number(*id));
    const auto status = synclog::readStatus(folder.path(QStringLiteral("sync")));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->lastSyncConflicts, 0);
}
