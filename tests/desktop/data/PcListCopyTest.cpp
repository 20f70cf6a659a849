#include "desktop/data/PcListCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/desktop/data/PcFolder.h"
#include "tests/support/EngineDatabase.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// The list moves from a file to a server and from a server to a file.
struct Direction {
    DbEngine from;
    DbEngine to;
};

class PcListCopyTest : public ::testing::TestWithParam<Direction> {
  protected:
    PcListCopyTest()
        : source(GetParam().from, QStringLiteral("from.mdb")),
          target(GetParam().to, QStringLiteral("to.mdb")) {}

    // Rows of the PC table as "ID name qty store", in the order they were added.
    QList<QStringList> rowsOf(const QString& location) const {
        return folder.query(location, QStringLiteral("select id, itemname, qtytobuy, store, "
                                                     "price from shoppinglists order by rowid"));
    }

    PcFolder folder;
    EngineDatabase source;
    EngineDatabase target;
};

TEST_P(PcListCopyTest, CopiesEveryRowAndGivesASharedIdAFreeOne) {
    QList<PcItem> items = PcFolder::sampleCatalog();
    // An older file can hold two rows of one ID, or a row without one.
    PcItem twin = PcItem::named(3, QStringLiteral("Rye"), 1);
    twin.price = 2.25;
    items.append(twin);
    folder.createDatabase(source.location(), items);
    if (GetParam().from == DbEngine::File)
        folder.query(
            source.location(),
            QStringLiteral("insert into shoppinglists (itemname, qtytobuy) values ('Salt', 0)"));

    // The target file is made when missing; the server database gets the table.
    const PcListCopy::Outcome outcome =
        PcListCopy::copy(source.location(), target.location(), false);
    const bool withoutId = GetParam().from == DbEngine::File;
    EXPECT_EQ(outcome.copied, withoutId ? 9 : 8);
    QStringList expected{QStringLiteral("\"Rye\" (ID 3) shares its ID with an earlier item; it "
                                        "was given ID 8.")};
    if (withoutId)
        expected.append(QStringLiteral("\"Salt\" had no ID; it was given ID 9."));
    EXPECT_EQ(outcome.renumbered, expected);
    const QList<QStringList> copied = rowsOf(target.location());
    ASSERT_EQ(copied.size(), outcome.copied);
    EXPECT_EQ(copied[0], (QStringList{"1", "Milk", "2", "Kroger", "3.5"}));
    EXPECT_EQ(copied[4], (QStringList{"5", "Tea", "1", "", "4"}));
    EXPECT_EQ(copied[7], (QStringList{"8", "Rye", "1", "", "2.25"}));
    // Every other value came over as it was.
    EXPECT_EQ(folder.query(target.location(),
                           QStringLiteral("select itemnamedetail, dept, deptorder, coupon, "
                                          "unitofpurchase from shoppinglists where id = 1")),
              (QList<QStringList>{{"2% fat", "Dairy", "3", "0", "gal"}}));
    // The source is left as it was.
    EXPECT_EQ(rowsOf(source.location()).size(), outcome.copied);
}

TEST_P(PcListCopyTest, ATargetWithItemsIsRefusedUnlessReplacedAndAFailureCopiesNothing) {
    folder.createDatabase(source.location(), PcFolder::sampleCatalog());
    folder.createDatabase(target.location(), {PcItem::named(1, QStringLiteral("Rice"), 1)});
    try {
        PcListCopy::copy(source.location(), target.location(), false);
        FAIL() << "copied over items";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("already holds 1 item; nothing was "
                                                            "copied.  Give --replace")))
            << error.message().toStdString();
    }
    EXPECT_EQ(rowsOf(target.location()), (QList<QStringList>{{"1", "Rice", "1", "", ""}}));

    // A row the target cannot hold stops the copy: the target keeps what it had.
    if (GetParam().from == DbEngine::File) {
        folder.query(source.location(),
                     QStringLiteral("update shoppinglists set qtytobuy = 'lots' where id = 7"));
        if (GetParam().to == DbEngine::Server) {
            EXPECT_THROW(PcListCopy::copy(source.location(), target.location(), true), db::DbError);
            EXPECT_EQ(rowsOf(target.location()), (QList<QStringList>{{"1", "Rice", "1", "", ""}}));
        }
        folder.query(source.location(),
                     QStringLiteral("update shoppinglists set qtytobuy = 0 where id = 7"));
    }

    const PcListCopy::Outcome outcome =
        PcListCopy::copy(source.location(), target.location(), true);
    EXPECT_EQ(outcome.copied, 7);
    EXPECT_EQ(rowsOf(target.location()).size(), 7);
    EXPECT_EQ(rowsOf(target.location())[1], (QStringList{"2", "apples", "0", "Kroger", "1.25"}));
}

