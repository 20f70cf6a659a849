#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace {

class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("list.db"));
        db::Connection::createDatabase(
            path, {QStringLiteral("CREATE TABLE Items (ID integer, Name varchar(30), Qty smallint, "
                                  "Price float)"),
                   QStringLiteral("INSERT INTO Items VALUES (1, 'Milk', 2, 1.25)"),
                   QStringLiteral("INSERT INTO Items VALUES (2, 'Bread', 0, NULL)"),
                   QStringLiteral("INSERT INTO Items VALUES (3, 'Eggs', 1, 2.5)")});
        connection.open(path);
    }

    QStringList names() {
        db::Recordset rows;
        rows.open(connection, QStringLiteral("SELECT Name FROM Items ORDER BY ID"));
        QStringList result;
        for (; !rows.isEof(); rows.moveNext())
            result.append(rows.value(0).toText());
        return result;
    }

    QTemporaryDir dir;
    QString path;
    db::Connection connection;
};

TEST(ValueTest, TextFormsReadBack) {
    EXPECT_EQ(db::Value().toText(), QString());
    EXPECT_EQ(db::Value(-42).toText(), QStringLiteral("-42"));
    EXPECT_EQ(db::Value(2.5).toText(), QStringLiteral("2.5"));
    EXPECT_EQ(db::Value(3.0).toText(), QStringLiteral("3"));
    for (const double d : {0.1, 1.0 / 3.0, 1e-7, 123456789.125, -0.01}) {
        bool ok = false;
        EXPECT_EQ(db::Value(d).toText().toDouble(&ok), d);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(db::Value(QStringLiteral(" 17 ")).toInteger(), 17);
    EXPECT_EQ(db::Value(QStringLiteral("2.6")).toInteger(), 3);
    EXPECT_EQ(db::Value(QStringLiteral("abc")).toInteger(), std::nullopt);
    EXPECT_EQ(db::Value().toInteger(), std::nullopt);
    EXPECT_EQ(db::Value(std::numeric_limits<double>::infinity()).toInteger(), std::nullopt);
}

TEST_F(DatabaseTest, OpeningNeverCreatesAFile) {
    db::Connection other;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    EXPECT_THROW(other.open(missing), db::DbError);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_THROW(other.open(dir.path()), db::DbError);
    EXPECT_FALSE(other.isOpen());
}

TEST_F(DatabaseTest, AFileThatIsNotADatabaseIsRefusedAndLeftAlone) {
    const QString text = dir.filePath(QStringLiteral("notes.db"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("This is not a database, just some notes.\n").repeated(200));
    file.close();
    const QByteArray before = [&] {
        QFile f(text);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    db::Connection other;
    EXPECT_THROW(other.open(text), db::DbError);
    QFile after(text);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(DatabaseTest, CreateDatabaseRefusesAnExistingFileAndRemovesAFailedOne) {
    EXPECT_THROW(db::Connection::createDatabase(path, {QStringLiteral("CREATE TABLE X (a)")}),
                 db::DbError);
    EXPECT_EQ(names().size(), 3);
    const QString broken = dir.filePath(QStringLiteral("broken.db"));
    EXPECT_THROW(db::Connection::createDatabase(broken, {QStringLiteral("CREATE TABLE X (a)"),
                                                         QStringLiteral("NOT SQL AT ALL")}),
                 db::DbError);
    EXPECT_FALSE(QFileInfo::exists(broken));
}

TEST_F(DatabaseTest, RecordCountIsKnownForEveryCursor) {
    for (const auto cursor : {db::CursorType::ForwardOnly, db::CursorType::Keyset}) {
        db::Recordset rows;
        rows.open(connection, QStringLiteral("SELECT * FROM Items WHERE Qty > ?"), {0}, cursor);
        EXPECT_EQ(rows.recordCount(), 2);
        EXPECT_EQ(rows.fieldCount(), 4);
        EXPECT_EQ(rows.fieldName(1), QStringLiteral("Name"));
        EXPECT_EQ(rows.fieldIndex(QStringLiteral("PRICE")), 3);
        rows.open(connection, QStringLiteral("SELECT * FROM Items WHERE Qty > 5"), {}, cursor);
        EXPECT_EQ(rows.recordCount(), 0);
        EXPECT_TRUE(rows.isEof());
        EXPECT_THROW(rows.value(0), db::DbError);
        EXPECT_FALSE(rows.moveLast());
    }
    db::Recordset closed;
    EXPECT_EQ(closed.recordCount(), -1);
    EXPECT_LE(closed.fieldCount(), 0);
}

TEST_F(DatabaseTest, ValuesAreBoundNotSpliced) {
    const QString odd = QStringLiteral("Ben's \"best\" 100% _jam_; DROP TABLE Items; --");
    connection.execute(QStringLiteral("INSERT INTO Items (ID, Name) VALUES (?, ?)"), {4, odd});
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT ID FROM Items WHERE Name = ?"), {odd});
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.value(0).toText(), QStringLiteral("4"));
    EXPECT_THROW(connection.execute(QStringLiteral("SELECT 1 WHERE ? = ?"), {1}), db::DbError);
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE FROM Items; DROP TABLE Items")),
                 db::DbError);
    EXPECT_EQ(names().size(), 4);
}

TEST_F(DatabaseTest, WriteBackFindsTheRowByRowidAndKeepsTheCursor) {
    db::Recordset rows;
    rows.open(connection,
              QStringLiteral("SELECT Qty, Name, Price * 2 AS Twice FROM Items ORDER BY ID"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    ASSERT_TRUE(rows.isUpdatable());
    rows.moveNext();
    rows.setValue(0, 7);
    EXPECT_THROW(rows.setValue(2, 1.0), db::DbError);
    rows.update();
    EXPECT_EQ(rows.value(1).toText(), QStringLiteral("Bread"));
    EXPECT_EQ(rows.value(0).toText(), QStringLiteral("7"));
    ASSERT_TRUE(rows.moveNext());
    EXPECT_EQ(rows.value(1).toText(), QStringLiteral("Eggs"));

    db::Recordset check;
    check.open(connection, QStringLiteral("SELECT Qty FROM Items WHERE ID = 2"));
    EXPECT_EQ(check.value(0).toText(), QStringLiteral("7"));
}

TEST_F(DatabaseTest, WritingARowThatIsGoneFailsAndChangesNothing) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT Qty FROM Items WHERE ID = 1"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    connection.execute(QStringLiteral("DELETE FROM Items WHERE ID = 1"));
    rows.setValue(0, 9);
    EXPECT_THROW(rows.update(), db::DbError);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Bread"), QStringLiteral("Eggs")}));
}

TEST_F(DatabaseTest, AddDeleteAndRequery) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("select * from items order by id"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    rows.addNew();
    rows.setValue(QStringLiteral("id"), 10);
    rows.setValue(QStringLiteral("NAME"), QStringLiteral("Tea"));
    rows.update();
    EXPECT_EQ(rows.recordCount(), 4);
    EXPECT_EQ(rows.value(QStringLiteral("Name")).toText(), QStringLiteral("Tea"));
    rows.moveFirst();
    rows.deleteCurrent();
    EXPECT_EQ(rows.value(1).toText(), QStringLiteral("Bread"));
    EXPECT_EQ(rows.recordCount(), 3);
    rows.requery();
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Bread"), QStringLiteral("Eggs"),
                                    QStringLiteral("Tea")}));

    db::Recordset grouped;
    grouped.open(connection, QStringLiteral("SELECT max(ID) FROM Items"), {},
                 db::CursorType::Keyset, db::LockType::Optimistic);
    EXPECT_FALSE(grouped.isUpdatable());
    EXPECT_THROW(grouped.setValue(0, 1), db::DbError);
}

