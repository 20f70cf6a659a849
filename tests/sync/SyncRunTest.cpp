#include "sync/run/SyncRun.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/syncstatus/SyncLog.h"
#include "sync/partnership/Partnership.h"
#include "sync/run/ConflictLog.h"
#include "tests/sync/PartneredFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

using Status = syncservice::SyncOutcome::Status;

// The PC list in a file and on the server: the same runs, the same results.
class SyncRunTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    void SetUp() override { files.send(); }

    QString pcState() const { return files.listState(files.pcPath()); }
    QString handheldState() const { return files.listState(files.handheldPath()); }

    PartneredFiles files{GetParam()};
};

TEST_P(SyncRunTest, HandheldTickReachesThePcAndTheNextRunWritesNothing) {
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    const syncservice::SyncOutcome outcome = files.sync();
    EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
    const QStringList expected = {"1,Milk,2,Safeway,1,1.5", "2,Bread,0,Safeway,0,2.25",
                                  "3,Eggs,1,Kroger,0,3.5"};
    EXPECT_EQ(files.rows(files.pcPath()), expected);
    EXPECT_EQ(files.rows(files.handheldPath()), expected);
    EXPECT_EQ(files.rows(files.partnershipFile()), expected); // the new snapshot

    const QString pc = pcState();
    const QString handheld = handheldState();
    EXPECT_EQ(files.sync().status, Status::InStep);
    EXPECT_EQ(pcState(), pc);
    EXPECT_EQ(handheldState(), handheld);
}

// Values that a list's text form of them could garble: quotes, backslashes, commas and
// braces in a store's name, the word NULL as a store, an empty store, a price that needs every
// digit; then whole and other numbers in one column. (A renamed item would count as another
// one: the names stay.)
TEST_P(SyncRunTest, AwkwardValuesEditedOnTheHandheldReachThePcAsTheyAre) {
    const QString awkward = QStringLiteral("Safeway \"2nd\", \\ {west}");
    const QList<QList<QList<db::Value>>> rounds = {
        {{1, awkward, 1.5}, {2, QStringLiteral("NULL"), 0.1 + 0.2}, {3, QString(""), 3.5}},
        {{1, awkward, 2.75}, {2, QStringLiteral("NULL"), 4}}};
    for (const QList<QList<db::Value>>& edits : rounds) {
        for (const QList<db::Value>& edit : edits)
            files.execute(files.handheldPath(),
                          "UPDATE ShoppingLists SET Store = ?, Price = ? WHERE ID = ?",
                          {edit[1], edit[2], edit[0]});
        const syncservice::SyncOutcome outcome = files.sync();
        ASSERT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
        EXPECT_EQ(files.rows(files.pcPath()), files.rows(files.handheldPath()));
    }
    EXPECT_EQ(files.query(files.pcPath(), "SELECT Store FROM ShoppingLists WHERE ID = 1"),
              QStringList{awkward});
    EXPECT_EQ(files.query(files.pcPath(), "SELECT count(*) FROM ShoppingLists WHERE Store IS NULL"),
              QStringList{"0"});
}

TEST_P(SyncRunTest, TheHandheldsTickMomentsStayOnTheHandheld) {
    files.execute(files.handheldPath(), "CREATE TABLE TickLog (Store text, Dept text, "
                                        "TickedAt text)");
    files.execute(files.handheldPath(), "INSERT INTO TickLog VALUES ('Safeway', 'Dairy', "
                                        "'2026-12-08T09:00:00.000Z')");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    EXPECT_EQ(files.query(files.handheldPath(), "SELECT Store, Dept FROM TickLog"),
              QStringList{"Safeway,Dairy"});
    EXPECT_FALSE(files.hasTable(files.pcPath(), "TickLog"));
}

TEST_P(SyncRunTest, PcEditReachesTheHandheldWithoutTouchingItsOtherRows) {
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 2.75 WHERE ID = 2");
    files.execute(files.pcPath(),
                  "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) VALUES (4, 'Tea', 1, "
                  "'Aldi')");
    files.execute(files.pcPath(), "DELETE FROM ShoppingLists WHERE ID = 3");
    EXPECT_EQ(files.sync().status, Status::Synchronized);
    EXPECT_EQ(
        files.rows(files.handheldPath()),
        QStringList({"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.75", "4,Tea,1,Aldi,,"}));
    EXPECT_EQ(files.query(files.handheldPath(),
                          "SELECT rowid FROM ShoppingLists WHERE ID < 4 ORDER BY ID"),
              QStringList({"1", "2"})); // updated in place
}