TEST_P(PcListCopyTest, AnAddressWithAPasswordOrAForeignTableIsRefused) {
    folder.createDatabase(source.location(), PcFolder::sampleCatalog());
    EXPECT_THROW(PcListCopy::copy(source.location(),
                                  QStringLiteral("postgresql://anna:secret@localhost/list"), false),
                 db::DbError);
    EngineDatabase foreign(GetParam().to, QStringLiteral("foreign.mdb"));
    foreign.create({QStringLiteral("CREATE TABLE ShoppingLists (ID integer, Title text)")});
    try {
        PcListCopy::copy(source.location(), foreign.location(), true);
        FAIL() << "copied into a foreign table";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("another shape")))
            << error.message().toStdString();
    }
    EXPECT_EQ(
        folder.query(foreign.location(), QStringLiteral("select count(*) from shoppinglists")),
        QList<QStringList>{{"0"}});
}

// Another program that does not wait for our writers puts a row into the empty target while the
// copy runs: on the server under a table lock of its own, after the copy has found the target
// empty; on the file it can only come first. Either way nothing is copied beside it, so no two
// rows share an ID, and the other program's row stays.
TEST_P(PcListCopyTest, ATargetAnotherProgramWritesDuringTheCopyGetsNothing) {
    folder.createDatabase(source.location(), PcFolder::sampleCatalog());
    folder.createDatabase(target.location(), {});
    db::Connection other;
    other.open(target.location());
    if (target.server()) {
        other.execute(QStringLiteral("BEGIN"));
        other.execute(QStringLiteral("LOCK TABLE ShoppingLists IN SHARE ROW EXCLUSIVE MODE"));
    } else {
        other.execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    other.execute(
        QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy) VALUES (?, ?, ?)"),
        {1, QStringLiteral("Rice"), 1});

    QString refusal;
    std::thread copying([&] {
        try {
            PcListCopy::copy(source.location(), target.location(), false);
        } catch (const db::DbError& error) {
            refusal = error.message();
        }
    });
    if (target.server()) {
        // The copy has found the target empty and waits for the table to insert its rows.
        const QString waiting = QStringLiteral(
            "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
            "wait_event_type = 'Lock'");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return target.server()->query(waiting) == QList<QStringList>{{"1"}}; }, 5000));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    other.execute(QStringLiteral("COMMIT"));
    copying.join();

    EXPECT_TRUE(refusal.contains(target.server() ? QStringLiteral("Another program added items")
                                                 : QStringLiteral("already holds 1 item")))
        << refusal.toStdString();
    EXPECT_EQ(rowsOf(target.location()), (QList<QStringList>{{"1", "Rice", "1", "", ""}}));
}

INSTANTIATE_TEST_SUITE_P(Directions, PcListCopyTest,
                         ::testing::Values(Direction{DbEngine::File, DbEngine::Server},
                                           Direction{DbEngine::Server, DbEngine::File}),
                         [](const ::testing::TestParamInfo<Direction>& info) {
                             return info.param.from == DbEngine::File ? "FileToServer"
                                                                      : "ServerToFile";
                         });

} // namespace
