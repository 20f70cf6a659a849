// The program basketeer-sync as the companion and the user start it.

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/sync/PartneredFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

// Partnered lists, sent, and the program started on them.
class ProgramRunner {
  protected:
    // Sending in the constructor means every test starts with the PC list, the handheld list and
    // the partnership record already in step. Each test changes things only from there.
    explicit ProgramRunner(DbEngine engine) : files(engine) { files.send(); }

    // The program gets the system environment plus two variables naming this fixture's sync folder
    // and device root, so it works only on these test files. The process is returned still
    // running, and the caller must wait for it or end it. A failed start is recorded as a test
    // failure, but the process is still returned.
    std::unique_ptr<QProcess> start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BASKETEER_SYNC_DIR"), files.syncFolder());
        environment.insert(QStringLiteral("BASKETEER_DEVICE_ROOT"), files.deviceRoot());
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(SYNC_MANAGER_PATH), arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    // Runs the program to its end; returns its exit status and its output.
    int run(const QStringList& arguments, QString* output = nullptr) {
        // The spy is attached before any events are processed, so the finished signal of a program
        // that exits at once is still caught.
        const auto process = start(arguments);
        QSignalSpy finished(process.get(), &QProcess::finished);
        // Twenty seconds for a whole run. On a timeout the test fails, but the exit code is still
        // read.
        EXPECT_TRUE(finished.wait(20000));
        // Standard output comes first and standard error after it, so a test can look for a phrase
        // without knowing which stream carries it.
        if (output)
            *output = QString::fromUtf8(process->readAllStandardOutput() +
                                        process->readAllStandardError());
        return process->exitCode();
    }

    // Whether the watcher said that it holds the lock and watches.
    static bool watching(QProcess& watcher) {
        // Each read drains what has arrived so far. Collecting every read in `said` lets the
        // phrase be found even when it comes in two pieces.
        QByteArray said;
        // qWaitFor processes events between polls, which lets the process's output arrive. It
        // gives up after 10 s and returns false.
        return QTest::qWaitFor(
            [&] {
                said += watcher.readAllStandardOutput();
                return said.contains("Watching the partnership");
            },
            10000);
    }

    // Polls for up to 15 s until a PC row equals `row` exactly, for example
    // "1,Milk,2,Safeway,1,1.5". The polling is needed because a watcher writes on its own
    // schedule.
    bool pcShows(const QString& row) {
        return QTest::qWaitFor([&] { return files.rows(files.pcPath()).contains(row); }, 15000);
    }

    PartneredFiles files;
};

class SyncManagerProgram : public ::testing::Test, protected ProgramRunner {
  protected:
    SyncManagerProgram() : ProgramRunner(DbEngine::File) {}
};

// The PC list in a file or on the server.
class SyncNowProgram : public ::testing::TestWithParam<DbEngine>, protected ProgramRunner {
  protected:
    // GetParam is already usable in the constructor, so each test runs once per engine, with its
    // files sent before the body starts.
    SyncNowProgram() : ProgramRunner(GetParam()) {}
};

// ID 2 is changed on the handheld only, and ID 3 on both sides: 4 on the PC, 6 on the handheld.
// The expected rows show the handheld's 6 kept.
TEST_P(SyncNowProgram, SyncNowSynchronizesOnceAndTellsHowItWent) {
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 3");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 6 WHERE ID = 3");
    QString output;
    EXPECT_EQ(run({"/syncnow"}, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("Synchronized")) << output.toStdString();
    EXPECT_EQ(files.rows(files.pcPath()),
              QStringList(
                  {"1,Milk,2,Safeway,0,1.5", "2,Bread,0,Safeway,1,2.25", "3,Eggs,6,Kroger,0,3.5"}));
    // Nothing changed since the run before, so this run writes nothing and still ends with status
    // 0.
    EXPECT_EQ(run({"--now"}, &output), 0);
    EXPECT_TRUE(output.contains("already in step")) << output.toStdString();

    // The log still holds the conflict on ID 3 from the first run.
    EXPECT_EQ(run({"--log"}, &output), 0);
    EXPECT_TRUE(output.contains("\"Eggs\" (Kroger), ID 3: QtyToBuy was changed on both sides: "
                                "the handheld's 6 was kept, the PC's 4 was replaced."))
        << output.toStdString();
}

