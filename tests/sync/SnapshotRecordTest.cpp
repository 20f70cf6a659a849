// The snapshot a run leaves in the partnership record: the rows it changed kept beside the
// table until they are many, then folded into it.

#include "sync/partnership/Partnership.h"
#include "sync/run/SyncRun.h"
#include "tests/sync/PartneredFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Status = syncservice::SyncOutcome::Status;

constexpr int kItems = 40;

QList<QList<db::Value>> items() {
    QList<QList<db::Value>> rows;
    for (int id = 1; id <= kItems; ++id)
        rows.append({id, QStringLiteral("Item %1").arg(id), id % 3, "Safeway", 0, 1.25});
    return rows;
}

class SnapshotRecordTest : public ::testing::Test {
  protected:
    void SetUp() override { files.send(); }

    // The snapshot as a reader of the record sees it, in the order and form of
    // PartneredFiles::rows.
    QStringList snapshot() const {
        const syncservice::SnapshotTable table =
            syncservice::Partnership::read(files.partnershipFile())->snapshot;
        std::vector<std::pair<std::int64_t, QString>> rows;
        for (const QList<db::Value>& row : table.rows) {
            QStringList fields;
            for (const char* column : {"ID", "ItemName", "QtyToBuy", "Store", "checked", "Price"})
                fields.append(row.value(table.columnIndex(QLatin1String(column))).toText());
            rows.emplace_back(row.value(table.columnIndex("ID")).toInteger().value_or(0),
                              fields.join(u','));
        }
        std::sort(rows.begin(), rows.end());
        QStringList texts;
        for (const auto& [id, text] : rows)
            texts.append(text);
        return texts;
    }

    // Both lists hold the same rows, and the snapshot holds them too.
    void expectAllInStep() const {
        const QStringList pc = files.rows(files.pcPath());
        EXPECT_EQ(files.rows(files.handheldPath()), pc);
        EXPECT_EQ(snapshot(), pc);
    }

    QString recordValue(const QString& sql) const {
        return files.query(files.partnershipFile(), sql).value(0);
    }

    PartneredFiles files{items()};
};

TEST_F(SnapshotRecordTest, ChangedRowsWaitBesideTheTableUntilTheyAreManyThenAreFoldedIn) {
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 5");
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 2.5 WHERE ID = 6");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    expectAllInStep();
    // The run wrote the two rows beside the table, not into it.
    EXPECT_EQ(recordValue("SELECT count(*) FROM SnapshotDelta"), "2");
    EXPECT_EQ(recordValue("SELECT checked FROM ShoppingLists WHERE ID = 5"), "0");

    // A row changed again, one deleted, one new.
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 9 WHERE ID = 5");
    files.execute(files.pcPath(), "DELETE FROM ShoppingLists WHERE ID = 7");
    files.execute(files.pcPath(), "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) "
                                  "VALUES (41, 'Tea', 1, 'Aldi')");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    expectAllInStep();
    EXPECT_EQ(recordValue("SELECT count(*) FROM SnapshotDelta"), "3");
    EXPECT_EQ(recordValue("SELECT group_concat(Key) FROM SnapshotGone"), "7");
    EXPECT_EQ(recordValue("SELECT count(*) FROM ShoppingLists"), QString::number(kItems));

    // Every row compared by its digest, the written rows in place of the table's: in step.
    syncservice::SyncRun::Settings whole{files.partnershipFile(), files.logFile(),
                                         files.deviceRoot()};
    whole.compareWholeTables = true;
    EXPECT_EQ(syncservice::SyncRun(whole).run().status, Status::InStep);

    // The new row, which only the written rows hold, changed in its turn.
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 4.75 WHERE ID = 41");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    expectAllInStep();
    EXPECT_EQ(recordValue("SELECT Price FROM SnapshotDelta WHERE ID = 41"), "4.75");
    EXPECT_EQ(recordValue("SELECT count(*) FROM SnapshotDelta"), "3");

    // More than an eighth of the rows written since the send: folded into the table.
    files.execute(files.handheldPath(),
                  "UPDATE ShoppingLists SET checked = 1 WHERE ID BETWEEN 10 AND 13");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    expectAllInStep();
    EXPECT_EQ(recordValue("SELECT count(*) FROM SnapshotDelta"), "0");
    EXPECT_EQ(recordValue("SELECT count(*) FROM SnapshotGone"), "0");
    EXPECT_EQ(files.rows(files.partnershipFile()), files.rows(files.pcPath()));
    EXPECT_EQ(files.sync().status, Status::InStep);
}