TEST_F(DatabaseTest, ValueAtReadsAnyRowWithoutMovingTheCursor) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT ID, Name FROM Items ORDER BY ID"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    rows.moveTo(1);
    rows.setValue(1, QStringLiteral("Rye"));
    EXPECT_EQ(rows.valueAt(2, 1).toText(), QStringLiteral("Eggs"));
    EXPECT_EQ(rows.valueAt(1, 1).toText(), QStringLiteral("Bread")); // not yet written
    EXPECT_EQ(rows.position(), 1);
    EXPECT_THROW(rows.valueAt(3, 0), db::DbError);
    EXPECT_THROW(rows.valueAt(-1, 0), db::DbError);
    EXPECT_THROW(rows.valueAt(0, 2), db::DbError);
}

TEST_F(DatabaseTest, StatementsWithoutRowsLeaveAnEmptyOpenRecordset) {
    db::Recordset alter;
    alter.open(connection, QStringLiteral("ALTER TABLE Items ADD Coupon int"), {},
               db::CursorType::ForwardOnly, db::LockType::Optimistic);
    EXPECT_TRUE(alter.isOpen());
    EXPECT_TRUE(alter.isEof());
    db::Recordset all;
    all.open(connection, QStringLiteral("SELECT * FROM Items"));
    EXPECT_EQ(all.fieldName(4), QStringLiteral("Coupon"));
}