TEST_P(SyncRunTest, NothingChangedOrAChangeUndoneWritesNeitherFile) {
    const QString pc = pcState();
    const QString handheld = handheldState();
    EXPECT_EQ(files.sync().status, Status::InStep); // first run after the send
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 0 WHERE ID = 1");
    const QString handheldUndone = handheldState();
    EXPECT_EQ(files.sync().status, Status::InStep);
    EXPECT_EQ(files.sync().status, Status::InStep);
    EXPECT_EQ(pcState(), pc);
    EXPECT_NE(handheldUndone, handheld);
    EXPECT_EQ(handheldState(), handheldUndone);
}

TEST_P(SyncRunTest, AConflictIsSettledLoggedAndCounted) {
    // The send stamped the record just now: back-dated, only the run can make it recent.
    files.execute(files.partnershipFile(),
                  "UPDATE Partnership SET Established = '2020-01-01T00:00:00Z'");
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 5 WHERE ID = 1");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 3 WHERE ID = 1");
    const syncservice::SyncOutcome outcome = files.sync();
    EXPECT_EQ(outcome.status, Status::Synchronized);
    EXPECT_EQ(outcome.conflicts, 1);
    EXPECT_EQ(files.rows(files.pcPath()).first(), QStringLiteral("1,Milk,3,Safeway,0,1.5"));

    syncservice::ConflictLog log(files.logFile());
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(syncservice::ConflictLog::describe(entries[0])
                    .endsWith(QStringLiteral("\"Milk\" (Safeway), ID 1: QtyToBuy was changed on "
                                             "both sides: the handheld's 3 was kept, the PC's 5 "
                                             "was replaced.")))
        << syncservice::ConflictLog::describe(entries[0]).toStdString();

    const auto status = synclog::readStatus(files.syncFolder());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->lastSyncConflicts, 1);
    EXPECT_EQ(status->loggedConflicts, 1);
    EXPECT_LE(status->lastSync.secsTo(QDateTime::currentDateTimeUtc()), 60);
    EXPECT_EQ(synclog::readLastRun(files.syncFolder())->status, QStringLiteral("synchronized"));
    EXPECT_TRUE(synclog::statusText(status).endsWith(QStringLiteral(", 1 conflict logged.")));

    // The next synchronization that writes counts its own.
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
    EXPECT_EQ(files.sync().status, Status::Synchronized);
    EXPECT_EQ(synclog::readStatus(files.syncFolder())->lastSyncConflicts, 0);
    EXPECT_EQ(synclog::readStatus(files.syncFolder())->loggedConflicts, 1);
}

TEST_P(SyncRunTest, WithoutPartnershipDeviceOrFileNothingIsWritten) {
    const QString pc = pcState();
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        Status status;
    };
    const QString device = files.deviceRoot();
    const QString moved = files.folder() + QStringLiteral("/elsewhere");
    const Case cases[] = {
        {"no partnership", [&] { QFile::rename(files.partnershipFile(), moved); },
         [&] { QFile::rename(moved, files.partnershipFile()); }, Status::NoPartnership},
        {"handheld not in its cradle", [&] { QDir().rename(device, moved); },
         [&] { QDir().rename(moved, device); }, Status::DeviceNotConnected},
        {"no handheld database", [&] { QFile::rename(files.handheldPath(), moved); },
         [&] { QFile::rename(moved, files.handheldPath()); }, Status::FileMissing},
    };
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    std::set<int> exitCodes;
    for (const Case& c : cases) {
        c.breakIt();
        const syncservice::SyncOutcome outcome = files.sync();
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_FALSE(outcome.message.isEmpty()) << c.name;
        exitCodes.insert(outcome.exitCode());
        EXPECT_EQ(pcState(), pc) << c.name;
        c.mendIt();
    }
    EXPECT_EQ(exitCodes.size(), 3u);
    EXPECT_FALSE(exitCodes.contains(0));
    EXPECT_EQ(files.sync().status, Status::Synchronized);
}

// The sync reads the handheld while the edit is not yet committed, and must write the PC's
// change there: it waits for the handheld's lock, finds the file written since its reading, and
// merges again.
TEST_P(SyncRunTest, AnEditMadeDuringTheSyncWaitsAndIsNotLost) {
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 1");
    db::Connection handheld;
    handheld.open(files.handheldPath());
    handheld.execute("BEGIN IMMEDIATE");
    handheld.execute("UPDATE ShoppingLists SET checked = 1 WHERE ID = 3");
    syncservice::SyncOutcome outcome;
    std::atomic<bool> done = false;
    QElapsedTimer waited;
    waited.start();
    std::thread run([&] {
        outcome = files.sync(5000);
        done = true;
    });
    // The lock is let go only once the sync is seen waiting for it.
    EXPECT_FALSE(QTest::qWaitFor([&] { return done.load(); }, 300));
    handheld.execute("COMMIT");
    run.join();
    EXPECT_GE(waited.elapsed(), 300);
    EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
    EXPECT_EQ(files.rows(files.pcPath()).last(), QStringLiteral("3,Eggs,1,Kroger,1,3.5"));
    EXPECT_EQ(files.rows(files.handheldPath()), files.rows(files.pcPath()));
    EXPECT_EQ(files.rows(files.handheldPath()).first(), QStringLiteral("1,Milk,4,Safeway,0,1.5"));
}