TEST_F(SnapshotRecordTest, AColumnGainedWhileRowsWaitReachesTheWrittenRowsToo) {
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 3");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    ASSERT_EQ(recordValue("SELECT count(*) FROM SnapshotDelta"), "1");

    files.execute(files.pcPath(), "ALTER TABLE ShoppingLists ADD Aisle integer");
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Aisle = 4 WHERE ID = 3");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    expectAllInStep();
    EXPECT_EQ(files.query(files.partnershipFile(), "SELECT Aisle FROM SnapshotDelta"),
              QStringList{"4"});
    // The gained column takes the PC's declared type in the snapshot and its written rows.
    EXPECT_EQ(files.query(files.partnershipFile(),
                          "SELECT type FROM pragma_table_info('ShoppingLists') WHERE name = "
                          "'Aisle' UNION ALL SELECT type FROM pragma_table_info('SnapshotDelta') "
                          "WHERE name = 'Aisle'"),
              (QStringList{"INTEGER", "INTEGER"}));
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Aisle = 5 WHERE ID = 3");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    EXPECT_EQ(files.query(files.partnershipFile(), "SELECT Aisle FROM SnapshotDelta"),
              QStringList{"5"});
    EXPECT_EQ(files.sync().status, Status::InStep);
}

// A record put back as it was two and three runs before (from a backup of the sync folder,
// say) is behind both lists by as many generations, the lists in step with each other: the
// next run finds their logs untrusted, compares the rows and agrees on their identical
// changes, with no item lost, brought back or doubled, and the record is up to them again.
TEST_F(SnapshotRecordTest, ARecordTakenBackByRunsStillLeadsToListsInStep) {
    const QStringList synchronized = {files.pcPath(), files.handheldPath(),
                                      files.partnershipFile()};
    const auto keep = [&](const QString& name) {
        const QString folder = files.folder() + u'/' + name;
        QDir().mkpath(folder);
        for (const QString& path : synchronized)
            QFile::copy(path, folder + u'/' + QFileInfo(path).fileName());
    };
    const auto putBack = [&](const QString& name, const QStringList& paths) {
        for (const QString& path : paths) {
            QFile::remove(path);
            QFile::copy(files.folder() + u'/' + name + u'/' + QFileInfo(path).fileName(), path);
        }
    };

    keep(QStringLiteral("three-back"));
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    files.execute(files.handheldPath(), "DELETE FROM ShoppingLists WHERE ID = 2");
    files.execute(files.pcPath(), "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) "
                                  "VALUES (41, 'Tea', 1, 'Aldi')");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    keep(QStringLiteral("two-back"));
    files.execute(files.handheldPath(), "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, "
                                        "Store) VALUES (42, 'Figs', 2, 'Kroger')");
    files.execute(files.pcPath(), "DELETE FROM ShoppingLists WHERE ID = 41");
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 3.5 WHERE ID = 3");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 7 WHERE ID = 5");
    files.execute(files.pcPath(), "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) "
                                  "VALUES (43, 'Bread', 1, 'Aldi')");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    expectAllInStep();
    keep(QStringLiteral("now"));
    const QStringList inStep = files.rows(files.pcPath());
    ASSERT_EQ(inStep.size(), kItems + 1); // 2 and 41 gone, 42 and 43 new

    for (const char* back : {"two-back", "three-back"}) {
        SCOPED_TRACE(back);
        putBack(QStringLiteral("now"), synchronized);
        putBack(QString::fromLatin1(back), {files.partnershipFile()});
        // An edit made after the record was put back.
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 6");
        const syncservice::SyncOutcome next = files.sync();
        ASSERT_TRUE(next.succeeded()) << next.message.toStdString();
        QStringList expected = inStep;
        const qsizetype six = expected.indexOf(QStringLiteral("6,Item 6,0,Safeway,0,1.25"));
        ASSERT_GE(six, 0);
        expected[six] = QStringLiteral("6,Item 6,0,Safeway,1,1.25");
        EXPECT_EQ(files.rows(files.pcPath()), expected);
        expectAllInStep();
        // The record is up to the lists again: a delete made now reaches the other side.
        files.execute(files.pcPath(), "DELETE FROM ShoppingLists WHERE ID = 43");
        ASSERT_EQ(files.sync().status, Status::Synchronized);
        expectAllInStep();
        EXPECT_EQ(files.rows(files.handheldPath()).size(), kItems);
        EXPECT_EQ(files.sync().status, Status::InStep);
    }
}

} // namespace
