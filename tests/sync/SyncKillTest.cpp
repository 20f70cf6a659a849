// basketeer-sync killed at random moments of a synchronization: both files stay readable and
// the next synchronization ends with the same tables as a run that was never stopped.

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/syncstatus/SyncLog.h"
#include "tests/sync/PartneredFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

using Status = syncservice::SyncOutcome::Status;

constexpr int kRows = 1000;
constexpr qint64 kBudgetMs = 10000;

// Every column of every row, ordered, so that two tables compare by content alone.
QStringList table(const PartneredFiles& files, const QString& path) {
    QStringList rows = files.query(path, QStringLiteral("SELECT * FROM ShoppingLists"));
    rows.sort();
    return rows;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString integrity(const PartneredFiles& files, const QString& path) {
    return files.query(path, QStringLiteral("PRAGMA integrity_check")).join(u' ');
}

// The killed run is either the first after the send, which compares every row, or one in a
// partnership in use, which reads the rows that both files' change logs name; it is made by
// `basketeer-sync --now` or by the watcher (`--watch`), which synchronizes as it starts.
struct KillCase {
    bool partnershipInUse;
    const char* mode;
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << (c.partnershipInUse ? "in use, " : "first run, ") << c.mode;
}

class SyncKillTest : public ::testing::TestWithParam<KillCase> {
  protected:
    void SetUp() override {
        {
            db::Connection pc;
            pc.open(files.pcPath());
            db::Transaction transaction(pc);
            for (int id = 1; id <= kRows; ++id)
                pc.execute(
                    QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, "
                                   "UnitOfPurchase, Dept, Store, checked, DeptOrder, "
                                   "Price, Coupon) VALUES (?, ?, ?, 'pkg', ?, ?, 0, ?, ?, 0)"),
                    {id, QStringLiteral("Item %1").arg(id), id % 4,
                     QStringLiteral("Dept %1").arg(id % 9), QStringLiteral("Store %1").arg(id % 3),
                     id % 9, (id % 700) / 100.0});
            transaction.commit();
        }
        files.send();
        if (GetParam().partnershipInUse) {
            files.execute(files.handheldPath(),
                          "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
            ASSERT_EQ(files.sync().status, Status::Synchronized);
        }
        // A day of edits on both sides: ticks, quantities and names in the store, prices and
        // names on the PC, conflicting quantities and names, deletes, and new items that got
        // the same ID.
        const int last = kRows;
        for (const auto& [path, sql] : std::initializer_list<std::pair<QString, QString>>{
                 {files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID % 5 = 0"},
                 {files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 7 WHERE ID % 11 = 0"},
                 {files.handheldPath(), "DELETE FROM ShoppingLists WHERE ID % 97 = 0"},
                 {files.handheldPath(), "UPDATE ShoppingLists SET ItemName = ItemName || ' h' "
                                        "WHERE ID % 17 = 0"},
                 {files.pcPath(), "UPDATE ShoppingLists SET Price = 9.5 WHERE ID % 7 = 0"},
                 {files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 3 WHERE ID % 11 = 0"},
                 {files.pcPath(), "UPDATE ShoppingLists SET ItemName = ItemName || ' x' "
                                  "WHERE ID % 13 = 0"},
                 {files.pcPath(), "DELETE FROM ShoppingLists WHERE ID % 89 = 0"}})
            files.execute(path, sql);
        files.execute(files.pcPath(),
                      "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) VALUES (?, "
                      "'Tea', 1, 'Aldi')",
                      {last + 1});
        files.execute(files.handheldPath(),
                      "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) VALUES (?, "
                      "'Figs', 2, 'Kroger')",
                      {last + 1});

        pristine = files.folder() + QStringLiteral("/pristine");
        QDir().mkpath(pristine);
        for (const QString& path : synchronizedFiles())
            QFile::copy(path, pristine + u'/' + QFileInfo(path).fileName());
    }

    QStringList synchronizedFiles() const {
        return {files.pcPath(), files.handheldPath(), files.partnershipFile()};
    }

    void restore() {
        QFile::remove(files.logFile());
        for (const QString& path : synchronizedFiles()) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
            QFile::copy(pristine + u'/' + QFileInfo(path).fileName(), path);
        }
    }

    // Starts the program and kills it after killAfterMs (never, when negative); true when its
    // synchronization ran to its end.
    bool runProgram(int killAfterMs, const QString& mode = QStringLiteral("--now")) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BASKETEER_SYNC_DIR"), files.syncFolder());
        environment.insert(QStringLiteral("BASKETEER_DEVICE_ROOT"), files.deviceRoot());
        process.setProcessEnvironment(environment);
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral(SYNC_MANAGER_PATH), {mode});
        if (killAfterMs >= 0)
            QTimer::singleShot(killAfterMs, &process, &QProcess::kill);
        EXPECT_TRUE(finished.wait(30000));
        if (mode == QStringLiteral("--watch")) {
            // The watcher runs until it is killed; the log tells whether its run ended first.
            const auto lastRun = synclog::readLastRun(files.syncFolder());
            return lastRun && lastRun->status == synclog::LastRun::kSynchronized;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    PartneredFiles files{QList<QList<db::Value>>()};
    QString pristine;
};

// The store's edit made between a kill and the next run: an item nothing else touched.
const char* const kEditAfterKill = "UPDATE ShoppingLists SET QtyToBuy = 42 WHERE ID = 2";

// The conflict log's lines without the time each was logged.
QSet<QString> loggedDecisions(const PartneredFiles& files) {
    QSet<QString> lines;
    for (const QString& line :
         files.query(files.logFile(), "SELECT Kind || ' ' || Side || ' ' || coalesce(ItemID, '') "
                                      "|| ' ' || coalesce(ColumnName, '') || ' ' || "
                                      "coalesce(Kept, '') || ' ' || coalesce(Lost, '') FROM "
                                      "Conflicts"))
        lines.insert(line);
    return lines;
}

// The run after a stop, with the store's edit made meanwhile: both lists end as after a run that
// was never stopped and are in step, and every decision of that run is in the log, none twice.
void expectTheNextRunConverges(const PartneredFiles& files, const QStringList& expectedPc,
                               const QStringList& expectedHandheld,
                               const QSet<QString>& expectedDecisions) {
    files.execute(files.handheldPath(), kEditAfterKill);
    const syncservice::SyncOutcome next = files.sync();
    ASSERT_TRUE(next.succeeded()) << next.message.toStdString();
    EXPECT_EQ(table(files, files.pcPath()), expectedPc);
    EXPECT_EQ(table(files, files.handheldPath()), expectedHandheld);
    EXPECT_EQ(files.sync().status, Status::InStep);
    const QSet<QString> decisions = loggedDecisions(files);
    EXPECT_TRUE(decisions.contains(expectedDecisions));
    EXPECT_EQ(files.query(files.logFile(), "SELECT count(*) FROM Conflicts").value(0).toInt(),
              decisions.size());
}

TEST_P(SyncKillTest, AKilledSyncLeavesReadableFilesAndTheNextOneConverges) {
    QElapsedTimer whole;
    whole.start();
    ASSERT_TRUE(runProgram(-1));
    const int wholeRunMs = int(whole.elapsed());
    const QSet<QString> expectedDecisions = loggedDecisions(files);
    files.execute(files.handheldPath(), kEditAfterKill);
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    const QStringList expectedPc = table(files, files.pcPath());
    const QStringList expectedHandheld = table(files, files.handheldPath());
    ASSERT_EQ(expectedPc.size(), expectedHandheld.size());
    ASSERT_FALSE(expectedDecisions.isEmpty());

    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Each round is timed on its own: a kill that left both files untouched came too early,
    // one after which the run had ended came too late, and the range narrows to the moments
    // between, where the files are written. A loaded machine only moves the range.
    int early = 0;
    // The watcher is never done by itself: its kills start within a few times a whole run.
    int late = std::max(2000, 3 * wholeRunMs);
    int killedAfterAWrite = 0;
    int roundsSinceAWrite = 0;
    int stoppedBeforeTheRecord = 0;
    int rounds = 0;
    QElapsedTimer clock;
    clock.start();
    // Within the bounds, the rounds go on until the kills asserted below have landed.
    while ((clock.elapsed() < kBudgetMs || stoppedBeforeTheRecord == 0 || killedAfterAWrite < 3) &&
           rounds < 400 && clock.elapsed() < 6 * kBudgetMs && !testing::Test::HasFailure()) {
        ++rounds;
        restore();
        const QByteArray pcBefore = bytesOf(files.pcPath());
        const QByteArray handheldBefore = bytesOf(files.handheldPath());
        const QByteArray recordBefore = bytesOf(files.partnershipFile());
        // A little beyond both ends, so that the range can also widen again.
        const int killAfter =
            std::uniform_int_distribution<int>(early * 9 / 10, late * 11 / 10 + 1)(random);
        SCOPED_TRACE(testing::Message() << "killed after " << killAfter << " ms");
        QElapsedTimer round;
        round.start();
        const bool ended = runProgram(killAfter, QString::fromLatin1(GetParam().mode));
        const bool handheldWritten = bytesOf(files.handheldPath()) != handheldBefore;
        const bool pcWritten = bytesOf(files.pcPath()) != pcBefore;
        if (ended)
            late = std::max(early + 1, int(round.elapsed()));
        else if (!handheldWritten && !pcWritten)
            early = std::min(late - 1, killAfter);
        else
            ++killedAfterAWrite;
        // One quick round and one slow round can close the range around moments where the
        // writes seldom fall (a start's jitter is larger than the writes); rounds that keep
        // missing them widen it again.
        roundsSinceAWrite = ended || (!handheldWritten && !pcWritten) ? roundsSinceAWrite + 1 : 0;
        if (roundsSinceAWrite == 20) {
            early = early * 3 / 4;
            late = late * 5 / 4 + 1;
            roundsSinceAWrite = 0;
        }
        for (const QString& path : synchronizedFiles())
            ASSERT_EQ(integrity(files, path), QStringLiteral("ok")) << path.toStdString();
        // One list or both committed, the record still the state before the run.
        if (!ended && (handheldWritten || pcWritten) &&
            bytesOf(files.partnershipFile()) == recordBefore)
            ++stoppedBeforeTheRecord;

        expectTheNextRunConverges(files, expectedPc, expectedHandheld, expectedDecisions);
    }
    std::printf("%d runs, %d killed after a file was written, %d of them before the record's "
                "commit (kills drawn from %d to %d ms)\n",
                rounds, killedAfterAWrite, stoppedBeforeTheRecord, early, late);
    EXPECT_GE(killedAfterAWrite, 3);
    EXPECT_GE(stoppedBeforeTheRecord, 1);
}

// The lists commit at once and the record after both: a run stopped (or failed) between the
// commits leaves either list, or both, with the merged rows while the record is the one of
// before. Each such state is made from a run that was never stopped, whichever moments the
// kills above happen to hit, and the next run must carry on from it as from the kill.
using SyncStoppedBetweenCommitsTest = SyncKillTest;

TEST_P(SyncStoppedBetweenCommitsTest, TheNextRunConvergesFromEveryListAheadOfTheRecord) {
    ASSERT_TRUE(runProgram(-1));
    const QSet<QString> expectedDecisions = loggedDecisions(files);
    files.execute(files.handheldPath(), kEditAfterKill);
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    const QStringList expectedPc = table(files, files.pcPath());
    const QStringList expectedHandheld = table(files, files.handheldPath());

    // The files as the run left them; the log as it was before any list was written, holding
    // the run's decisions but not its end.
    const QString done = files.folder() + QStringLiteral("/done");
    QDir().mkpath(done);
    restore();
    ASSERT_TRUE(runProgram(-1));
    for (const QString& path : synchronizedFiles() + QStringList{files.logFile()})
        ASSERT_TRUE(QFile::copy(path, done + u'/' + QFileInfo(path).fileName()));

    struct Ahead {
        const char* name;
        bool handheld;
        bool pc;
    };
    for (const Ahead ahead :
         {Ahead{"the handheld only", true, false}, Ahead{"the PC list only", false, true},
          Ahead{"both lists", true, true}}) {
        SCOPED_TRACE(ahead.name);
        restore();
        for (const auto& [path, fromRun] :
             {std::pair{files.handheldPath(), ahead.handheld}, std::pair{files.pcPath(), ahead.pc},
              std::pair{files.logFile(), true}}) {
            if (!fromRun)
                continue;
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(done + u'/' + QFileInfo(path).fileName(), path));
        }
        files.execute(files.logFile(), "UPDATE SyncRuns SET Finished = NULL WHERE ID = (SELECT "
                                       "max(ID) FROM SyncRuns)");
        expectTheNextRunConverges(files, expectedPc, expectedHandheld, expectedDecisions);
    }
}

INSTANTIATE_TEST_SUITE_P(FirstRunAndInUse, SyncStoppedBetweenCommitsTest,
                         ::testing::Values(KillCase{false, "--now"}, KillCase{true, "--now"}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.partnershipInUse
                                                    ? "PartnershipInUse"
                                                    : "FirstRunAfterTheSend");
                         });

INSTANTIATE_TEST_SUITE_P(FirstRunAndInUse, SyncKillTest,
                         ::testing::Values(KillCase{false, "--now"}, KillCase{true, "--now"},
                                           KillCase{false, "--watch"}, KillCase{true, "--watch"}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.partnershipInUse
                                                    ? "PartnershipInUse"
                                                    : "FirstRunAfterTheSend") +
                                    (std::string(info.param.mode) == "--watch" ? "Watcher" : "Now");
                         });

} // namespace

