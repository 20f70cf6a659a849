// What a synchronization does when real life gets in the way: a list file made anew or put
// back from a copy, a run that would delete most of a list, a damaged partnership record, an
// item ID given out again, values the other side cannot hold. In each case no edit may be lost
// or land on another item.

#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/syncstatus/SyncLog.h"
#include "sync/run/ConflictLog.h"
#include "sync/run/SyncRun.h"
#include "tests/sync/PartneredFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Status = syncservice::SyncOutcome::Status;

// Reads the whole file; a file that cannot be opened reads as the bytes "missing", so a file
// deleted by a run still compares unequal to the bytes it had before.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Puts bytes back into the file in place, as a copy program restoring a backup does.
void overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Truncate matters when the copy is shorter than the current file: without it the newer file's
    // tail would stay behind the restored bytes. A failed ASSERT here ends only this helper, not
    // the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A list made anew where the file was: the empty table, then the given rows.
void makeAnew(const PartneredFiles& files, const QString& path, const QStringList& inserts) {
    // The old file is removed first, so createEmptyDatabase starts from no file at all, and the
    // rows come only from the given inserts.
    QFile::remove(path);
    PcShoppingListTable::createEmptyDatabase(path);
    for (const QString& insert : inserts)
        files.execute(path, insert);
}

// Only the start of the run's message is checked against these; the file's path, which follows in
// the message, is checked on its own.
const QString kHandheldReplaced =
    QStringLiteral("The handheld's list is not the one last synchronized: it was made anew or "
                   "put back from a copy. Nothing was changed.");
const QString kPcReplaced =
    QStringLiteral("The PC's list is not the one last synchronized: it was made anew or put back "
                   "from a copy. Nothing was changed.");

// Each test using this fixture starts from a partnership that has already had one synchronized
// run. A failed ASSERT in SetUp skips the test body.
class SyncSafeguards : public ::testing::Test {
  protected:
    void SetUp() override {
        files.send();
        // A first run that writes both files, as every partnership soon has.
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
        // The handheld tick on ID 2 gives the run something to carry, so that this run writes both
        // files.
        ASSERT_EQ(files.sync().status, Status::Synchronized);
    }

    PartneredFiles files;
};

struct ReplacedCase {
    const char* name;
    // True replaces the handheld list, and the other file gets the pending edit; false swaps the
    // two roles.
    bool handheld; // which file is replaced
    // Replaces it; the copy taken right after the send is given.
    std::function<void(const PartneredFiles&, const QString& path, const QByteArray& copy)> replace;
};

