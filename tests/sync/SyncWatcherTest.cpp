// The watcher of basketeer-sync --watch, with the synchronization itself replaced by a
// stand-in that records its runs.

#include "sync/manager/SyncWatcher.h"
#include "tests/sync/PartneredFiles.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SyncWatcher, AChangeMadeWhileARunGoesOnIsSynchronizedWithoutWaitingForTheCheck) {
    PartneredFiles files;
    files.send();
    int runs = 0;
    syncservice::SyncWatcher watcher(
        {files.partnershipFile(), files.deviceRoot(), 50, 10 * 60 * 1000}, [&] {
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
}

} // namespace