// A PC list that cannot be reached (its server database gone, its file gone) is named and
// nothing is written.
TEST_P(SyncNowProgram, APcListThatCannotBeReachedEndsTheRunWithoutWriting) {
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
    // The handheld is captured after its edit, so a run that wrote the pending tick or anything
    // else would change this state.
    const QString handheld = files.listState(files.handheldPath());
    // On the server, the missing list is a database name derived from the PC path. With files, it
    // is a file in the test folder that is never created.
    const QString missing = GetParam() == DbEngine::Server
                                ? files.pcPath().replace(QStringLiteral("basketeer_test_"),
                                                         QStringLiteral("gone_"))
                                : files.folder() + QStringLiteral("/gone.mdb");
    // The record is pointed at the missing list through a bound parameter.
    files.execute(files.partnershipFile(), "UPDATE Partnership SET PcPath = ?", {missing});
    QString output;
    // The two engines end with different statuses: 6 with a server list, 4 with a file.
    EXPECT_EQ(run({"--now"}, &output), GetParam() == DbEngine::Server ? 6 : 4)
        << output.toStdString();
    EXPECT_TRUE(output.contains(GetParam() == DbEngine::Server ? QStringLiteral("gone_")
                                                               : QStringLiteral("gone.mdb")))
        << output.toStdString();
    // The handheld's pending tick stays unwritten, and nothing else on the handheld changes
    // either.
    EXPECT_EQ(files.listState(files.handheldPath()), handheld);
}

// Every TEST_P of SyncNowProgram runs once with a file PC list and once with a server PC list.
INSTANTIATE_TEST_SUITE_P(Engines, SyncNowProgram,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

// The device root stays moved away when the partnership file is removed, yet the run expects 2 and
// "not set up". So the missing partnership is reported before the missing device.
TEST_F(SyncManagerProgram, FailuresEndWithTheirOwnStatus) {
    QDir().rename(files.deviceRoot(), files.folder() + "/away");
    QString output;
    EXPECT_EQ(run({"/syncnow"}, &output), 3);
    EXPECT_TRUE(output.contains("not connected")) << output.toStdString();
    QFile::remove(files.partnershipFile());
    EXPECT_EQ(run({"/syncnow"}, &output), 2);
    EXPECT_TRUE(output.contains("not set up")) << output.toStdString();
    // An unknown option is refused with status 64 and the usage text.
    EXPECT_EQ(run({"--bogus"}, &output), 64);
    EXPECT_TRUE(output.contains("Usage")) << output.toStdString();
}

TEST_F(SyncManagerProgram, ARunningSyncKeepsOtherProgramsFromWritingUntilItIsDone) {
    // A change on the PC only, so the sync must write the handheld first and then commit the PC.
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 2.5 WHERE ID = 2");
    // A reader of the PC list holds the sync at its last step, the PC's commit.
    db::Connection reader;
    reader.open(files.pcPath());
    // The SELECT inside the open transaction makes the reader hold a read on the PC list until
    // COMMIT, and that read holds back the sync's PC commit.
    reader.execute("BEGIN");
    EXPECT_EQ(reader.execute("SELECT count(*) FROM ShoppingLists"), 0);
    const auto sync = start({"--now"});
    // Once the handheld shows the PC's price, the sync is past its handheld write and is waiting
    // at the PC commit.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return files.rows(files.handheldPath()).contains("2,Bread,0,Safeway,0,2.5"); },
        15000));

    // Another program (this one, on a connection of its own) may not start writing the PC
    // list while the sync is between its reading and its commit.
    db::Connection writer;
    writer.open(files.pcPath());
    // With no busy wait, BEGIN IMMEDIATE throws at once if the sync holds the write lock, instead
    // of waiting for it.
    writer.setBusyTimeout(0);
    bool refused = false;
    try {
        writer.execute("BEGIN IMMEDIATE");
        // If the writer is not refused, rolling back frees the lock again. The test then fails
        // only on the expectation below, not by blocking the sync.
        writer.execute("ROLLBACK"); // lets the sync go on
    } catch (const db::DbError&) {
        refused = true;
    }
    EXPECT_TRUE(refused);

    // Ending the reader's transaction lets the waiting sync commit.
    reader.execute("COMMIT");
    QSignalSpy finished(sync.get(), &QProcess::finished);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(sync->exitCode(), 0);
    // Afterwards the two lists hold the same rows.
    EXPECT_EQ(files.rows(files.pcPath()), files.rows(files.handheldPath()));
}