TEST_P(SyncRunTest, AFileLockedTooLongEndsTheRunWithoutWriting) {
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    const QString pc = pcState();
    db::Connection other;
    other.open(files.handheldPath());
    other.execute("BEGIN IMMEDIATE");
    const syncservice::SyncOutcome outcome = files.sync(200);
    EXPECT_EQ(outcome.status, Status::Busy) << outcome.message.toStdString();
    EXPECT_EQ(pcState(), pc);
    other.execute("ROLLBACK");
    EXPECT_EQ(files.sync().status, Status::Synchronized);
}

TEST_P(SyncRunTest, ARecordRewrittenWithoutItsSnapshotIsRefusedNotReadAsEmpty) {
    // Read as an empty snapshot, it would double the renamed item and bring deleted ones back.
    syncservice::Partnership record = *syncservice::Partnership::read(files.partnershipFile());
    record.snapshot = {};
    record.write(files.partnershipFile());
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET ItemName = 'Pears', Store = "
                                        "'Aldi' WHERE ID = 3");
    const QString pc = pcState();
    const QString handheld = handheldState();
    const syncservice::SyncOutcome outcome = files.sync();
    EXPECT_EQ(outcome.status, Status::RecordDamaged) << outcome.message.toStdString();
    EXPECT_EQ(pcState(), pc);
    EXPECT_EQ(handheldState(), handheld);
}

TEST_P(SyncRunTest, AHandheldUpgradedSinceTheLastRunGetsThePricesAndKeepsItsOwn) {
    // A handheld table from before its upgrade: no Price column.
    files.execute(files.handheldPath(), "ALTER TABLE ShoppingLists DROP COLUMN Price");
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 1.75 WHERE ID = 1");
    EXPECT_EQ(files.sync().status, Status::Synchronized);
    EXPECT_EQ(files.rows(files.pcPath()).first(), QStringLiteral("1,Milk,2,Safeway,0,1.75"));

    // The handheld program's upgrade adds the column empty; a price is then typed on it.
    files.execute(files.handheldPath(), "ALTER TABLE ShoppingLists ADD Price float");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET Price = 4.0 WHERE ID = 3");
    EXPECT_EQ(files.sync().status, Status::Synchronized);
    const QStringList expected = {"1,Milk,2,Safeway,0,1.75", "2,Bread,0,Safeway,0,2.25",
                                  "3,Eggs,1,Kroger,0,4"};
    EXPECT_EQ(files.rows(files.pcPath()), expected);
    EXPECT_EQ(files.rows(files.handheldPath()), expected);
    EXPECT_EQ(files.sync().status, Status::InStep);
}

// A PC edit whose transaction is open while the run reads: the run waits for it before it
// writes, finds the list written since its reading, and merges again.
TEST_P(SyncRunTest, APcEditMadeDuringTheSyncWaitsAndIsNotLost) {
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 3");
    db::Connection pc;
    pc.open(files.pcPath());
    db::Transaction edit(pc);
    pc.execute("UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 1");
    syncservice::SyncOutcome outcome;
    std::atomic<bool> done = false;
    std::thread run([&] {
        outcome = files.sync(5000);
        done = true;
    });
    EXPECT_FALSE(QTest::qWaitFor([&] { return done.load(); }, 300));
    edit.commit();
    run.join();
    EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
    const QStringList expected = {"1,Milk,4,Safeway,0,1.5", "2,Bread,0,Safeway,0,2.25",
                                  "3,Eggs,1,Kroger,1,3.5"};
    EXPECT_EQ(files.rows(files.pcPath()), expected);
    EXPECT_EQ(files.rows(files.handheldPath()), expected);
    EXPECT_EQ(files.rows(files.partnershipFile()), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, SyncRunTest, ::testing::Values(DbEngine::File, DbEngine::Server),
                         DbEngineName());

TEST(ConflictLog, AStoppedRunsConflictsAreNotLoggedTwice) {
    QTemporaryDir dir;
    syncservice::ConflictLog log(dir.filePath("sync/synclog.db"));
    syncservice::Conflict conflict;
    conflict.id = 1;
    conflict.column = "QtyToBuy";
    conflict.side = syncservice::Side::Handheld;
    conflict.kept = 3;
    conflict.lost = 5;
    log.beginRun({conflict}); // stopped before it finished
    const std::int64_t again = log.beginRun({conflict});
    EXPECT_EQ(log.entries().size(), 1u);
    log.finishRun(again, "synchronized", 1);
    log.beginRun({conflict}); // the same conflict arising anew
    EXPECT_EQ(log.entries().size(), 2u);
}

} // namespace

