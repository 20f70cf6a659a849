// Two companions on two PCs write one PC list at the same moment, each over its own
// connection: no edit is lost without being refused, no ID is given twice, and the list ends
// as one of the two orders of their writes would leave it.

#include "desktop/data/ItemId.h"
#include "desktop/data/ItemRowsState.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "tests/desktop/data/DesktopDataFixture.h"

#include <QTest>

#include <chrono>
#include <functional>
#include <latch>
#include <optional>
#include <thread>

namespace {

using Rows = QList<QStringList>;

// What one companion's write did: written, refused as changed elsewhere, or failed.
enum class Outcome { Written, Refused, Failed };

class ConcurrentEditsTest : public DesktopDataOnBothEngines {
  protected:
    ConcurrentEditsTest()
        : otherSettings(folder.settingsFile()), other(otherSettings, folder.applicationFolder()) {
        other.resolveDatabasePath();
        data.Connection1().ensureOpen();
        other.Connection1().ensureOpen();
    }

    // A cell edit as the grid editor makes it: the value goes in only over the one the cell
    // showed, checked in the same transaction. The pause between the check and the write is a
    // slow network's, so that the other companion's write falls between them unless the two
    // transactions wait for each other.
    static Outcome editOverShown(DataEnvironment1& companion, int id, const QString& column,
                                 const db::Value& shown, const db::Value& value) {
        try {
            db::Connection& list = companion.Connection1().database();
            db::Transaction transaction(list);
            if (!ItemRowsState::read(list, {id}).holds(id, column, shown))
                return Outcome::Refused;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            list.execute(QStringLiteral("UPDATE ShoppingLists SET %1 = ? WHERE ID = ?").arg(column),
                         {value, id});
            transaction.commit();
            return Outcome::Written;
        } catch (const db::DbError& error) {
            ADD_FAILURE() << error.message().toStdString();
            return Outcome::Failed;
        }
    }

    static Outcome addItems(DataEnvironment1& companion, const QString& prefix, int count) {
        try {
            for (int i = 0; i < count; ++i)
                if (!companion.addItem({{QStringLiteral("ItemName"), prefix + QString::number(i)},
                                        {QStringLiteral("QtyToBuy"), 1}}))
                    return Outcome::Failed;
            return Outcome::Written;
        } catch (const db::DbError& error) {
            ADD_FAILURE() << error.message().toStdString();
            return Outcome::Failed;
        }
    }

    // Runs both companions' writes at once, each on a thread of its own.
    static std::pair<Outcome, Outcome> atOnce(const std::function<Outcome()>& first,
                                              const std::function<Outcome()>& second) {
        std::latch start(2);
        Outcome one = Outcome::Failed;
        Outcome two = Outcome::Failed;
        std::thread a([&] {
            start.arrive_and_wait();
            one = first();
        });
        std::thread b([&] {
            start.arrive_and_wait();
            two = second();
        });
        a.join();
        b.join();
        return {one, two};
    }

    Rows stored(const QString& sql) const { return folder.query(database, sql); }

