// The change logs that both files keep: a synchronization that reads only the logged rows ends
// with the same tables as one that finds the changed rows by comparing every row, and a log
// that cannot be trusted (a file put back from a copy, a trigger gone) is not used.

#include "platform/db/Value.h"
#include "tests/sync/PartneredFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

namespace {

using Found = syncservice::SyncOutcome::RowsFound;
using Status = syncservice::SyncOutcome::Status;

QList<QList<db::Value>> startingRows() {
    const QStringList names = {"Milk", "Bread", "Eggs", "Apples", "Tea", "Rice", "Figs", "Salt"};
    const QStringList stores = {"Safeway", "Kroger", "Aldi"};
    QList<QList<db::Value>> rows;
    for (int id = 1; id <= 24; ++id)
        rows.append({id, names[id % names.size()] + QString::number(id), id % 3,
                     stores[id % stores.size()], 0, id / 4.0});
    return rows;
}

// Every column of every row, in ID and then rowid order.
QStringList wholeTable(const PartneredFiles& files, const QString& path) {
    return files.query(path, QStringLiteral("SELECT * FROM ShoppingLists ORDER BY ID, rowid"));
}

// One edit that either program can make, with its values drawn once, so that it can be made
// on two sets of files alike.
struct Edit {
    bool onHandheld = false;
    QString sql;
    QList<db::Value> values;
    int id = 0; // the item it edits, when it names one
};

// names: a counter that makes every new name unique, so that no new item has a deleted
// item's name.
std::vector<Edit> randomEdits(std::mt19937& random, int& names) {
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Edit> edits;
    const int count = pick(0, 6);
    std::set<int> renamed;
    bool reused = false;
    for (int i = 0; i < count; ++i) {
        const bool handheld = pick(0, 1) == 1;
        // Some IDs are past the end or deleted: the edit then changes nothing.
        const int id = pick(1, 30);
        // Without its log, a renamed row is taken for another item (keeping both is better
        // than moving an edit); only with no other edit of that item does that end alike.
        if (renamed.contains(id))
            continue;
        switch (pick(0, 7)) {
        case 0:
            edits.push_back({handheld,
                             "UPDATE ShoppingLists SET checked = 1 - checked WHERE ID = ?",
                             {id},
                             id});
            break;
        case 1:
            edits.push_back({handheld,
                             "UPDATE ShoppingLists SET QtyToBuy = ? WHERE ID = ?",
                             {pick(0, 9), id},
                             id});
            break;
        case 2:
            edits.push_back({handheld,
                             "UPDATE ShoppingLists SET Price = ?, Store = ? WHERE ID = ?",
                             {pick(1, 900) / 100.0, pick(0, 1) ? "Aldi" : "Kroger", id},
                             id});
            break;
        case 3:
            if (reused)
                continue;
            std::erase_if(edits, [id](const Edit& edit) { return edit.id == id; });
            renamed.insert(id);
            edits.push_back({handheld,
                             "UPDATE ShoppingLists SET ItemName = ? WHERE ID = ?",
                             {QStringLiteral("Renamed %1").arg(++names), id}});
            break;
        case 6:
            // The newest item deleted and another added: its ID is given out again.
            if (!renamed.empty())
                continue; // the newest item may be the renamed one
            reused = true;
            edits.push_back({handheld,
                             "DELETE FROM ShoppingLists WHERE ID = (SELECT max(ID) FROM "
                             "ShoppingLists)",
                             {},
                             0});
            edits.push_back({handheld,
                             "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) SELECT "
                             "coalesce(max(ID), 0) + 1, ?, 1, 'Aldi' FROM ShoppingLists",
                             {QStringLiteral("Reused %1").arg(++names)},
                             0});
            break;
        case 7: {
            // The same new item typed on both sides: the PC leaves its note empty text, the
            // handheld NULL.
            const QString name = QStringLiteral("Both %1").arg(++names);
            for (const bool side : {false, true})
                edits.push_back({side,
                                 "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store, "
                                 "ItemNameDetail) SELECT coalesce(max(ID), 0) + 1, ?, 1, 'Aldi', ? "
                                 "FROM ShoppingLists",
                                 {name, side ? db::Value() : db::Value(QString())},
                                 0});
            break;
        }
        case 4:
            edits.push_back({handheld, "DELETE FROM ShoppingLists WHERE ID = ?", {id}, id});
            break;
        default:
            // A new item gets the highest ID plus one, on either side.
            edits.push_back({handheld,
                             "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Store) SELECT "
                             "coalesce(max(ID), 0) + 1, ?, 1, 'Aldi' FROM ShoppingLists",
                             {QStringLiteral("New %1").arg(++names)},
                             0});
        }
    }
    return edits;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts bytes back into the file in place, as a copy program restoring a backup does.
void overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void make(const PartneredFiles& files, const std::vector<Edit>& edits) {
    for (const Edit& edit : edits)
        files.execute(edit.onHandheld ? files.handheldPath() : files.pcPath(), edit.sql,
                      edit.values);
}

// Without its triggers a list's log is not trusted, and the rows are compared one by one.
void dropTriggers(const PartneredFiles& files) {
    for (const char* name : {"SyncChangedOnInsert", "SyncChangedOnUpdate", "SyncChangedOnDelete"})
        files.execute(files.handheldPath(), QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
    if (files.hasTable(files.pcPath(), "SyncWrites")) // the server's
        files.execute(files.pcPath(), "DROP TRIGGER IF EXISTS SyncLoggedUpdates ON ShoppingLists");
    else
        for (const char* name :
             {"SyncChangedOnInsert", "SyncChangedOnUpdate", "SyncChangedOnDelete"})
            files.execute(files.pcPath(), QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
}

class ChangeLogSync : public ::testing::TestWithParam<DbEngine> {};

// The PC list in a file or on the server: its log, read or not, gives the same tables.
TEST_P(ChangeLogSync, ReadingTheLoggedRowsGivesWhatComparingEveryRowGives) {
    const bool onFile = GetParam() == DbEngine::File;
    // Each round on the server is a few dozen round trips to it: fewer seeds there.
    const std::vector<unsigned> seeds =
        onFile ? std::vector<unsigned>{11u, 23u, 57u, 91u} : std::vector<unsigned>{11u, 57u};
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PartneredFiles viaLogs(startingRows(), GetParam());
        PartneredFiles viaDigests(startingRows(), GetParam());
        for (PartneredFiles* files : {&viaLogs, &viaDigests}) {
            files->send();
            // A first synchronization that writes sets the logs up.
            files->execute(files->handheldPath(),
                           "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
            ASSERT_EQ(files->sync().status, Status::Synchronized);
        }
        std::mt19937 random(seed);
        int names = 0;
        int roundsByLog = 0;
        int refusals = 0;
        for (int round = 0; round < 15 && !testing::Test::HasFailure(); ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            // Now and then the PC file is put back from a copy taken before the round.
            const bool putBackAfter = onFile && round % 4 == 3;
            const QByteArray before = putBackAfter ? bytesOf(viaLogs.pcPath()) : QByteArray();
            const std::vector<Edit> edits = randomEdits(random, names);
            make(viaLogs, edits);
            make(viaDigests, edits);
            dropTriggers(viaDigests);

            const syncservice::SyncOutcome logged = viaLogs.sync();
            const syncservice::SyncOutcome compared = viaDigests.sync();
            ASSERT_TRUE(logged.succeeded()) << logged.message.toStdString();
            ASSERT_TRUE(compared.succeeded()) << compared.message.toStdString();
            // A round whose edits all missed leaves both files as they were: nothing is read.
            if (logged.rowsFound != Found::NotRead) {
                EXPECT_EQ(logged.rowsFound, Found::ByChangeLog);
                ++roundsByLog;
            }
            EXPECT_NE(compared.rowsFound, Found::ByChangeLog);
            EXPECT_EQ(logged.status, compared.status);
            EXPECT_EQ(logged.conflicts, compared.conflicts);
            const QStringList pc = wholeTable(viaLogs, viaLogs.pcPath());
            EXPECT_EQ(pc, wholeTable(viaDigests, viaDigests.pcPath()));
            EXPECT_EQ(wholeTable(viaLogs, viaLogs.handheldPath()),
                      wholeTable(viaDigests, viaDigests.handheldPath()));
            EXPECT_EQ(wholeTable(viaLogs, viaLogs.handheldPath()), pc);
            EXPECT_EQ(viaLogs.sync().status, Status::InStep);

            // A run that wrote the PC list left a newer one than the copy: the copy put back
            // is refused, and nothing is written.
            if (putBackAfter && logged.status == Status::Synchronized) {
                const QByteArray current = bytesOf(viaLogs.pcPath());
                const QByteArray handheld = bytesOf(viaLogs.handheldPath());
                overwrite(viaLogs.pcPath(), before);
                EXPECT_EQ(viaLogs.sync().status, Status::FileReplaced);
                EXPECT_EQ(bytesOf(viaLogs.pcPath()), before);
                EXPECT_EQ(bytesOf(viaLogs.handheldPath()), handheld);
                overwrite(viaLogs.pcPath(), current);
                ++refusals;
            }
        }
        EXPECT_GE(roundsByLog, 10);
        EXPECT_GE(refusals, onFile ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangeLogSync,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

// Overwrites a file with the bytes of another, keeping the file itself (as a copy program
// restoring a backup does).
void putBack(const QString& copy, const QString& path) {
    QFile from(copy);
    QFile to(path);
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    ASSERT_TRUE(to.open(QIODevice::ReadWrite | QIODevice::Truncate));
    to.write(from.readAll());
}

TEST(ChangeLogSyncFile, ALogThatCannotBeTrustedIsNotUsed) {
    struct Case {
        const char* name;
        // Leaves the files with the given row changed on one side, in a way the change log
        // cannot tell.
        std::function<void(const PartneredFiles&)> change;
        // The row that both sides must hold afterwards.
        QString expectedRow;
        int runsUntilLogsTrusted = 1;
        // A file put back from a copy is not the one last synchronized: refused.
        bool refused = false;
    };
    const Case cases[] = {
        {"the PC file put back from a copy made before the last synchronization",
         [](const PartneredFiles& files) {
             const QString copy = files.folder() + QStringLiteral("/pc-copy.mdb");
             ASSERT_TRUE(QFile::copy(files.pcPath(), copy));
             files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 5 WHERE ID = 1");
             ASSERT_EQ(files.sync().status, Status::Synchronized);
             putBack(copy, files.pcPath());
         },
         "1,Bread1,1,Kroger,1,0.25", 1, true},
        {"the handheld file put back from a copy made before the last synchronization",
         [](const PartneredFiles& files) {
             const QString copy = files.folder() + QStringLiteral("/handheld-copy.cdb");
             ASSERT_TRUE(QFile::copy(files.handheldPath(), copy));
             files.execute(files.handheldPath(),
                           "UPDATE ShoppingLists SET QtyToBuy = 8 WHERE ID = 1");
             ASSERT_EQ(files.sync().status, Status::Synchronized);
             putBack(copy, files.handheldPath());
         },
         "1,Bread1,1,Kroger,1,0.25", 1, true},
        {"an edit made while a trigger was gone",
         [](const PartneredFiles& files) {
             files.execute(files.handheldPath(), "DROP TRIGGER SyncChangedOnUpdate");
             files.execute(files.handheldPath(),
                           "UPDATE ShoppingLists SET QtyToBuy = 6 WHERE ID = 1");
         },
         "1,Bread1,6,Kroger,1,0.25"},
        {"a row without an ID",
         [](const PartneredFiles& files) {
             files.execute(files.pcPath(), "UPDATE ShoppingLists SET ID = NULL WHERE ID = 2");
             files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 1");
         },
         "1,Bread1,4,Kroger,1,0.25", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartneredFiles files(startingRows());
        files.send();
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
        ASSERT_EQ(files.sync().status, Status::Synchronized);

        c.change(files);
        const syncservice::SyncOutcome outcome = files.sync();
        if (c.refused) {
            EXPECT_EQ(outcome.status, Status::FileReplaced) << outcome.message.toStdString();
            continue;
        }
        EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
        EXPECT_EQ(outcome.rowsFound, Found::ByDigest);
        const QStringList pc = wholeTable(files, files.pcPath());
        EXPECT_EQ(wholeTable(files, files.handheldPath()), pc);
        EXPECT_EQ(files.rows(files.pcPath()).value(0), c.expectedRow);

        // The run that wrote set the logs up again; after a row without an ID, the run that
        // gave it one.
        for (int run = 1; run <= c.runsUntilLogsTrusted; ++run) {
            files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = ? WHERE ID = 3",
                          {6 + run});
            const syncservice::SyncOutcome next = files.sync();
            EXPECT_EQ(next.status, Status::Synchronized);
            EXPECT_EQ(next.rowsFound,
                      run == c.runsUntilLogsTrusted ? Found::ByChangeLog : Found::ByDigest);
            EXPECT_EQ(
                files.query(files.handheldPath(), "SELECT Price FROM ShoppingLists WHERE ID = 3"),
                QStringList({QString::number(6 + run)}));
        }
    }
}

// The synchronization writes with the list's triggers off only when they are the log's own: a
// trigger another tool put on the table still sees its writes. Either way the log holds none of
// them afterwards, and the next edit is logged and read by the logs.
TEST(ChangeLogSyncFile, AnotherToolsTriggerStillSeesTheWritesTheLogForgets) {
    for (const bool otherTrigger : {false, true}) {
        SCOPED_TRACE(otherTrigger ? "with another tool's trigger" : "with the log's only");
        PartneredFiles files(startingRows());
        files.send();
        files.execute(files.pcPath(), "CREATE TABLE Audit (ItemID)");
        if (otherTrigger)
            files.execute(files.pcPath(), "CREATE TRIGGER AuditUpdate AFTER UPDATE ON "
                                          "ShoppingLists BEGIN INSERT INTO Audit VALUES (NEW.ID); "
                                          "END");
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
        ASSERT_EQ(files.sync().status, Status::Synchronized);
        EXPECT_EQ(files.query(files.pcPath(), "SELECT ItemID FROM Audit"),
                  otherTrigger ? QStringList{"1"} : QStringList{});
        for (const QString& path : {files.pcPath(), files.handheldPath()})
            EXPECT_EQ(files.query(path, "SELECT count(*) FROM SyncChangedIds"), QStringList{"0"});

        files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = 7 WHERE ID = 3");
        const syncservice::SyncOutcome next = files.sync();
        EXPECT_EQ(next.status, Status::Synchronized);
        EXPECT_EQ(next.rowsFound, Found::ByChangeLog);
        EXPECT_EQ(files.query(files.handheldPath(), "SELECT Price FROM ShoppingLists WHERE ID = 3"),
                  QStringList{"7"});
    }
}

// A column added with a default holds a value in every row without a trigger logging any:
// the run after it compares every row, so the snapshot learns those values and a later edit
// of the column on one side is not taken for the other side's default.
TEST(ChangeLogSyncFile, AColumnAddedWithADefaultIsNotReadByTheLogs) {
    PartneredFiles files(startingRows());
    files.send();
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
    ASSERT_EQ(files.sync().status, Status::Synchronized);

    const char* addAisle = "ALTER TABLE ShoppingLists ADD Aisle text DEFAULT 'A1'";
    files.execute(files.handheldPath(), addAisle);
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET QtyToBuy = 9 WHERE ID = 4");
    const syncservice::SyncOutcome added = files.sync();
    EXPECT_EQ(added.status, Status::Synchronized);
    EXPECT_NE(added.rowsFound, Found::ByChangeLog);

    files.execute(files.pcPath(), addAisle);
    files.execute(files.handheldPath(), "UPDATE ShoppingLists SET Aisle = NULL WHERE ID = 6");
    ASSERT_EQ(files.sync().status, Status::Synchronized);
    const QStringList pc = wholeTable(files, files.pcPath());
    EXPECT_EQ(wholeTable(files, files.handheldPath()), pc);
    for (const QString& path : {files.pcPath(), files.handheldPath()})
        EXPECT_EQ(
            files.query(path, "SELECT coalesce(Aisle, 'none') FROM ShoppingLists WHERE ID = 6"),
            QStringList({"none"}));
}

} // namespace

namespace {

// The server's log triggers made again with the given condition ("" for none, as earlier
// versions made them).
void remakeServerTriggers(const PartneredFiles& files, const QString& condition) {
    const QString when =
        condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(condition);
    const struct {
        const char* name;
        const char* event;
        const char* function;
    } triggers[] = {
        {"SyncLoggedInserts", "INSERT ON ShoppingLists REFERENCING NEW TABLE AS \"SyncNewRows\"",
         "SyncLogInserted"},
        {"SyncLoggedUpdates",
         "UPDATE ON ShoppingLists REFERENCING OLD TABLE AS \"SyncOldRows\" NEW TABLE AS "
         "\"SyncNewRows\"",
         "SyncLogUpdated"},
        {"SyncLoggedDeletes", "DELETE ON ShoppingLists REFERENCING OLD TABLE AS \"SyncOldRows\"",
         "SyncLogDeleted"},
        {"SyncCountedWrite", "INSERT OR UPDATE OR DELETE OR TRUNCATE ON ShoppingLists",
         "SyncCountWrite"},
    };
    for (const auto& trigger : triggers) {
        files.execute(files.pcPath(), QStringLiteral("DROP TRIGGER \"%1\" ON ShoppingLists")
                                          .arg(QLatin1String(trigger.name)));
        files.execute(files.pcPath(),
                      QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 FOR EACH STATEMENT %3 "
                                     "EXECUTE FUNCTION \"%4\"()")
                          .arg(QLatin1String(trigger.name), QLatin1String(trigger.event), when,
                               QLatin1String(trigger.function)));
    }
}

int triggersWithoutCondition(const PartneredFiles& files) {
    return files
        .query(files.pcPath(), "SELECT count(*) FROM pg_trigger WHERE tgname LIKE 'Sync%' AND "
                               "tgqual IS NULL")
        .value(0)
        .toInt();
}

} // namespace

// The server's log triggers pass over the synchronization's own writes. Triggers made by an
// earlier version, without that condition, log every write and are still read; triggers with
// a condition of another's are not trusted. Either way the run that writes makes them anew,
// and the log goes on holding every other program's write.
TEST(ChangeLogSyncServer, LogTriggersOfAnotherMakingAreReadOrRefusedAndMadeAnew) {
    const struct {
        const char* name;
        const char* condition;
        Found firstRun;
    } cases[] = {
        {"made by an earlier version", "", Found::ByChangeLog},
        {"a condition of another's", "false", Found::ByDigest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartneredFiles files(startingRows(), DbEngine::Server);
        files.send();
        files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = 1");
        ASSERT_EQ(files.sync().status, Status::Synchronized);
        EXPECT_EQ(triggersWithoutCondition(files), 0);
        remakeServerTriggers(files, QLatin1String(c.condition));

        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(testing::Message() << "run " << run);
            // Another program's edits on the PC, and a tick on the handheld that the run
            // writes to the PC.
            files.execute(files.pcPath(), "UPDATE ShoppingLists SET Price = ? WHERE ID = 3",
                          {7 + run});
            files.execute(files.pcPath(), "DELETE FROM ShoppingLists WHERE ID = ?", {10 + run});
            files.execute(files.handheldPath(), "UPDATE ShoppingLists SET checked = 1 WHERE ID = ?",
                          {5 + run});
            const syncservice::SyncOutcome outcome = files.sync();
            EXPECT_EQ(outcome.status, Status::Synchronized) << outcome.message.toStdString();
            EXPECT_EQ(outcome.rowsFound, run == 0 ? c.firstRun : Found::ByChangeLog);
            EXPECT_EQ(wholeTable(files, files.handheldPath()), wholeTable(files, files.pcPath()));
            EXPECT_EQ(
                files.query(files.handheldPath(), "SELECT Price FROM ShoppingLists WHERE ID = 3"),
                QStringList({QString::number(7 + run)}));
            EXPECT_EQ(
                files.query(files.pcPath(),
                            "SELECT checked FROM ShoppingLists WHERE ID IN (5, 6) ORDER BY ID"),
                run == 0 ? QStringList({"1", "0"}) : QStringList({"1", "1"}));
            EXPECT_EQ(triggersWithoutCondition(files), 0);
            // The run's own writes left nothing in the log; another program's are there.
            EXPECT_EQ(files.query(files.pcPath(), "SELECT count(*) FROM SyncChangedIds"),
                      QStringList({"0"}));
            files.execute(files.pcPath(), "UPDATE ShoppingLists SET QtyToBuy = 4 WHERE ID = 2");
            EXPECT_EQ(files.query(files.pcPath(), "SELECT ID, Kind FROM SyncChangedIds"),
                      QStringList({"2,2"}));
        }
    }
}