TEST_F(SyncManagerProgram, WatchFollowsBothFilesAndTheCradle) {
    const auto watcher = start({"--watch"});
    QString output;
    // Waiting for the phrase ensures that the second watcher below starts only after the first
    // holds the lock.
    ASSERT_TRUE(watching(*watcher));
    // A second watcher on the same sync folder ends at once with status 7.
    EXPECT_EQ(run({"--watch"}, &output), 7);
    EXPECT_TRUE(output.contains("already watching")) << output.toStdString();

    // No further command is given: the running watcher must carry the tick to the PC within 15 s,
    // and then the PC's price back.
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    EXPECT_TRUE(pcShows("1,Milk,2,Safeway,1,1.5"));
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 2.5 WHERE ID = 2");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return files.rows(files.handheldPath()).contains("2,Bread,0,Safeway,0,2.5"); },
        15000));

    // Out of the cradle, edited on the PC; back in, the edit arrives.
    const QString away = files.folder() + "/away";
    // Moving the device root away makes the handheld look out of its cradle. The PC edit is made
    // while it is away.
    ASSERT_TRUE(QDir().rename(files.deviceRoot(), away));
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 9 WHERE ID = 3");
    QString said;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Unlike watching(), this reads standard error, collecting it for the same reason.
            said += QString::fromUtf8(watcher->readAllStandardError());
            return said.contains("not connected");
        },
        15000));
    // The watcher keeps running through the absence, and after the move back it carries the
    // waiting edit without a restart.
    ASSERT_TRUE(QDir().rename(away, files.deviceRoot()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return files.rows(files.handheldPath()).contains("3,Eggs,9,Kroger,0,3.5"); }, 15000));

    watcher->terminate();
    QSignalSpy finished(watcher.get(), &QProcess::finished);
    EXPECT_TRUE(finished.wait(5000));
}

TEST_F(SyncManagerProgram, ALockFileLeftEmptyOrDamagedByACrashDoesNotStopTheWatcher) {
    QDir().mkpath(files.syncFolder());
    const QString lockPath = files.syncFolder() + "/basketeer-sync.lock";
    // Each leftover is written into the lock file before a fresh watcher starts. Every watcher
    // must still say it watches and then synchronize.
    const QByteArray leftovers[] = {QByteArray(), QByteArray("\x01\xff garbage"),
                                    QByteArray("0\n")};
    // Each round ticks a different item: ID 1, then 2, then 3. A repeated ID would already be
    // checked on the PC and prove nothing.
    int id = 1;
    for (const QByteArray& leftover : leftovers) {
        SCOPED_TRACE(leftover.toStdString());
        QFile lock(lockPath);
        // Truncate makes each round's leftover replace whatever the round before left in the file.
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(leftover);
        lock.close();
        const auto watcher = start({"--watch"});
        ASSERT_TRUE(watching(*watcher));
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = ?",
                      {id});
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return files.query(files.pcPath(), "SELECT checked FROM ShoppingLists WHERE ID = " +
                                                       QString::number(id)) == QStringList{"1"};
            },
            15000));
        // Killed, as by a crash: its lock goes with it.
        watcher->kill();
        QSignalSpy finished(watcher.get(), &QProcess::finished);
        EXPECT_TRUE(finished.wait(5000));
        ++id;
    }
}

TEST_F(SyncManagerProgram, TheLogListsTheConflictsNewestFirst) {
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 5 WHERE ID = 1");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 3 WHERE ID = 1");
    ASSERT_EQ(run({"--now"}), 0);
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 2.75 WHERE ID = 2");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET Price = 2.5 WHERE ID = 2");
    files.execute(files.pcPath(), "DELETE FROM ShoppingLists WHERE ID = 3");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 3");
    ASSERT_EQ(run({"--now"}), 0);
    QString output;
    EXPECT_EQ(run({"--log"}, &output), 0);
    QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    // This drops everything up to the first double space. If a line had none, indexOf gives -1 and
    // only its first character would go.
    for (QString& line : lines)
        line = line.mid(line.indexOf("  ") + 2); // the time each was logged
    EXPECT_EQ(lines,
              QStringList({"\"Eggs\" (Kroger), ID 3: deleted on the PC but edited on the handheld: "
                           "the edited item was kept on both.",
                           "\"Bread\" (Safeway), ID 2: Price was changed on both sides: the PC's "
                           "2.75 was kept, the handheld's 2.5 was replaced.",
                           "\"Milk\" (Safeway), ID 1: QtyToBuy was changed on both sides: the "
                           "handheld's 3 was kept, the PC's 5 was replaced."}))
        << output.toStdString();
}