namespace {

// Another tool replacing a row on its rowid: the delete of the row's old ID is not logged, so a
// run that reads the logs misses it; the comparison of the whole tables (the watcher's first
// run and one each hour) finds it and brings both sides in step.
class SyncRunWholeTables : public ::testing::TestWithParam<DbEngine> {};

TEST_P(SyncRunWholeTables, ARowReplacedOnItsRowidIsFoundByComparingTheWholeTables) {
    PartneredFiles files(GetParam());
    files.send();
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    ASSERT_EQ(files.sync().status, Status::Synchronized); // sets up the change logs
    files.execute(files.handheldPath(),
                  "INSERT OR REPLACE INTO ShoppingLists (rowid, ID, ItemName, QtyToBuy, Store, "
                  "checked, Price) SELECT rowid, 9, 'Tea', 1, 'Aldi', 0, 1.25 FROM ShoppingLists "
                  "WHERE ID = 3");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    ASSERT_NE(files.rows(files.pcPath()), files.rows(files.handheldPath()))
        << "the logs saw the replacement after all";

    syncservice::SyncRun whole(
        {files.partnershipFile(), files.logFile(), files.deviceRoot(), 5000, false, true});
    const syncservice::SyncOutcome outcome = whole.run();
    EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
    const QStringList expected = {"1,Milk,2,Safeway,1,1.5", "2,Bread,0,Safeway,0,2.25",
                                  "9,Tea,1,Aldi,0,1.25"};
    EXPECT_EQ(files.rows(files.pcPath()), expected);
    EXPECT_EQ(files.rows(files.handheldPath()), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, SyncRunWholeTables,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

} // namespace

namespace {

// A large synchronization (thousands of rows made without an ID by another tool, each given one)
// while the user ticks an item on the handheld again and again, each tick one statement in its
// own transaction with the programs' busy wait of 5 s: no tick is refused, and none waits for
// the whole run, only for its writes.
TEST(SyncRunLocks, HandheldTicksAreNotRefusedWhileALargeSyncRuns) {
    constexpr int kCount = 10000;
    QList<QList<db::Value>> rows;
    for (int i = 0; i < kCount; ++i)
        rows.append({db::Value(), QStringLiteral("Item %1").arg(i), 1, "Aldi", 0, 1.5});
    PartneredFiles files(rows);
    files.send();

    std::atomic<bool> done = false;
    syncservice::SyncOutcome outcome;
    QElapsedTimer runTime;
    qint64 runMs = 0;
    runTime.start();
    std::thread run([&] {
        outcome = files.sync(30000);
        runMs = runTime.elapsed();
        done = true;
    });
    int ticks = 0;
    int refused = 0;
    qint64 longestWaitMs = 0;
    while (!done) {
        QElapsedTimer wait;
        wait.start();
        try {
            db::Connection handheld; // the busy wait of both programs: 5 s
            handheld.open(files.handheldPath());
            db::Transaction transaction(handheld);
            handheld.execute("UPDATE ShoppingLists SET checked = 1 - checked WHERE ItemName = "
                             "'Item 7'");
            transaction.commit();
            ++ticks;
        } catch (const db::DbError&) {
            ++refused;
        }
        longestWaitMs = std::max(longestWaitMs, wait.elapsed());
        QTest::qWait(250);
    }
    run.join();
    std::printf("sync %lld ms, %d ticks, longest wait %lld ms\n", runMs, ticks, longestWaitMs);
    EXPECT_EQ(refused, 0);
    EXPECT_GE(ticks, 2);
    EXPECT_LT(longestWaitMs * 2, runMs);
    EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
    // The ticks made after the run's writes reach the PC with the next one.
    files.sync(30000);
    for (const QString& path : {files.pcPath(), files.handheldPath()})
        EXPECT_EQ(files.query(path, "SELECT count(DISTINCT ID), count(*) FROM ShoppingLists"),
                  QStringList{QStringLiteral("%1,%1").arg(kCount)})
            << path.toStdString();
    const char* tick = "SELECT checked FROM ShoppingLists WHERE ItemName = 'Item 7'";
    EXPECT_EQ(files.query(files.pcPath(), tick), files.query(files.handheldPath(), tick));
    EXPECT_EQ(files.query(files.pcPath(), tick), QStringList{QString::number(ticks % 2)});
}

} // namespace