    DesktopSettings otherSettings;
    DataEnvironment1 other;
};

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentEditsTest,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

TEST_P(ConcurrentEditsTest, TwoCompanionsWritingAtOnceEndAsOneOrderOfTheirWrites) {
    const QString qty = QStringLiteral("QtyToBuy");
    struct Case {
        const char* what;
        std::function<Outcome(DataEnvironment1&)> first;
        std::function<Outcome(DataEnvironment1&)> second;
        // The list after both, and what each was told.
        std::function<void(Outcome, Outcome)> check;
    };
    const Case cases[] = {
        {"the same row, both over the quantity shown (2)",
         [&](DataEnvironment1& c) { return editOverShown(c, 1, qty, 2, 5); },
         [&](DataEnvironment1& c) { return editOverShown(c, 1, qty, 2, 7); },
         [&](Outcome a, Outcome b) {
             // One is written, the other refused; the list holds the one written.
             ASSERT_TRUE((a == Outcome::Written && b == Outcome::Refused) ||
                         (a == Outcome::Refused && b == Outcome::Written));
             EXPECT_EQ(stored(QStringLiteral("select qtytobuy from shoppinglists where id = 1")),
                       (Rows{{a == Outcome::Written ? "5" : "7"}}));
         }},
        {"different rows", [&](DataEnvironment1& c) { return editOverShown(c, 3, qty, 1, 4); },
         [&](DataEnvironment1& c) { return editOverShown(c, 6, qty, 2, 9); },
         [&](Outcome a, Outcome b) {
             EXPECT_EQ(a, Outcome::Written);
             EXPECT_EQ(b, Outcome::Written);
             EXPECT_EQ(
                 stored(QStringLiteral(
                     "select id, qtytobuy from shoppinglists where id in (3, 6) order by id")),
                 (Rows{{"3", "4"}, {"6", "9"}}));
         }},
        {"both adding new items",
         [&](DataEnvironment1& c) { return addItems(c, QStringLiteral("First "), 8); },
         [&](DataEnvironment1& c) { return addItems(c, QStringLiteral("Second "), 8); },
         [&](Outcome a, Outcome b) {
             EXPECT_EQ(a, Outcome::Written);
             EXPECT_EQ(b, Outcome::Written);
             // The seven items and sixteen new ones, each with an ID of its own: 8 to 23.
             EXPECT_EQ(stored(QStringLiteral("select count(*), count(distinct id), min(id), "
                                             "max(id) from shoppinglists")),
                       (Rows{{"23", "23", "1", "23"}}));
         }},
        {"Clear List against an edit of a quantity",
         [&](DataEnvironment1& c) {
             c.ClearList();
             return Outcome::Written;
         },
         [&](DataEnvironment1& c) { return editOverShown(c, 4, qty, 3, 6); },
         [&](Outcome, Outcome) {
             // Edit then Clear List, or Clear List then the edit refused (it showed 3, not 0):
             // the list is clear either way.
             EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where "
                                             "qtytobuy <> 0")),
                       (Rows{{"0"}}));
         }},
    };
    const QString restore =
        QStringLiteral("UPDATE ShoppingLists SET QtyToBuy = CASE ID WHEN 1 THEN 2 WHEN 3 THEN 1 "
                       "WHEN 4 THEN 3 WHEN 6 THEN 2 ELSE QtyToBuy END");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Several rounds, so that the two transactions meet in more than one way.
        for (int round = 0; round < 3; ++round) {
            data.Connection1().execute(restore);
            data.Connection1().execute(QStringLiteral("DELETE FROM ShoppingLists WHERE ID > 7"));
            const auto [a, b] =
                atOnce([&] { return test.first(data); }, [&] { return test.second(other); });
            test.check(a, b);
        }
    }
}

// Another program that does not wait for the companions' writers puts a row under the ID an add
// is about to take: on the server under a table lock of its own, as a synchronization writes,
// between the add's reading of the highest ID and its insert; on the file it can only come
// before the add begins. The add is neither lost nor failed, and no ID is held twice.
TEST_P(ConcurrentEditsTest, AnAddMeetingARowPutUnderItsIdByAnotherProgramTakesTheNextFreeId) {
    struct Case {
        const char* what;
        int highestBefore;
        // What the add gives, and the rows above the sample's first six after it.
        std::optional<int> given;
        Rows after;
    };
    const Case cases[] = {
        {"room above", 7, 9, Rows{{"7", "Peas_50%"}, {"8", "Bay leaves"}, {"9", "Cumin"}}},
        {"the other program took the last ID", ItemId::kHighest - 1, std::nullopt,
         Rows{{"32766", "Peas_50%"}, {"32767", "Bay leaves"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        data.Connection1().execute(QStringLiteral("DELETE FROM ShoppingLists WHERE ID > 7"));
        data.Connection1().execute(QStringLiteral("UPDATE ShoppingLists SET ID = ? WHERE ID = 7 "
                                                  "OR ID = 32766"),
                                   {test.highestBefore});

        db::Connection foreign;
        foreign.open(database);
        if (GetParam() == DbEngine::Server) {
            foreign.execute(QStringLiteral("BEGIN"));
            foreign.execute(
                QStringLiteral("LOCK TABLE ShoppingLists IN SHARE ROW EXCLUSIVE MODE"));
        } else {
            foreign.execute(QStringLiteral("BEGIN IMMEDIATE"));
        }
        foreign.execute(
            QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy) VALUES (?, ?, ?)"),
            {test.highestBefore + 1, QStringLiteral("Bay leaves"), 1});

        std::optional<int> given = -1;
        QString failure;
        std::thread adding([&] {
            try {
                given = data.addItem(
                    {{QStringLiteral("ItemName"), QStringLiteral("Cumin")}, {QStringLiteral("QtyToBuy"), 1}});
            } catch (const db::DbError& error) {
                failure = error.message();
            }
        });
        if (server) {
            // The add has read the highest ID and waits for the table to insert its row.
            const QString waiting = QStringLiteral(
                "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                "wait_event_type = 'Lock'");
            EXPECT_TRUE(QTest::qWaitFor([&] { return server->query(waiting) == Rows{{"1"}}; }, 5000));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        foreign.execute(QStringLiteral("COMMIT"));
        adding.join();

        EXPECT_EQ(failure, QString());
        EXPECT_EQ(given, test.given);
        EXPECT_EQ(stored(QStringLiteral("select id, itemname from shoppinglists where id > 6 "
                                        "order by id")),
                  test.after);
    }
}

} // namespace