// Each case builds its own partnered files, so one replacement cannot leak into the next. The copy
// is taken straight after the send, so after two synchronized runs it is an older state of the
// list, not merely an equal one.
TEST(SyncSafeguard, AListMadeAnewOrPutBackFromACopyIsRefusedAndNothingIsWritten) {
    const QString sample = QStringLiteral(
        "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store, checked) VALUES (1, "
        "'Apples', 6, 'FreshMart', 0), (2, 'Bananas', 1, 'FreshMart', 1)");
    const ReplacedCase cases[] = {
        {"new empty handheld list", true,
         [](const PartneredFiles& f, const QString& path, const QByteArray&) {
             makeAnew(f, path, {});
         }},
        {"sample handheld list", true,
         [&](const PartneredFiles& f, const QString& path, const QByteArray&) {
             // The sample holds IDs 1 and 2, like the partnered list, but it was not written by
             // any run; the run must still refuse it.
             makeAnew(f, path, {sample});
         }},
        {"handheld list put back from an older copy", true,
         [](const PartneredFiles&, const QString& path, const QByteArray& copy) {
             overwrite(path, copy);
         }},
        {"new empty PC list", false,
         [](const PartneredFiles& f, const QString& path, const QByteArray&) {
             makeAnew(f, path, {});
         }},
        {"sample PC list", false,
         [&](const PartneredFiles& f, const QString& path, const QByteArray&) {
             makeAnew(f, path, {sample});
         }},
        {"PC list put back from an older copy", false,
         [](const PartneredFiles&, const QString& path, const QByteArray& copy) {
             overwrite(path, copy);
         }},
    };
    for (const ReplacedCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartneredFiles files;
        files.send();
        const QString path = c.handheld ? files.handheldPath() : files.pcPath();
        // For the "put back" cases this copy is the list as it stood before both runs below wrote
        // it.
        const QByteArray copy = bytesOf(path);
        // Runs that write both files after the copy was taken.
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
        ASSERT_EQ(files.sync().status, Status::Synchronized);
        files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 7 WHERE ID = 1");
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 3");
        ASSERT_EQ(files.sync().status, Status::Synchronized);

        c.replace(files, path, copy);
        // An edit is left pending on the file that was not replaced, so a run that went ahead
        // anyway would have something to write. The byte comparisons below would then catch it.
        files.execute(c.handheld ? files.pcPath() : files.handheldPath(),
                      "UPDATE ShoppingLists SET Price = 9.5 WHERE ID = 1");
        const QByteArray pcBefore = bytesOf(files.pcPath());
        const QByteArray handheldBefore = bytesOf(files.handheldPath());
        const syncservice::SyncOutcome outcome = files.sync();
        EXPECT_EQ(outcome.status, Status::FileReplaced) << outcome.message.toStdString();
        // Exit code 8 goes with FileReplaced, in the same way that 9 and 10 go with the statuses
        // of the tests further down.
        EXPECT_EQ(outcome.exitCode(), 8);
        EXPECT_TRUE(outcome.message.startsWith(c.handheld ? kHandheldReplaced : kPcReplaced))
            << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QDir::toNativeSeparators(path)))
            << outcome.message.toStdString();
        EXPECT_EQ(bytesOf(files.pcPath()), pcBefore);
        EXPECT_EQ(bytesOf(files.handheldPath()), handheldBefore);
        // The companion learns that only a new set-up mends it.
        const auto lastRun = synclog::readLastRun(files.syncFolder());
        ASSERT_TRUE(lastRun);
        EXPECT_TRUE(lastRun->needsSetUpAgain());

        // A new set-up (the PC's list current) partners the files again; the companion stops
        // offering it at once.
        files.send();
        // Right after the new send the companion finds no last run at all, so it has no set-up
        // prompt left to show.
        EXPECT_FALSE(synclog::readLastRun(files.syncFolder()));
        EXPECT_TRUE(files.sync().succeeded());
        EXPECT_FALSE(synclog::readLastRun(files.syncFolder())->needsSetUpAgain());
    }
}

// This test recreates a run that stopped after writing the handheld but before writing the PC and
// the record.
TEST_F(SyncSafeguards, ARunStoppedBetweenItsTwoCommitsStillFindsTheHandheldItsOwn) {
    // The handheld's commit landed, the PC's (with the record) did not: put the record and
    // the PC back as they were before the run.
    const QByteArray record = bytesOf(files.partnershipFile());
    // The two edits touch different items, so the run has no conflict to settle: ID 3 goes from
    // the handheld to the PC, and ID 1 from the PC to the handheld.
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 5 WHERE ID = 3");
    files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 1");
    // The PC's bytes are kept with its own edit already in them, but without the handheld's edit
    // that the run is about to bring over.
    const QByteArray pcEdited = bytesOf(files.pcPath());
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    overwrite(files.partnershipFile(), record);
    // Now the record and the PC are as they were before the run, while the handheld already holds
    // that run's result: Milk 4 and Eggs 5.
    overwrite(files.pcPath(), pcEdited);
    const syncservice::SyncOutcome outcome = files.sync();
    EXPECT_TRUE(outcome.succeeded()) << outcome.message.toStdString();
    // Both edits come through exactly once. Bread keeps the tick from SetUp, and nothing is
    // reported as a conflict or as a failure.
    EXPECT_EQ(files.rows(files.pcPath()),
              QStringList(
                  {"1,Milk,4,Safeway,0,1.5", "2,Bread,0,Safeway,1,2.25", "3,Eggs,5,Kroger,0,3.5"}));
    EXPECT_EQ(files.rows(files.handheldPath()), files.rows(files.pcPath()));
}

