/*
 * Tests AtomicDatabaseFile, which is filled through its own connection() and, on commit, puts the
 * new database at the target path. The fixture gives each test an empty temporary folder, a fixed
 * target name and helpers that make, fill and read a one-column Marker table; files() lists the
 * folder, hidden entries included, so a leftover part or journal file shows up. The tests cover
 * commit and its absence, cleanup of part files named after stopped processes, waiting and timing
 * out on a lock held on the target, stale journal and WAL files, and unwritable targets reported
 * through FileReplaceError.
 */
#include "sync/partnership/AtomicDatabaseFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "sync/partnership/FileReplaceError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using syncservice::AtomicDatabaseFile;
using syncservice::FileReplaceError;

namespace {

class AtomicDatabaseFileTest : public ::testing::Test {
  protected:
    QString target() const { return dir.filePath(QStringLiteral("shoplistdata.cdb")); }

    // An existing target holding one marker row, standing for the file a commit replaces.
    void makeTarget(const QString& marker) const {
        db::Connection::createDatabase(target(), {QStringLiteral("CREATE TABLE Marker (m)")});
        db::Connection connection;
        connection.open(target());
        connection.execute(QStringLiteral("INSERT INTO Marker VALUES (?)"), {marker});
    }

    // Writes through the AtomicDatabaseFile's own connection, so the rows reach the new file and
    // not the target before commit.
    static void fill(AtomicDatabaseFile& file, const QString& marker) {
        file.connection().execute(QStringLiteral("CREATE TABLE Marker (m)"));
        file.connection().execute(QStringLiteral("INSERT INTO Marker VALUES (?)"), {marker});
    }

    // Reads the Marker row of whichever file sits at the target path now, through a fresh
    // connection.
    QString marker() const {
        db::Connection connection;
        connection.open(target());
        db::Recordset rows;
        rows.open(connection, QStringLiteral("SELECT m FROM Marker"));
        return rows.value(0).toText();
    }

    // Hidden entries count because part files start with a dot; sorting by name keeps the compare
    // stable.
    QStringList files() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(AtomicDatabaseFileTest, CommitPutsTheNewFileInPlaceAndLeavesNothingBeside) {
    makeTarget(QStringLiteral("old"));
    {
        AtomicDatabaseFile file(target());
        fill(file, QStringLiteral("new"));
        EXPECT_EQ(marker(), QStringLiteral("old")); // readers see the old file until the end
        // The argument bounds the wait for the target's lock in milliseconds, as the timing checks
        // in the lock tests show.
        file.commit(1000);
    }
    EXPECT_EQ(marker(), QStringLiteral("new"));
    // After commit no part file is left beside the target.
    EXPECT_EQ(files(), QStringList{QStringLiteral("shoplistdata.cdb")});
}

TEST_F(AtomicDatabaseFileTest, AnUncommittedFileChangesNothing) {
    makeTarget(QStringLiteral("old"));
    {
        AtomicDatabaseFile file(target());
        fill(file, QStringLiteral("new"));
    }
    // Leaving the scope without commit keeps the old file and removes the part file.
    EXPECT_EQ(marker(), QStringLiteral("old"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("shoplistdata.cdb")});
}

TEST_F(AtomicDatabaseFileTest, LeftoversOfStoppedWritersAreRemovedButNotThoseOfLiveOnes) {
    QProcess finished;
    finished.start(QStringLiteral("true"), {});
    ASSERT_TRUE(finished.waitForFinished());
    // The id of a finished process stands for a stopped writer; 999999 is used when the finished
    // process reports no id.
    const qint64 deadPid = finished.processId() > 0 ? finished.processId() : 999999;
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    // Part files are named dot, target name, process id, .part; cleanup keeps one only while its
    // process is still running.
    const QString dead = dir.filePath(QStringLiteral(".shoplistdata.cdb.%1.part").arg(deadPid));
    const QString live =
        dir.filePath(QStringLiteral(".shoplistdata.cdb.%1.part").arg(running.processId()));
    for (const QString& path : {dead, live}) {
        QFile leftover(path);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    {
        AtomicDatabaseFile file(target());
        fill(file, QStringLiteral("new"));
        file.commit(1000);
    }
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(live));
    running.kill();
    running.waitForFinished();
}

TEST_F(AtomicDatabaseFileTest, ATargetLockedPastTheTimeoutStaysAsItWas) {
    makeTarget(QStringLiteral("old"));
    db::Connection holder;
    holder.open(target());
    // An exclusive lock blocks readers too, so the commit cannot take the target within 300 ms.
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));

    AtomicDatabaseFile file(target());
    fill(file, QStringLiteral("new"));
    const auto start = std::chrono::steady_clock::now();
    try {
        file.commit(300);
        FAIL() << "a locked target was replaced";
    } catch (const FileReplaceError& error) {
        EXPECT_EQ(error.reason(), FileReplaceError::Reason::Busy);
    }
    // At least 250 ms passed, so the commit waited out most of its 300 ms before throwing Busy;
    // the gap leaves room for timer slack.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    holder.execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(marker(), QStringLiteral("old"));

