#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

const QString kDevicePath = QStringLiteral("\\Windows\\shoplistdata.cdb");

// A PC database of many rows whose Marker table names its version.
void makePcDatabase(const QString& file, const QString& marker, int items) {
    db::Connection::createDatabase(
        file, {QStringLiteral("CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30) "
                              "COLLATE NOCASE, QtyToBuy smallint, ItemNameDetail varchar(50) "
                              "COLLATE NOCASE, Store varchar(30) COLLATE NOCASE, Price float)"),
               QStringLiteral("CREATE TABLE Marker (Version text)")});
    db::Connection connection;
    connection.open(file);
    db::Transaction transaction(connection);
    connection.execute(QStringLiteral("INSERT INTO Marker VALUES (?)"), {marker});
    for (int id = 1; id <= items; ++id)
        connection.execute(QStringLiteral("INSERT INTO ShoppingLists VALUES (?, ?, ?, ?, ?, ?)"),
                           {id, QStringLiteral("Item %1 of %2").arg(id).arg(marker), id % 5,
                            QStringLiteral("a longer note that makes the rows a little wider"),
                            QStringLiteral("Store %1").arg(id % 13), id / 100.0});
    transaction.commit();
}

struct TargetState {
    QString integrity;
    QString marker;
    qint64 rows = -1;
};

TargetState readTarget(const QString& file) {
    TargetState state;
    db::Connection connection;
    connection.open(file);
    db::Recordset rows;
    rows.open(connection, QStringLiteral("PRAGMA integrity_check"));
    state.integrity = rows.value(0).toText();
    rows.open(connection, QStringLiteral("SELECT Version FROM Marker"));
    state.marker = rows.value(0).toText();
    rows.open(connection, QStringLiteral("SELECT count(*) FROM ShoppingLists"));
    state.rows = rows.value(0).toInteger().value_or(-1);
    return state;
}

} // namespace

// The filter runs in a child process that is killed at a random moment of a large send, over
// and over: the handheld file is always the old one or the whole new one.
TEST(FilterKillTest, ASendKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    QTemporaryDir dir;
    const QString deviceRoot = dir.filePath(QStringLiteral("device"));
    QDir().mkpath(deviceRoot + QStringLiteral("/Windows"));
    const QString oldPc = dir.filePath(QStringLiteral("old.mdb"));
    const QString newPc = dir.filePath(QStringLiteral("new.mdb"));
    makePcDatabase(oldPc, QStringLiteral("old"), 2000);
    makePcDatabase(newPc, QStringLiteral("new"), 40000);
    const QString target = deviceRoot + QStringLiteral("/Windows/shoplistdata.cdb");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BASKETEER_DEVICE_ROOT"), deviceRoot);
    environment.insert(QStringLiteral("BASKETEER_SYNC_DIR"), dir.filePath(QStringLiteral("sync")));
    const auto sendInChild = [&](const QString& pcFile, QProcess& child) {
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(FILTER_CHILD),
                    {QStringLiteral(FILTER_LIBRARY), pcFile, kDevicePath});
        ASSERT_TRUE(child.waitForStarted());
    };
    const auto sendToEnd = [&](const QString& pcFile) {
        QProcess child;
        sendInChild(pcFile, child);
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    };

    // How long a whole send takes, child start included.
    sendToEnd(oldPc);
    QElapsedTimer clock;
    clock.start();
    sendToEnd(newPc);
    const qint64 fullSendMs = std::max<qint64>(clock.elapsed(), 20);
    const QString oldCopy = dir.filePath(QStringLiteral("old-target.cdb"));
    sendToEnd(oldPc);
    ASSERT_TRUE(QFile::copy(target, oldCopy));

    std::mt19937 random(20261213);
    // The kill moments start from the timed send; a loaded machine may make the next sends
    // slower, so a round whose late kill still found the old file widens the range (within a
    // bound), and the rounds go on until both outcomes were seen.
    qint64 latest = fullSendMs * 13 / 10;
    const qint64 widest = std::max<qint64>(fullSendMs * 20, 2000);
    int oldSeen = 0;
    int newSeen = 0;
    QElapsedTimer budget;
    budget.start();
    int round = 0;
    for (; round < 240 && (round < 15 || budget.elapsed() < 15000 ||
                           ((oldSeen == 0 || newSeen == 0) && budget.elapsed() < 60000));
         ++round) {
        const qint64 killAfterMs = std::uniform_int_distribution<qint64>(0, latest)(random);
        QProcess child;
        sendInChild(newPc, child);
        QTimer::singleShot(int(killAfterMs), &child, &QProcess::kill);
        QSignalSpy finished(&child, &QProcess::finished);
        ASSERT_TRUE(finished.wait(60000));

        const TargetState state = readTarget(target);
        ASSERT_EQ(state.integrity, QStringLiteral("ok")) << "round " << round;
        if (state.marker == QStringLiteral("old")) {
            EXPECT_EQ(state.rows, 2000) << "round " << round;
            ++oldSeen;
            if (killAfterMs * 4 >= latest * 3)
                latest = std::min(latest * 3 / 2, widest);
        } else {
            ASSERT_EQ(state.marker, QStringLiteral("new")) << "round " << round;
            EXPECT_EQ(state.rows, 40000) << "round " << round;
            ++newSeen;
            // Start the next round from the old file again.
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(oldCopy, target));
        }
    }
    // The kills fell both before and after the moment the new file went in.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    std::printf("%d kills over a %lld ms send (kills drawn up to %lld ms): %d left the old "
                "file, %d the new one\n",
                round, static_cast<long long>(fullSendMs), static_cast<long long>(latest), oldSeen,
                newSeen);

    // A later send clears what the stopped ones left behind.
    sendToEnd(newPc);
    EXPECT_EQ(QDir(deviceRoot + QStringLiteral("/Windows")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("shoplistdata.cdb")});
}
