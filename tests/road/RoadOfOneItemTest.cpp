#include "desktop/transfer/DeviceTransfer.h"
#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/CMainListDlg.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "tests/desktop/transfer/TransferFixture.h"
#include "tests/road/RoadItem.h"

#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using RoadOfOneItemTest = TransferFixture;

QStringList shownNames(CMainListDlg& window) {
    const QAbstractItemModel* model = window.List().model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, ItemListModel::ItemColumn).data().toString());
    return names;
}

} // namespace

// An item added to the PC table, "Send Data to Mobile Device", and the handheld program's main
// window, opened on the same device folder as the program opens it, lists the item on "Need"
// at its department's place in the walk.
TEST_F(RoadOfOneItemTest, AnItemAddedOnThePcIsNeededOnTheHandheldAfterASend) {
    const std::optional<int> id = data.newItemId();
    ASSERT_EQ(id, 8);
    addBayLeavesOnThePc(data, *id);

    SendToDevice(context());
    ASSERT_EQ(fake.messageTexts(),
              QStringList{QStringLiteral("Data sent to your Mobile Device.  Use the 'Refresh' "
                                         "command on the tools menu to see the items.")});

    FakeServices handheldServices;
    CShopApp app(handheldServices.services(), device.device(), {});
    CMainListDlg window(app);
    window.OnInitDialog();
    window.show();

    // The table arrived with both upgrade columns: the structure check says nothing.
    EXPECT_TRUE(handheldServices.messageTexts().isEmpty());
    const auto* tabs = window.findChild<QTabBar*>(QStringLiteral("1060"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Need"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Store by store in the order of the tabs, the items without a store (NULL or empty) first,
    // each store under its heading in walk order, then name: Tea (-1), Soap (5); Bay leaves (1),
    // Milk (3); Bread (2); Apricots (1).
    EXPECT_EQ(shownNames(window),
              (QStringList{"No store", "Tea", "Soap", "Kroger", "Bay leaves", "Milk",
                           "Trader Joe's", "Bread", "kroger", "Apricots"}));
    EXPECT_EQ(window.ItemCountLine(), QStringLiteral("6 items needed (All Items)  "));
    // Its extended price is in the total: 2 x 1.50 beside 3.50 x 2, 2.00, 4.00 and 2 x 1.00.
    EXPECT_DOUBLE_EQ(window.RunningTotal(), 3.0 + 7.0 + 2.0 + 4.0 + 2.0);
}