    // Once the other program lets go, the same file goes in.
    file.commit(300);
    EXPECT_EQ(marker(), QStringLiteral("new"));
}

TEST_F(AtomicDatabaseFileTest, ALockReleasedWithinTheTimeoutIsWaitedFor) {
    makeTarget(QStringLiteral("old"));
    db::Connection holder;
    holder.open(target());
    holder.execute(QStringLiteral("BEGIN IMMEDIATE"));
    // The pending write holds a reserved lock on the target until COMMIT.
    holder.execute(QStringLiteral("UPDATE Marker SET m = 'written meanwhile'"));
    AtomicDatabaseFile file(target());
    fill(file, QStringLiteral("new"));
    // done is atomic because the main thread polls it while the committer runs; failed is read
    // only after join.
    std::atomic<bool> done = false;
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();
    std::thread committer([&] {
        try {
            file.commit(5000);
        } catch (const FileReplaceError&) {
            failed = true;
        }
        done = true;
    });
    // The lock is let go only once the commit is seen waiting for it.
    EXPECT_FALSE(QTest::qWaitFor([&] { return done.load(); }, 300));
    // Releasing the lock lets the waiting commit go in; its new file replaces the 'written
    // meanwhile' value.
    holder.execute(QStringLiteral("COMMIT"));
    committer.join();
    EXPECT_FALSE(failed);
    // The time includes the 300 ms qWaitFor spent, during which the commit was still waiting.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(marker(), QStringLiteral("new"));
}

TEST_F(AtomicDatabaseFileTest, JournalsOfAnOldFileNeverReachTheNewOne) {
    // A damaged target with a journal beside it, and a target kept in write-ahead mode.
    QFile damaged(target());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // SQLite treats a journal beside a database as one to roll back on open, so this stale journal
    // must be gone once the new file is in place.
    damaged.write(QByteArray(2048, 'z'));
    damaged.close();
    QFile journal(target() + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(2048, 'j'));
    journal.close();
    {
        AtomicDatabaseFile file(target());
        fill(file, QStringLiteral("new"));
        file.commit(1000);
    }
    EXPECT_FALSE(QFile::exists(target() + QStringLiteral("-journal")));
    EXPECT_EQ(marker(), QStringLiteral("new"));

    // A writer in write-ahead mode that stopped before its rows reached the file.
    QFile::remove(target());
    makeTarget(QStringLiteral("old"));
    {
        db::Connection wal;
        wal.open(target());
        wal.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        // With checkpoints off the update lives only in the -wal file.
        wal.execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        wal.execute(QStringLiteral("UPDATE Marker SET m = 'in the wal'"));
        // The WAL is copied aside while the connection is open, since closing the last connection
        // may checkpoint and delete it.
        ASSERT_TRUE(QFile::copy(target() + QStringLiteral("-wal"), dir.filePath("kept-wal")));
    }
    // Putting it back recreates a WAL left by a stopped writer; read with the new file it would
    // bring back 'in the wal'.
    ASSERT_TRUE(QFile::copy(dir.filePath("kept-wal"), target() + QStringLiteral("-wal")));
    {
        AtomicDatabaseFile file(target());
        fill(file, QStringLiteral("newer"));
        file.commit(1000);
    }
    EXPECT_FALSE(QFile::exists(target() + QStringLiteral("-wal")));
    EXPECT_EQ(marker(), QStringLiteral("newer"));
}

TEST_F(AtomicDatabaseFileTest, AnUnwritableFolderIsReportedAsSuch) {
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(folder);
    // Read and execute only; whether writes are actually refused depends on the user, which the
    // next line checks.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Where the permission is not enforced, such as for a privileged user, the read-only folder
    // part is skipped.
    const bool enforced = !QFileInfo(folder).isWritable();
    if (enforced) {
        try {
            // The constructor itself throws Unwritable, before any fill, when it cannot make its
            // file in the folder.
            AtomicDatabaseFile file(folder + QStringLiteral("/x.db"));
            FAIL() << "a file was made in a read-only folder";
        } catch (const FileReplaceError& error) {
            EXPECT_EQ(error.reason(), FileReplaceError::Reason::Unwritable);
        }
    }
    // A target that is a folder cannot be replaced by a file, whoever runs the test.
    const QString folderTarget = dir.filePath(QStringLiteral("taken"));
    QDir().mkpath(folderTarget + QStringLiteral("/inside"));
    // Construction succeeds here; a folder at the target path is refused only at commit.
    AtomicDatabaseFile file(folderTarget);
    fill(file, QStringLiteral("new"));
    try {
        file.commit(1000);
        FAIL() << "a folder was replaced";
    } catch (const FileReplaceError& error) {
        EXPECT_EQ(error.reason(), FileReplaceError::Reason::Unwritable);
    }
    // Restores write permission so QTemporaryDir can remove the folder.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