TEST(SyncSafeguard, ARunThatWouldDeleteMostOfAListAsksFirst) {
    // The twelve rows are built in place: IDs 1 to 12, each with quantity 1, store Aldi, unchecked
    // and price 1.0.
    PartneredFiles many([] {
        QList<QList<db::Value>> rows;
        for (int id = 1; id <= 12; ++id)
            rows.append({id, QStringLiteral("Item %1").arg(id), 1, "Aldi", 0, 1.0});
        return rows;
    }());
    many.send();
    // Nine deletes pass whatever their share; ten of the remaining eleven do not.
    many.execute(many.handheldPath(), "DELETE FROM ShoppingLists WHERE ID > 3 AND ID <= 12");
    EXPECT_EQ(many.sync().status, Status::Synchronized);
    // Eight new PC items, 13 to 20, join the three left, so each list holds 11 items after the
    // next run.
    for (int id = 13; id <= 20; ++id)
        many.execute(many.pcPath(),
                     "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) VALUES (?, ?, 1, "
                     "'Aldi')",
                     {id, QStringLiteral("Item %1").arg(id)});
    EXPECT_EQ(many.sync().status, Status::Synchronized);
    // This deletes every item but ID 1: 10 of the 11 items, which is what the held message below
    // counts on the handheld.
    many.execute(many.pcPath(), "DELETE FROM ShoppingLists WHERE ID > 1");
    const QByteArray pcBefore = bytesOf(many.pcPath());
    const QByteArray handheldBefore = bytesOf(many.handheldPath());
    const syncservice::SyncOutcome held = many.sync();
    EXPECT_EQ(held.status, Status::DeletesHeld);
    EXPECT_EQ(held.exitCode(), 9);
    EXPECT_EQ(held.message,
              QStringLiteral("This synchronization would delete 10 of the 11 items on the "
                             "handheld. Nothing was changed. If the items were deleted on "
                             "purpose, run: basketeer-sync --now --allow-deletes"));
    EXPECT_EQ(bytesOf(many.pcPath()), pcBefore);
    EXPECT_EQ(bytesOf(many.handheldPath()), handheldBefore);

    // The run is built directly from the partnership, log and device paths, with its last option
    // set to true; unlike many.sync(), it then carries the 10 held deletes.
    syncservice::SyncRun allowed(
        {many.partnershipFile(), many.logFile(), many.deviceRoot(), 5000, true});
    EXPECT_EQ(allowed.run().status, Status::Synchronized);
    // Only item 1 is left. Its price 1.0 is shown as "1" in the row text.
    EXPECT_EQ(many.rows(many.handheldPath()), QStringList({"1,Item 1,1,Aldi,0,1"}));
}

struct DamageCase {
    const char* name;
    std::function<void(const PartneredFiles&)> damage;
    // This text is placed into the run's message between the folder and "Nothing was changed".
    const char* reason;
};