TEST_F(DatabaseTest, TransactionIsAllOrNothing) {
    try {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("UPDATE Items SET Qty = 0"));
        connection.execute(QStringLiteral("UPDATE NoSuchTable SET Qty = 0"));
        transaction.commit();
    } catch (const db::DbError&) {
    }
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT Qty FROM Items WHERE ID = 1"));
    EXPECT_EQ(rows.value(0).toText(), QStringLiteral("2"));
    {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("UPDATE Items SET Qty = 0"));
        transaction.commit();
    }
    rows.requery();
    EXPECT_EQ(rows.value(0).toText(), QStringLiteral("0"));
}

TEST_F(DatabaseTest, AccessDialectTakesDeleteStar) {
    db::Connection access(db::Connection::Dialect::Access);
    access.open(path);
    EXPECT_EQ(access.execute(QStringLiteral("DELETE * FROM ITEMS")), 3);
    EXPECT_TRUE(names().isEmpty());
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE * FROM Items")), db::DbError);
}

TEST_F(DatabaseTest, AReadOnlyFileIsReadButNotWritten) {
    connection.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    connection.open(path);
    EXPECT_TRUE(connection.isReadOnly());
    EXPECT_EQ(names().size(), 3);
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE FROM Items")), db::DbError);
}

TEST_F(DatabaseTest, TwoConnectionsWaitForEachOther) {
    db::Connection second;
    second.open(path);
    second.setBusyTimeout(2000);
    db::Transaction hold(connection);
    connection.execute(QStringLiteral("UPDATE Items SET Qty = 5 WHERE ID = 1"));
    second.setBusyTimeout(50);
    EXPECT_THROW(second.execute(QStringLiteral("UPDATE Items SET Qty = 6 WHERE ID = 2")),
                 db::DbError);
    hold.commit();
    EXPECT_EQ(second.execute(QStringLiteral("UPDATE Items SET Qty = 6 WHERE ID = 2")), 1);
}

} // namespace

// A write made while another program holds the write lock waits for it (busy timeout) and
// then goes through, whether it is a lone statement or a record set's row written back.
TEST_F(DatabaseTest, AWriteWaitsForAnotherWritersLockInsteadOfFailing) {
    struct Write {
        const char* name;
        std::function<void(db::Connection&)> run;
    };
    const Write writes[] = {
        {"a lone statement",
         [](db::Connection& c) {
             c.execute(QStringLiteral("UPDATE Items SET Qty = 7 WHERE ID = 2"));
         }},
        {"a record set's row written back",
         [](db::Connection& c) {
             db::Recordset rows;
             rows.open(c, QStringLiteral("SELECT ID, Qty FROM Items WHERE ID = 2"), {},
                       db::CursorType::Keyset, db::LockType::Optimistic);
             rows.setValue(1, 7);
             rows.update();
         }},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        connection.execute(QStringLiteral("UPDATE Items SET Qty = 0 WHERE ID = 2"));
        db::Connection writer;
        writer.open(path);
        writer.setBusyTimeout(10000);
        db::Transaction hold(connection);
        connection.execute(QStringLiteral("UPDATE Items SET Qty = 5 WHERE ID = 1"));
        std::atomic<bool> done = false;
        QString failure;
        QElapsedTimer waited;
        waited.start();
        std::thread thread([&] {
            try {
                write.run(writer);
            } catch (const db::DbError& error) {
                failure = error.message();
            }
            done = true;
        });
        // Seen blocked for a while before the lock is let go.
        EXPECT_FALSE(QTest::qWaitFor([&] { return done.load(); }, 300));
        hold.commit();
        thread.join();
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_GE(waited.elapsed(), 300);
        db::Recordset qty;
        qty.open(connection, QStringLiteral("SELECT Qty FROM Items WHERE ID = 2"));
        EXPECT_EQ(qty.value(0).toText(), QStringLiteral("7"));
    }
}