// A PC list the sync may not write: the watcher writes nothing (the handheld neither), logs no
// conflict as settled, says so once, and does not run again at every second. As root every
// file can be written, so the program then runs as the user nobody.
TEST_F(SyncManagerProgram, AReadOnlyPcListStopsTheWatcherFromWritingAnything) {
    // An effective user ID of 0 means root, for whom the read-only permissions below would not
    // hold.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot && !QFileInfo::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "running as root without setpriv";
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    // A first in-process sync leaves both sides in step, so the watcher's only pending changes are
    // the edits made after the permissions change.
    ASSERT_EQ(files.sync().status, syncservice::SyncOutcome::Status::Synchronized);
    // Everything open to the other user, but the PC list and its folder read-only.
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther | QFileDevice::ExeOwner |
                                              QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Opened to everyone, so that the program, even as another user, can read and write all of it
    // except the PC list.
    for (const QString& path :
         {files.folder(), files.syncFolder(), files.deviceRoot(), files.deviceRoot() + "/Windows",
          files.handheldPath(), files.partnershipFile(), files.logFile()})
        QFile::setPermissions(path, all);
    // The PC list gets read bits only, with no write and no execute bits.
    QFile::setPermissions(files.pcPath(), readOnly & ~QFileDevice::ExeOwner &
                                              ~QFileDevice::ExeGroup & ~QFileDevice::ExeOther);
    // The folder keeps its execute bits so it can be entered, but it cannot be written, so no new
    // file can be created beside the list.
    QFile::setPermissions(QFileInfo(files.pcPath()).absolutePath(), readOnly);

    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 5 WHERE ID = 3");
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 3");
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BASKETEER_SYNC_DIR"), files.syncFolder());
    environment.insert(QStringLiteral("BASKETEER_DEVICE_ROOT"), files.deviceRoot());
    process->setProcessEnvironment(environment);
    // As root, setpriv starts the program under another user and group with no supplementary
    // groups. Otherwise the program is started directly, with the same environment either way.
    if (asRoot)
        process->start("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                            QStringLiteral(SYNC_MANAGER_PATH), "--watch"});
    else
        process->start(QStringLiteral(SYNC_MANAGER_PATH), {"--watch"});
    ASSERT_TRUE(process->waitForStarted(5000));
    QString said;
    // Each call appends the newly arrived standard error and returns all of it collected so far.
    const auto read = [&] {
        said += QString::fromUtf8(process->readAllStandardError());
        return said;
    };
    // The exact refusal text, naming the PC list's folder in native separators. It is counted
    // below to show that it is said once.
    const QString refusal =
        QStringLiteral("slist40.mdb in %1: cannot be written (read-only). "
                       "Nothing was synchronized.")
            .arg(QDir::toNativeSeparators(QFileInfo(files.pcPath()).absolutePath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return read().contains(refusal); }, 10000))
        << said.toStdString();
    // Changes keep coming for a few seconds; nothing is written, the refusal not repeated.
    for (int tick = 0; tick < 6; ++tick) {
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = ? WHERE ID = 2",
                      {tick});
        QTest::qWait(500);
    }
    // Said exactly once, although changes kept coming.
    EXPECT_EQ(read().count(refusal), 1) << said.toStdString();
    // The third PC row still holds ID 3 as it was: QtyToBuy 1 and unchecked, not the handheld's 5
    // and checked.
    EXPECT_EQ(files.rows(files.pcPath())[2], QStringLiteral("3,Eggs,1,Kroger,0,3.5"));
    // The handheld kept its own edits and was not written by the sync.
    EXPECT_EQ(files.query(files.handheldPath(), "SELECT QtyToBuy, checked FROM ShoppingLists "
                                                "WHERE ID = 3"),
              QStringList{"5,1"});
    // This passes when there is no log file, or when its count of synchronized runs begins with 0.
    EXPECT_FALSE(QFileInfo::exists(files.logFile()) &&
                 !files
                      .query(files.logFile(), "SELECT count(*) FROM SyncRuns WHERE Outcome = "
                                              "'synchronized'")
                      .startsWith("0"));
    process->terminate();
    QSignalSpy finished(process.get(), &QProcess::finished);
    EXPECT_TRUE(finished.wait(5000));
    // Restoring write permission on the folder lets its files be deleted when the test folder is
    // removed.
    QFile::setPermissions(QFileInfo(files.pcPath()).absolutePath(), all);
}

} // namespace