TEST(SyncSafeguard, ADamagedPartnershipRecordIsRefusedWithTheWayBack) {
    // Each damage hits only partnership.db; the two lists are left as they are.
    const DamageCase cases[] = {
        {"snapshot dropped",
         [](const PartneredFiles& f) {
             f.execute(f.partnershipFile(), "DROP TABLE ShoppingLists");
         },
         "its copy of the list is missing"},
        {"snapshot emptied",
         [](const PartneredFiles& f) {
             f.execute(f.partnershipFile(), "DELETE FROM ShoppingLists");
         },
         "its copy of the list holds 0 rows, not 3"},
        {"state dropped",
         [](const PartneredFiles& f) { f.execute(f.partnershipFile(), "DROP TABLE SyncState"); },
         "its synchronization state is missing"},
        {"not a database",
         [](const PartneredFiles& f) {
             // This is about 2,200 bytes of plain text, so the file no longer opens as a database
             // at all.
             overwrite(f.partnershipFile(), QByteArray("not a database at all\n").repeated(100));
         },
         "not a database"},
        {"changed rows in other columns",
         [](const PartneredFiles& f) {
             // Both tables are created in the record, and the run must see that they do not match
             // its copy of the list.
             f.execute(f.partnershipFile(), "CREATE TABLE SnapshotDelta (ID, ItemName)");
             f.execute(f.partnershipFile(),
                       "CREATE TABLE SnapshotGone (Key INTEGER PRIMARY KEY)");
         },
         "its changed rows do not match its copy of the list"},
        {"no partnership row",
         [](const PartneredFiles& f) { f.execute(f.partnershipFile(), "DELETE FROM Partnership"); },
         "it holds no partnership"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartneredFiles files;
        // Before any damage there is a synchronized run, so the record has real state to lose.
        files.send();
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
        ASSERT_EQ(files.sync().status, Status::Synchronized);
        // Edits pending on both sides, and a deleted item.
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 8 WHERE ID = 2");
        files.execute(files.pcPath(), "DELETE FROM ShoppingLists WHERE ID = 3");
        c.damage(files);
        const QByteArray pcBefore = bytesOf(files.pcPath());
        const QByteArray handheldBefore = bytesOf(files.handheldPath());
        const syncservice::SyncOutcome outcome = files.sync();
        EXPECT_EQ(outcome.status, Status::RecordDamaged) << outcome.message.toStdString();
        EXPECT_EQ(outcome.exitCode(), 10);
        // The expected message names the sync folder in native separators, gives the case's
        // reason, and tells the user how to set up again. Exit code 10 goes with RecordDamaged.
        EXPECT_EQ(outcome.message,
                  QStringLiteral("partnership.db in %1: %2. Nothing was changed. Set up the "
                                 "synchronization again (deskbridge: File > Setup "
                                 "Synchronization...).")
                      .arg(QDir::toNativeSeparators(files.syncFolder()), c.reason));
        EXPECT_EQ(bytesOf(files.pcPath()), pcBefore);
        EXPECT_EQ(bytesOf(files.handheldPath()), handheldBefore);
        EXPECT_TRUE(synclog::readLastRun(files.syncFolder())->needsSetUpAgain());
    }
}

// The edit writes a value that does not fit the column's type on the other side. That one row must
// stay out, while the unrelated tick on ID 2 is still carried in the same run.
TEST(SyncSafeguard, ValuesTheOtherSideCannotHoldStayWhereTheyAreAndTheRestIsCarried) {
    struct TypeCase {
        const char* name;
        bool onHandheld;
        const char* edit;
        // Only the end of the log line is compared, because the start describes the item.
        const char* logged; // the end of the log's line
    };
    const TypeCase cases[] = {
        {"text quantity", true, "UPDATE ShoppingLists SET QtyToBuy = 'lots' WHERE ID = 1",
         "QtyToBuy on the handheld is \"lots\", which the PC cannot hold: the item was not "
         "synchronized."},
        {"text tick", true, "UPDATE ShoppingLists SET checked = 'yes' WHERE ID = 1",
         "checked on the handheld is \"yes\", which the PC cannot hold: the item was not "
         "synchronized."},
        {"text price", false, "UPDATE ShoppingLists SET Price = 'cheap' WHERE ID = 1",
         "Price on the PC is \"cheap\", which the handheld cannot hold: the item was not "
         "synchronized."},
        {"bytes for a name", true, "UPDATE ShoppingLists SET ItemName = X'FF00FE' WHERE ID = 1",
         "ItemName on the handheld is \"X'FF00FE'\", which the PC cannot hold: the item was not "
         "synchronized."},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartneredFiles files;
        files.send();
        const QString source = c.onHandheld ? files.handheldPath() : files.pcPath();
        const QString target = c.onHandheld ? files.pcPath() : files.handheldPath();
        files.execute(source, c.edit);
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
        // Row 1 on the receiving side is captured before the run, to show later that the value
        // which could not be held never reached it.
        const QString untouched =
            files.query(target, "SELECT * FROM ShoppingLists WHERE ID = 1").join(u'|');
        const syncservice::SyncOutcome outcome = files.sync();
        EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
        EXPECT_EQ(outcome.rowsLeftOut, 1);
        EXPECT_TRUE(outcome.message.contains(
            "1 row(s) were left out: they hold values the other side cannot hold"))
            << outcome.message.toStdString();
        EXPECT_EQ(files.query(target, "SELECT * FROM ShoppingLists WHERE ID = 1").join(u'|'),
                  untouched);
        // Index 1 is Bread. Its tick from the handheld arrived even though row 1 was left out.
        EXPECT_EQ(files.rows(files.pcPath())[1], QStringLiteral("2,Bread,0,Safeway,1,2.25"));
        syncservice::ConflictLog log(files.logFile());
        const auto entries = log.entries();
        // Exactly one entry is expected: the left-out row, and nothing for the carried tick.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(syncservice::ConflictLog::describe(entries[0]).endsWith(c.logged))
            << syncservice::ConflictLog::describe(entries[0]).toStdString();
        // Mended, the item is carried.
        files.execute(source, "UPDATE ShoppingLists SET QtyToBuy = 3, checked = 0, Price = 1.5, "
                              "ItemName = 'Milk' WHERE ID = 1");
        EXPECT_EQ(files.sync().rowsLeftOut, 0);
        EXPECT_EQ(files.rows(target).first(), QStringLiteral("1,Milk,3,Safeway,0,1.5"));
    }
}

} // namespace

