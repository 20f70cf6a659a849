// The watcher of basketeer-sync --watch, with the synchronization itself replaced by a
// stand-in that records its runs.

#include "sync/manager/SyncWatcher.h"
#include "tests/sync/PartneredFiles.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SyncWatcher, AChangeMadeWhileARunGoesOnIsSynchronizedWithoutWaitingForTheCheck) {
    PartneredFiles files;
    files.send();
    int runs = 0;
    std::vector<bool> wholeRuns;
    syncservice::SyncWatcher watcher(
        {files.partnershipFile(), files.deviceRoot(), 50, 10 * 60 * 1000}, [&](bool wholeTables) {
            wholeRuns.push_back(wholeTables);
            ++runs;
            // The store's tick lands while the first run is still going on.
            if (runs == 1)
                files.execute(files.handheldPath(),
                              "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
            return syncservice::SyncOutcome{syncservice::SyncOutcome::Status::InStep, {}, 0};
        });
    watcher.start();
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, 5000));
    // Nothing changed since: no further run.
    QTest::qWait(300);
    EXPECT_EQ(runs, 2);
    // The first run compares the whole tables; the next, within the hour, reads the logs.
    EXPECT_EQ(wholeRuns, std::vector<bool>({true, false}));
}

} // namespace

namespace {

// A user ticking an item every 200 ms: the changes keep coming, but the first of them is
// synchronized within the longest delay, not when the ticking stops.
TEST(SyncWatcher, SteadyEditsReachTheOtherSideWithinTheLongestDelay) {
    PartneredFiles files;
    files.send();
    int runs = 0;
    QElapsedTimer sinceFirstTick;
    qint64 firstRunAfterTickMs = -1;
    syncservice::SyncWatcher watcher(
        {files.partnershipFile(), files.deviceRoot(), 500, 10 * 60 * 1000, 1500}, [&](bool) {
            ++runs;
            if (runs == 2)
                firstRunAfterTickMs = sinceFirstTick.elapsed();
            return syncservice::SyncOutcome{syncservice::SyncOutcome::Status::InStep, {}, 0};
        });
    watcher.start();
    ASSERT_EQ(runs, 1);
    sinceFirstTick.start();
    QElapsedTimer ticking;
    ticking.start();
    for (int tick = 0; ticking.elapsed() < 4000; ++tick) {
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = ? WHERE ID = 1",
                      {tick % 2});
        QTest::qWait(200);
    }
    ASSERT_GE(runs, 2) << "no run while the ticks kept coming";
    EXPECT_LE(firstRunAfterTickMs, 2500);
}

// A run that fails is not retried at every change: the waits double (up to a minute), and
// the failure is reported once.
TEST(SyncWatcher, AFailingRunBacksOffAndIsReportedOnce) {
    PartneredFiles files;
    files.send();
    std::vector<qint64> runTimes;
    QElapsedTimer clock;
    clock.start();
    syncservice::SyncWatcher watcher(
        {files.partnershipFile(), files.deviceRoot(), 100, 10 * 60 * 1000, 300}, [&](bool) {
            runTimes.push_back(clock.elapsed());
            return syncservice::SyncOutcome{syncservice::SyncOutcome::Status::Failed,
                                            "slist40.mdb in /pc: cannot be written", 0};
        });
    QStringList reported;
    QObject::connect(
        &watcher, &syncservice::SyncWatcher::synchronized,
        [&](const syncservice::SyncOutcome& outcome) { reported.append(outcome.message); });
    watcher.start();
    // A change every 100 ms for four seconds.
    for (int tick = 0; clock.elapsed() < 4000; ++tick) {
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = ? WHERE ID = 2",
                      {tick});
        QTest::qWait(100);
    }
    // Without backing off, a run every settling time: some 40. With it: 0, 1, 3 s (waits of
    // 1 and 2 s), perhaps one more.
    EXPECT_GE(runTimes.size(), 2u);
    EXPECT_LE(runTimes.size(), 4u);
    for (std::size_t i = 2; i < runTimes.size(); ++i)
        EXPECT_GE(runTimes[i] - runTimes[i - 1], 1800) << "run " << i;
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].startsWith("slist40.mdb in /pc: cannot be written"));
}

} // namespace
