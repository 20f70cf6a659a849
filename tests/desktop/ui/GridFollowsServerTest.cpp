// Several PCs show one PC list on a database server: what one of them writes shows in the
// others' open grid editors at once, without Refresh.

#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/GridModel.h"
#include "platform/db/ChangeNotices.h"
#include "platform/db/Connection.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Well above the second the users expect, for a loaded test machine; the benchmark measures
// the real time.
constexpr int kSeenWithinMs = 3000;

class GridFollowsServerTest : public GridFixture {
  protected:
    GridFollowsServerTest()
        : otherSettings(folder.settingsFile()),
          otherData(otherSettings, folder.applicationFolder()) {
        putListOn(DbEngine::Server);
    }
    ~GridFollowsServerTest() override { delete otherGrid_.data(); }

    // The second PC's grid editor over the same list, opened behind the first.
    EditGrid& openOtherGrid() {
        otherData.resolveDatabasePath();
        otherGrid_ = new EditGrid(otherData, otherFake.services());
        otherGrid_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(otherGrid_));
        grid().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid()));
        return *otherGrid_;
    }
    static QString shownQuantity(EditGrid& window, const QString& item) {
        const QAbstractItemModel* model =
            window.findChild<QTableView*>(QStringLiteral("DataGrid1"))->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, GridModel::ItemColumn).data().toString() == item)
                return model->index(row, GridModel::QuantityColumn).data().toString();
        return QStringLiteral("(not shown)");
    }
    static db::ChangeNotices* notices(EditGrid& window) {
        return window.findChild<db::ChangeNotices*>(QStringLiteral("ListChangeNotices"));
    }
    void otherProgramWrites(const QString& statement) {
        db::Connection other;
        other.open(database);
        other.execute(statement);
    }

    DesktopSettings otherSettings;
    DataEnvironment1 otherData;
    FakeServices otherFake;

  private:
    QPointer<EditGrid> otherGrid_;
};

TEST_F(GridFollowsServerTest, AnEditOnOnePcShowsInTheOthersOpenGridAndNotTwiceInItsOwn) {
    open();
    EditGrid& other = openOtherGrid();
    ASSERT_NE(notices(grid()), nullptr);
    ASSERT_TRUE(notices(other)->isListening());
    ASSERT_EQ(shownQuantity(other, QStringLiteral("Tea")), QStringLiteral("1"));
    QSignalSpy toldHere(notices(grid()), &db::ChangeNotices::changed);
    QSignalSpy toldThere(notices(other), &db::ChangeNotices::changed);

    editCell(0, GridModel::QuantityColumn, QStringLiteral("4")); // Tea
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shownQuantity(other, QStringLiteral("Tea")) == QStringLiteral("4"); },
        kSeenWithinMs))
        << shownQuantity(other, QStringLiteral("Tea")).toStdString();
    EXPECT_EQ(toldThere.count(), 1);
    // The window that wrote it is not told of its own write.
    EXPECT_FALSE(toldHere.wait(500));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(otherFake.messageTexts().isEmpty());
}

TEST_F(GridFollowsServerTest, AfterTheServerDropsTheListeningConnectionTheGridListensAgain) {
    open();
    db::ChangeNotices* listener = notices(grid());
    ASSERT_TRUE(listener && listener->isListening());
    QSignalSpy told(listener, &db::ChangeNotices::changed);
    otherProgramWrites(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                       "current_database() AND pid <> pg_backend_pid() AND query LIKE 'LISTEN%'"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener->isListening(); }, kSeenWithinMs));
    // The dead socket is not read again and again: the next try comes after a pause, and tells
    // once that changes may have been missed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->isListening(); }, kSeenWithinMs));
    EXPECT_EQ(told.count(), 1);

    otherProgramWrites(QStringLiteral("UPDATE ShoppingLists SET QtyToBuy = 8 WHERE ID = 5"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shownQuantity(grid(), QStringLiteral("Tea")) == QStringLiteral("8"); },
        kSeenWithinMs));
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