namespace {

struct MessageCase {
    const char* name;
    QList<QList<db::Value>> rows; // the PC's rows at the send
    std::function<void(const PartneredFiles&)> prepare;
    Status status;
    std::function<QString(const PartneredFiles&)> message; // the end of the run's message
    // Since only the first character is tested, an empty string means the log is not read at all.
    const char* logged;         // the end of a line logged; empty: the log is not read
    QStringList rowsAfter = {}; // both tables afterwards; empty: not read
};

// What the user reads of a run's trouble names the file and what happened; no case waits for a
// lock, however long the run may wait for one.
TEST(SyncSafeguard, EachTroubleIsToldAsItHappened) {
    // A quantity conflict on Milk (PC 5, handheld 3), plus an unrelated tick on Bread.
    const auto conflictAndTick = [](const PartneredFiles& f) {
        f.execute(f.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 5 WHERE ID = 1");
        f.execute(f.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 3 WHERE ID = 1");
        f.execute(f.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
    };
    // This is the message ending for the cases that synchronize and log something.
    const auto synchronized = [](const PartneredFiles&) {
        return QStringLiteral("conflict(s) logged.");
    };
    QList<QList<db::Value>> oneWithoutId = PartneredFiles::defaultRows();
    // Row index 2 is Eggs, and column 0 is its ID. The log below expects Eggs to be given ID 3
    // again.
    oneWithoutId[2][0] = db::Value();
    const MessageCase cases[] = {
        {"the same file given as both lists", PartneredFiles::defaultRows(),
         [](const PartneredFiles& f) {
             // The partnership now names the handheld file as the PC list too, so a run would read
             // and write one file as both sides.
             f.execute(f.partnershipFile(), "UPDATE Partnership SET PcPath = ?",
                       {f.handheldPath()});
         },
         Status::Failed,
         [](const PartneredFiles& f) {
             return QStringLiteral("The PC list and the handheld list are the same file "
                                   "(\"%1\"): nothing was synchronized.")
                 .arg(f.handheldPath());
         },
         ""},
        {"a conflict log that cannot be written",
         PartneredFiles::defaultRows(),
         [&](const PartneredFiles& f) {
             conflictAndTick(f);
             // The log is overwritten with 200 lines of text, about 2,000 bytes, so it cannot be
             // opened as a database. The run still synchronizes, and its message tells the user
             // that this run's decisions were not logged.
             overwrite(f.logFile(), QByteArray("not a log\n").repeated(200));
         },
         Status::Synchronized,
         [](const PartneredFiles& f) {
             // The leading space is part of what the message must end with: this sentence is added
             // to the message, not the whole of it.
             return QStringLiteral(" The conflict log (synclog.db in %1) cannot be written: not "
                                   "a database; the decisions of this run are not in it.")
                 .arg(QDir::toNativeSeparators(f.syncFolder()));
         },
         "",
         // The conflict is settled and the unrelated tick carried all the same.
         {"1,Milk,3,Safeway,0,1.5", "2,Bread,0,Safeway,1,2.25", "3,Eggs,1,Kroger,0,3.5"}},
        {"a new PC item without an ID", PartneredFiles::defaultRows(),
         [](const PartneredFiles& f) {
             // There is no ID column in the insert, so the new Pears row reaches the run with no
             // ID. The expected log line shows it given ID 4.
             f.execute(f.pcPath(), "INSERT INTO ShoppingLists (ItemName, QtyToBuy, Store) VALUES "
                                   "('Pears', 1, 'Kroger')");
         },
         Status::Synchronized, synchronized,
         "\"Pears\" (Kroger), ID 4: the PC's new item had no ID; it now has ID 4."},
        {"an item sent without an ID", oneWithoutId, [](const PartneredFiles&) {},
         Status::Synchronized, synchronized,
         "\"Eggs\" (Kroger), ID 3: the item had no ID; it now has ID 3."},
        {"a handheld item under the ID of an item the PC edited", PartneredFiles::defaultRows(),
         [](const PartneredFiles& f) {
             // The handheld reuses ID 3 for a new item while the PC edits the old item 3. Pears is
             // moved to ID 4, so the PC's quantity 4 stays on Eggs and does not land on Pears.
             f.execute(f.handheldPath(), "DELETE FROM ShoppingLists WHERE ID = 3");
             f.execute(f.handheldPath(), "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, "
                                         "Store) VALUES (3, 'Pears', 1, 'Kroger')");
             f.execute(f.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 3");
         },
         Status::Synchronized, synchronized,
         "\"Pears\" (Kroger), ID 4: the handheld's new item shared the ID 3 with another item; "
         "it now has ID 4."},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own rows, and MessageCase gives the default rows where the
        // case does not need special ones.
        PartneredFiles files(c.rows);
        files.send();
        c.prepare(files);
        QElapsedTimer clock;
        clock.start();
        // The run is passed 30000 but must end within 5000 ms, so a case that sat waiting for a
        // lock would fail the check below.
        const syncservice::SyncOutcome outcome = files.sync(30000);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(outcome.status, c.status) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.endsWith(c.message(files))) << outcome.message.toStdString();
        if (*c.logged) {
            syncservice::ConflictLog log(files.logFile());
            QStringList lines;
            for (const auto& entry : log.entries())
                lines.append(syncservice::ConflictLog::describe(entry));
            // Other lines may be logged in the same run, such as ID changes or conflicts, so it is
            // enough that one line ends as expected.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.endsWith(c.logged);
            })) << lines.join(u'\n').toStdString();
        }
        // Both sides are compared with one expected list, which shows the run left them identical.
        if (!c.rowsAfter.isEmpty()) {
            EXPECT_EQ(files.rows(files.pcPath()), c.rowsAfter);
            EXPECT_EQ(files.rows(files.handheldPath()), c.rowsAfter);
        }
    }
}

// Thousands of rows without an ID each get one in a single run. (How the run's time grows
// with their number is a matter for a benchmark, not a test.)
TEST(SyncSafeguard, ThousandsOfRowsWithoutAnIdEachGetOneInOneRun) {
    constexpr int kCount = 2000;
    QList<QList<db::Value>> rows;
    // Every row starts with an empty ID.
    for (int i = 0; i < kCount; ++i)
        rows.append({db::Value(), QStringLiteral("Item %1").arg(i), 1, "Aldi", 0, 1.5});
    PartneredFiles files(rows);
    files.send();
    const syncservice::SyncOutcome outcome = files.sync();
    EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
    for (const QString& path : {files.pcPath(), files.handheldPath()})
        EXPECT_EQ(files.query(path, "SELECT count(DISTINCT ID), count(*) FROM ShoppingLists"),
                  QStringList{QStringLiteral("%1,%1").arg(kCount)})
            << path.toStdString();
}

} // namespace