namespace {

// The send with synchronization (the set-up made again, the PC's list current) killed at random
// moments while both sides hold edits: the handheld file is the old one or the whole new one,
// and the next run never merges the one with the other's record. The old file goes on from the
// old partnership; the new one with its new record is in step; the new one whose record the
// kill kept from its place is refused as not the one last synchronized, and a send mends it.
TEST(SendWithSyncKillTest, AKilledSendLeavesAPartnershipTheNextRunCanTrustOrRefuses) {
    PartneredFiles files{QList<QList<db::Value>>()};
    {
        db::Connection pc;
        pc.open(files.pcPath());
        db::Transaction transaction(pc);
        for (int id = 1; id <= 4 * kRows; ++id)
            pc.execute(QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store, "
                                      "checked) VALUES (?, ?, 1, 'Aldi', 0)"),
                       {id, QStringLiteral("Item %1").arg(id)});
        transaction.commit();
    }
    files.send();
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    // Pending on both sides when the send starts.
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 9 WHERE ID = 3");

    const QStringList synchronized = {files.pcPath(), files.handheldPath(),
                                      files.partnershipFile()};
    const QString pristine = files.folder() + QStringLiteral("/pristine");
    QDir().mkpath(pristine);
    for (const QString& path : synchronized)
        QFile::copy(path, pristine + u'/' + QFileInfo(path).fileName());
    const auto restore = [&] {
        QFile::remove(files.logFile());
        for (const QString& path : synchronized) {
            QFile::remove(path);
            QFile::copy(pristine + u'/' + QFileInfo(path).fileName(), path);
        }
        for (const QString& left : QDir(QFileInfo(files.handheldPath()).absolutePath())
                                       .entryList(QDir::Files | QDir::Hidden))
            if (left != QFileInfo(files.handheldPath()).fileName())
                QFile::remove(QFileInfo(files.handheldPath()).absolutePath() + u'/' + left);
    };
    const auto sendKilledAfter = [&](int killAfterMs) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BASKETEER_SYNC_DIR"), files.syncFolder());
        environment.insert(QStringLiteral("BASKETEER_DEVICE_ROOT"), files.deviceRoot());
        child.setProcessEnvironment(environment);
        QSignalSpy finished(&child, &QProcess::finished);
        child.start(QStringLiteral(FILTER_CHILD),
                    {QStringLiteral(FILTER_LIBRARY), files.pcPath(),
                     QStringLiteral("\\Windows\\shoplistdata.cdb"), QStringLiteral("--sync")});
        if (killAfterMs >= 0)
            QTimer::singleShot(killAfterMs, &child, &QProcess::kill);
        EXPECT_TRUE(finished.wait(30000));
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    };

    QElapsedTimer whole;
    whole.start();
    ASSERT_TRUE(sendKilledAfter(-1));
    const int wholeSendMs = std::max(20, int(whole.elapsed()));
    const QStringList sent = table(files, files.pcPath());

    std::mt19937 random(20261214);
    int oldKept = 0;
    int newInStep = 0;
    int newRefused = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0;
         round < 200 && (round < 20 || clock.elapsed() < kBudgetMs) && !testing::Test::HasFailure();
         ++round) {
        restore();
        const int killAfter = std::uniform_int_distribution<int>(0, wholeSendMs * 13 / 10)(random);
        SCOPED_TRACE(testing::Message() << "killed after " << killAfter << " ms");
        sendKilledAfter(killAfter);
        for (const QString& path : synchronized)
            ASSERT_EQ(integrity(files, path), QStringLiteral("ok")) << path.toStdString();
        const bool newFile = table(files, files.handheldPath()) == sent;
        const QByteArray handheldBefore = bytesOf(files.handheldPath());
        const syncservice::SyncOutcome next = files.sync();
        if (!newFile) {
            // The old partnership: both pending edits meet.
            ++oldKept;
            ASSERT_EQ(next.status, Status::Synchronized) << next.message.toStdString();
            EXPECT_EQ(files.query(files.pcPath(), "SELECT checked FROM ShoppingLists WHERE ID = 2"),
                      QStringList{"1"});
            EXPECT_EQ(files.query(files.handheldPath(),
                                  "SELECT QtyToBuy FROM ShoppingLists WHERE ID = 3"),
                      QStringList{"9"});
        } else if (next.status == Status::FileReplaced) {
            ++newRefused;
            EXPECT_EQ(bytesOf(files.handheldPath()), handheldBefore);
            files.send();
            EXPECT_TRUE(files.sync().succeeded());
        } else {
            ++newInStep;
            EXPECT_TRUE(next.succeeded()) << next.message.toStdString();
        }
        EXPECT_EQ(table(files, files.handheldPath()), table(files, files.pcPath()));
        EXPECT_EQ(files.sync().status, Status::InStep);
    }
    std::printf("send with synchronization, %d ms whole, killed: %d times the old file kept, %d "
                "the new one in step, %d the new one refused for its old record\n",
                wholeSendMs, oldKept, newInStep, newRefused);
    // The kills fell both before and after the new file went in.
    EXPECT_GT(oldKept, 0);
    EXPECT_GT(newInStep + newRefused, 0);
}

} // namespace
