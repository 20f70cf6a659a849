// The watcher of basketeer-sync --watch: with the synchronization itself replaced by a stand-in
// that records its runs, and with real runs against a PC list on the server.

#include "sync/manager/SyncWatcher.h"
#include "sync/run/SyncRun.h"
#include "tests/sync/PartneredFiles.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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

namespace {

// The watcher of a PC list on the server, with real runs: a settling time of 50 ms and a
// periodic check far beyond the test's waits, so that only the server's notices can wake it.
class ServerListWatcher {
  public:
    ServerListWatcher() : files_(DbEngine::Server) {
        files_.send();
        watcher_ = std::make_unique<syncservice::SyncWatcher>(
            syncservice::SyncWatcher::Settings{files_.partnershipFile(), files_.deviceRoot(), 50,
                                               10 * 60 * 1000, 1000},
            [this](bool wholeTables) {
                ++runs_;
                syncservice::SyncRun::Settings settings{files_.partnershipFile(), files_.logFile(),
                                                        files_.deviceRoot(), 5000};
                settings.compareWholeTables = wholeTables;
                return syncservice::SyncRun(settings).run();
            });
        QObject::connect(watcher_.get(), &syncservice::SyncWatcher::said,
                         [this](const QString& message, bool trouble) {
                             (trouble ? troubles_ : news_).append(message);
                         });
    }

    // Starts the watcher and lets it come to rest: the first run writes both lists, which
    // brings one more run, and an edit made before that would ride along with it.
    void start() {
        watcher_->start();
        QTest::qWait(1500);
    }

    PartneredFiles& files() { return files_; }
    int runs() const { return runs_; }
    const QStringList& troubles() const { return troubles_; }
    const QStringList& news() const { return news_; }

    // Edits the server's list through a connection of its own, as another PC does, and waits
    // for the edit to reach the handheld: true when it came within the bound.
    bool editReachesHandheld(int quantity, int boundMs) {
        files_.execute(files_.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = ? WHERE ID = 3",
                       {quantity});
        const QString eggs = QStringLiteral("3,Eggs,%1,").arg(quantity);
        return QTest::qWaitFor(
            [&] {
                const QStringList rows = files_.rows(files_.handheldPath());
                return rows.size() == 3 && rows[2].startsWith(eggs);
            },
            boundMs);
    }

  private:
    PartneredFiles files_;
    std::unique_ptr<syncservice::SyncWatcher> watcher_;
    int runs_ = 0;
    QStringList troubles_;
    QStringList news_;
};

TEST(SyncWatcherOnServer, AnEditOnTheServerReachesTheHandheldAtOnceAndTheRunsThenRest) {
    ServerListWatcher watching;
    watching.start();
    EXPECT_TRUE(watching.troubles().isEmpty()) << watching.troubles().join('\n').toStdString();

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(watching.editReachesHandheld(7, 10000))
        << "not synchronized within 10 s; the periodic check comes after 10 minutes";
    EXPECT_LT(clock.elapsed(), 10000);

    // The run's own writes notify as well: one more run finds both sides in step, writes
    // nothing, and nothing wakes the watcher after it.
    QTest::qWait(1500);
    const int settled = watching.runs();
    QTest::qWait(1500);
    EXPECT_EQ(watching.runs(), settled) << "the watcher keeps waking itself";
}

// A list copied to the server and never opened by a companion has no notices of its own yet.
TEST(SyncWatcherOnServer, AListNoCompanionOpenedIsHeardAsWell) {
    ServerListWatcher watching;
    watching.files().execute(watching.files().pcPath(),
                             "DROP TRIGGER IF EXISTS basketeer_announce_change ON ShoppingLists");
    watching.start();
    EXPECT_TRUE(watching.editReachesHandheld(5, 10000))
        << "not synchronized within 10 s; the periodic check comes after 10 minutes";
}

TEST(SyncWatcherOnServer, AServerThatGoesAwayIsToldOnceAndListenedToAgainWhenBack) {
    ServerListWatcher watching;
    watching.start();

    watching.files().setServerReachable(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watching.troubles().isEmpty(); }, 5000));
    // Its tries to listen again (after 1 s, then 2 s) fail without a word more.
    QTest::qWait(3500);
    ASSERT_EQ(watching.troubles().size(), 1) << watching.troubles().join('\n').toStdString();
    EXPECT_TRUE(watching.troubles()[0].contains("cannot be listened to"));

    watching.files().setServerReachable(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watching.news().isEmpty(); }, 10000));
    EXPECT_TRUE(watching.news()[0].startsWith("Listening again"));
    EXPECT_TRUE(watching.editReachesHandheld(9, 10000));
    EXPECT_EQ(watching.troubles().size(), 1);
}

} // namespace