namespace {

// The PC list on a server put back from a dump taken before the last run that wrote it (its
// mark a generation behind), or made anew without the mark: refused, and nothing is written.
TEST(SyncSafeguardOnServer, AServerListPutBackOrMadeAnewIsRefusedAndNothingIsWritten) {
    // Each case sets the server's SyncMarker back, either to an earlier generation or to none.
    struct Case {
        const char* name;
        std::function<void(const PartneredFiles&, const QString& generationBefore)> replace;
    };
    const Case cases[] = {
        {"put back from a dump",
         [](const PartneredFiles& files, const QString& generation) {
             // The generation read after the first run is written back into the marker. The second
             // run moved the marker past it, so the list looks as if a dump had been restored.
             files.execute(files.pcPath(), "UPDATE SyncMarker SET Generation = ?",
                           {generation.toLongLong()});
         }},
        {"made anew", [](const PartneredFiles& files,
                         const QString&) { files.execute(files.pcPath(), "DROP TABLE SyncMarker"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Here the PC's list is on a server, so both sides are compared through listState below
        // instead of through file bytes.
        PartneredFiles files(DbEngine::Server);
        files.send();
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
        ASSERT_EQ(files.sync().status, Status::Synchronized);
        // The generation is read between the two runs. It is one generation behind what the second
        // run leaves.
        const QStringList generation = files.query(files.pcPath(), "SELECT Generation FROM SyncMarker");
        ASSERT_EQ(generation.size(), 1);
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 2");
        ASSERT_EQ(files.sync().status, Status::Synchronized);

        c.replace(files, generation.first());
        // A handheld edit is left pending, so a run that did not refuse would write to both sides.
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 7 WHERE ID = 3");
        const QString pc = files.listState(files.pcPath());
        const QString handheld = files.listState(files.handheldPath());
        const syncservice::SyncOutcome outcome = files.sync();
        EXPECT_EQ(outcome.status, Status::FileReplaced) << outcome.message.toStdString();
        // Only the PC's list was replaced here, so the message is checked for naming the PC.
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("The PC's list")))
            << outcome.message.toStdString();
        EXPECT_EQ(files.listState(files.pcPath()), pc);
        EXPECT_EQ(files.listState(files.handheldPath()), handheld);
    }
}

} // namespace
