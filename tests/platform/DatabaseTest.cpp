/*
 * Tests the db layer (Connection, Recordset, Transaction, Value and PgDialect) on both engines an
 * EngineDatabase provides: a database file and a server reached by a libpq URI. A fixture builds a
 * three-row Items table through EngineDatabase::create and opens a Connection on its location.
 * DatabaseTest runs each case once per engine, while FileDatabaseTest and ServerDatabaseTest hold
 * cases only one engine has. Keyset cursors with optimistic locking write rows back by their key.
 * Failures are expected as db::DbError, whose message names the file, or the server's address
 * without its password.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/PgDialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "tests/support/EngineDatabase.h"

#include <QDir>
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
#include <memory>
#include <thread>

namespace {

// A table of three items on one engine, with a connection open on it.
class DatabaseFixture : public ::testing::Test {
  protected:
    // Each call replaces the database. The rows are Milk, Bread and Eggs with IDs 1 to 3, and
    // Bread has Qty 0 and a NULL Price, which later counts rely on: Qty > 0 matches two rows.
    void openOn(DbEngine engine) {
        database = std::make_unique<EngineDatabase>(engine);
        path = database->location();
        database->create(
            {QStringLiteral("CREATE TABLE Items (ID integer, Name varchar(30), Qty smallint, "
                            "Price float)"),
             QStringLiteral("INSERT INTO Items (ID, Name, Qty, Price) VALUES (1, 'Milk', 2, 1.25)"),
             QStringLiteral(
                 "INSERT INTO Items (ID, Name, Qty, Price) VALUES (2, 'Bread', 0, NULL)"),
             QStringLiteral(
                 "INSERT INTO Items (ID, Name, Qty, Price) VALUES (3, 'Eggs', 1, 2.5)")});
        connection.open(path);
    }

    // Reads through a fresh forward recordset on the same connection, so a test can check the
    // table apart from the recordset it is testing.
    QStringList names() {
        db::Recordset rows;
        rows.open(connection, QStringLiteral("SELECT Name FROM Items ORDER BY ID"));
        QStringList result;
        for (; !rows.isEof(); rows.moveNext())
            result.append(rows.value(0).toText());
        return result;
    }

    // Holds the extra files that the file-only tests make; QTemporaryDir removes it with the
    // fixture.
    QTemporaryDir dir;
    std::unique_ptr<EngineDatabase> database;
    QString path;
    // Declared last, so it is destroyed first: the connection closes before the database and the
    // directory go away.
    db::Connection connection;
};

// What holds on a file and on a server alike: one table of cases, run on both engines.
class DatabaseTest : public DatabaseFixture, public ::testing::WithParamInterface<DbEngine> {
  protected:
    void SetUp() override { openOn(GetParam()); }
};

// DbEngineName turns each engine parameter into the name of its test instance.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, ::testing::Values(DbEngine::File, DbEngine::Server),
                         DbEngineName());

// Files only: opening, creating, file permissions and the file's write lock.
class FileDatabaseTest : public DatabaseFixture {
  protected:
    void SetUp() override { openOn(DbEngine::File); }
};

// Null gives empty text and 3.0 prints as 3, and each double in the loop reads back exactly.
// toInteger trims spaces and rounds numeric text (2.6 gives 3), and gives nullopt for other text,
// for null and for infinity.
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

// A missing path and a directory both throw, no file appears, and the connection stays closed.
TEST_F(FileDatabaseTest, OpeningNeverCreatesAFile) {
    db::Connection other;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    EXPECT_THROW(other.open(missing), db::DbError);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_THROW(other.open(dir.path()), db::DbError);
    EXPECT_FALSE(other.isOpen());
}

TEST_F(FileDatabaseTest, AFileThatIsNotADatabaseIsRefusedAndLeftAlone) {
    const QString text = dir.filePath(QStringLiteral("notes.db"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The 41-byte line written 200 times makes a file of 8200 bytes.
    file.write(QByteArray("This is not a database, just some notes.\n").repeated(200));
    file.close();
    const QByteArray before = [&] {
        QFile f(text);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    db::Connection other;
    // The contents are compared byte for byte after the failed open, so open must not write to a
    // file it refuses.
    EXPECT_THROW(other.open(text), db::DbError);
    QFile after(text);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(FileDatabaseTest, AFileDamagedInsideNamesItselfWhenAStatementMeetsTheDamage) {
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    // 200 rows of 300 characters each take up well over four 4096-byte pages.
    db::Connection::createDatabase(damaged, {QStringLiteral("CREATE TABLE X (a)")});
    {
        db::Connection writer;
        writer.open(damaged);
        for (int row = 0; row < 200; ++row)
            writer.execute(QStringLiteral("INSERT INTO X VALUES (?)"),
                           {db::Value(QString(300, QLatin1Char('r')))});
    }
    // The first page (the table's description) is whole; the rows' pages are overwritten.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // More than 16384 bytes means that over three pages of rows are overwritten, while the first
    // page is kept so that open still succeeds.
    ASSERT_GT(file.size(), 4 * 4096);
    file.seek(4096);
    file.write(QByteArray(int(file.size()) - 4096, '\x5a'));
    file.close();
    // Only a statement that reads the damaged pages finds the damage, and its message names the
    // file in quotes.
    db::Connection other;
    other.open(damaged);
    try {
        other.execute(QStringLiteral("UPDATE X SET a = ?"), {db::Value(QStringLiteral("b"))});
        ADD_FAILURE() << "the damage went unnoticed";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"%1\" is damaged").arg(damaged)))
            << error.message().toStdString();
    }
}

TEST_F(FileDatabaseTest, CreateDatabaseRefusesAnExistingFileAndRemovesAFailedOne) {
    // An existing file is refused and keeps its three rows.
    EXPECT_THROW(db::Connection::createDatabase(path, {QStringLiteral("CREATE TABLE X (a)")}),
                 db::DbError);
    EXPECT_EQ(names().size(), 3);
    const QString broken = dir.filePath(QStringLiteral("broken.db"));
    // A creation whose later statement fails throws and removes the half-made file.
    EXPECT_THROW(db::Connection::createDatabase(broken, {QStringLiteral("CREATE TABLE X (a)"),
                                                         QStringLiteral("NOT SQL AT ALL")}),
                 db::DbError);
    EXPECT_FALSE(QFileInfo::exists(broken));
}

TEST_P(DatabaseTest, RecordCountIsKnownForEveryCursor) {
    // The count is known for both cursor types, not only for keyset. With 0 bound, Qty > 0 matches
    // Milk (2) and Eggs (1); fieldIndex ignores letter case, so "PRICE" finds column 3.
    for (const auto cursor : {db::CursorType::ForwardOnly, db::CursorType::Keyset}) {
        db::Recordset rows;
        rows.open(connection, QStringLiteral("SELECT * FROM Items WHERE Qty > ?"), {0}, cursor);
        EXPECT_EQ(rows.recordCount(), 2);
        EXPECT_EQ(rows.fieldCount(), 4);
        EXPECT_EQ(rows.fieldName(1), QStringLiteral("Name"));
        EXPECT_EQ(rows.fieldIndex(QStringLiteral("PRICE")), 3);
        // Reopening the same recordset replaces its result; on an empty result value() throws and
        // moveLast returns false.
        rows.open(connection, QStringLiteral("SELECT * FROM Items WHERE Qty > 5"), {}, cursor);
        EXPECT_EQ(rows.recordCount(), 0);
        EXPECT_TRUE(rows.isEof());
        EXPECT_THROW(rows.value(0), db::DbError);
        EXPECT_FALSE(rows.moveLast());
    }
    db::Recordset closed;
    // A recordset never opened reports -1 records and no more than zero fields.
    EXPECT_EQ(closed.recordCount(), -1);
    EXPECT_LE(closed.fieldCount(), 0);
}

TEST_P(DatabaseTest, ValuesAreBoundNotSpliced) {
    // The text holds quotes, a percent sign, underscores and a statement separator; it is stored
    // and found again as one value only because it is bound.
    const QString odd = QStringLiteral("Ben's \"best\" 100% _jam_; DROP TABLE Items; --");
    connection.execute(QStringLiteral("INSERT INTO Items (ID, Name) VALUES (?, ?)"), {4, odd});
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT ID FROM Items WHERE Name = ?"), {odd});
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.value(0).toText(), QStringLiteral("4"));
    // Two marks with one value throws, and so does text holding two statements, so the table keeps
    // its four rows.
    EXPECT_THROW(connection.execute(QStringLiteral("SELECT 1 WHERE ? = ?"), {1}), db::DbError);
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE FROM Items; DROP TABLE Items")),
                 db::DbError);
    EXPECT_EQ(names().size(), 4);
}

TEST_P(DatabaseTest, WriteBackFindsTheRowByItsKeyAndKeepsTheCursor) {
    db::Recordset rows;
    // Keyset with optimistic locking makes the recordset updatable even with a computed column,
    // but writing that column (Twice, index 2) throws.
    rows.open(connection,
              QStringLiteral("SELECT Qty, Name, Price * 2 AS Twice FROM Items ORDER BY ID"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    ASSERT_TRUE(rows.isUpdatable());
    rows.moveNext();
    rows.setValue(0, 7);
    EXPECT_THROW(rows.setValue(2, 1.0), db::DbError);
    // After update the cursor stays on Bread, moveNext reaches Eggs, and a separate query sees Qty
    // 7 for ID 2.
    rows.update();
    EXPECT_EQ(rows.value(1).toText(), QStringLiteral("Bread"));
    EXPECT_EQ(rows.value(0).toText(), QStringLiteral("7"));
    ASSERT_TRUE(rows.moveNext());
    EXPECT_EQ(rows.value(1).toText(), QStringLiteral("Eggs"));

    db::Recordset check;
    check.open(connection, QStringLiteral("SELECT Qty FROM Items WHERE ID = 2"));
    EXPECT_EQ(check.value(0).toText(), QStringLiteral("7"));
}

TEST_P(DatabaseTest, WritingARowThatIsGoneFailsAndChangesNothing) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT Qty FROM Items WHERE ID = 1"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    // The row is deleted under the open recordset, so update finds no row with its key and throws;
    // names shows the delete alone.
    connection.execute(QStringLiteral("DELETE FROM Items WHERE ID = 1"));
    rows.setValue(0, 9);
    EXPECT_THROW(rows.update(), db::DbError);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Bread"), QStringLiteral("Eggs")}));
}

TEST_P(DatabaseTest, AddDeleteAndRequery) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("select * from items order by id"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    rows.addNew();
    // Column names given to setValue and value match regardless of letter case.
    rows.setValue(QStringLiteral("id"), 10);
    rows.setValue(QStringLiteral("NAME"), QStringLiteral("Tea"));
    rows.update();
    // The new row counts at once; deleting the first row leaves the cursor on the next one, Bread,
    // and requery keeps the count at 3.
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
    // An aggregate has no row to write back, so it is not updatable even with keyset and
    // optimistic locking.
    grouped.open(connection, QStringLiteral("SELECT max(ID) FROM Items"), {},
                 db::CursorType::Keyset, db::LockType::Optimistic);
    EXPECT_FALSE(grouped.isUpdatable());
    EXPECT_THROW(grouped.setValue(0, 1), db::DbError);
}

TEST_P(DatabaseTest, ValueAtReadsAnyRowWithoutMovingTheCursor) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT ID, Name FROM Items ORDER BY ID"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    rows.moveTo(1);
    // The value set here is pending until update, so valueAt still reads Bread for row 1.
    rows.setValue(1, QStringLiteral("Rye"));
    EXPECT_EQ(rows.valueAt(2, 1).toText(), QStringLiteral("Eggs"));
    EXPECT_EQ(rows.valueAt(1, 1).toText(), QStringLiteral("Bread")); // not yet written
    EXPECT_EQ(rows.position(), 1);
    // Rows lie in 0 to 2 and columns in 0 to 1; indexes outside these throw, while the position
    // stays at 1.
    EXPECT_THROW(rows.valueAt(3, 0), db::DbError);
    EXPECT_THROW(rows.valueAt(-1, 0), db::DbError);
    EXPECT_THROW(rows.valueAt(0, 2), db::DbError);
}

TEST_P(DatabaseTest, StatementsWithoutRowsLeaveAnEmptyOpenRecordset) {
    db::Recordset alter;
    // A statement that gives no rows still opens the recordset, at its end; the new column is then
    // the fifth field, index 4.
    alter.open(connection, QStringLiteral("ALTER TABLE Items ADD Coupon int"), {},
               db::CursorType::ForwardOnly, db::LockType::Optimistic);
    EXPECT_TRUE(alter.isOpen());
    EXPECT_TRUE(alter.isEof());
    db::Recordset all;
    all.open(connection, QStringLiteral("SELECT * FROM Items"));
    EXPECT_EQ(all.fieldName(4), QStringLiteral("Coupon"));
}

TEST_P(DatabaseTest, TransactionIsAllOrNothing) {
    try {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("UPDATE Items SET Qty = 0"));
        // This update throws before commit, and the Transaction left uncommitted at the end of its
        // scope must undo the first update, so Milk's Qty stays 2.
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
    // The committed update shows on requery of the same recordset.
    rows.requery();
    EXPECT_EQ(rows.value(0).toText(), QStringLiteral("0"));
}

TEST_P(DatabaseTest, AccessDialectTakesDeleteStar) {
    // The Access dialect takes DELETE *, matches ITEMS regardless of letter case and returns the 3
    // rows removed; the default dialect refuses the same text.
    db::Connection access(db::Connection::Dialect::Access);
    access.open(path);
    EXPECT_EQ(access.execute(QStringLiteral("DELETE * FROM ITEMS")), 3);
    EXPECT_TRUE(names().isEmpty());
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE * FROM Items")), db::DbError);
}

TEST_F(FileDatabaseTest, AReadOnlyFileIsReadButNotWritten) {
    // Closed first so that the new permissions take effect on the next open.
    connection.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    connection.open(path);
    EXPECT_TRUE(connection.isReadOnly());
    EXPECT_EQ(names().size(), 3);
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE FROM Items")), db::DbError);
}

TEST_F(FileDatabaseTest, TwoConnectionsWaitForEachOther) {
    db::Connection second;
    second.open(path);
    second.setBusyTimeout(2000);
    // The uncommitted update holds the file's write lock; second, its wait cut to 50 ms, gives up
    // and throws, and after commit the same update changes one row.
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
TEST_F(FileDatabaseTest, AWriteWaitsForAnotherWritersLockInsteadOfFailing) {
    // Pairs a label for SCOPED_TRACE with a write to run on a second connection.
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
        // Resetting ID 2's Qty to 0 each round means that the final 7 proves this round's write.
        connection.execute(QStringLiteral("UPDATE Items SET Qty = 0 WHERE ID = 2"));
        db::Connection writer;
        writer.open(path);
        // Ten seconds is far longer than the 300 ms the lock is held, so the write waits instead
        // of failing.
        writer.setBusyTimeout(10000);
        db::Transaction hold(connection);
        connection.execute(QStringLiteral("UPDATE Items SET Qty = 5 WHERE ID = 1"));
        std::atomic<bool> done = false;
        QString failure;
        QElapsedTimer waited;
        waited.start();
        // The write runs on its own thread because it blocks until this thread commits; failure is
        // read only after join, and done is atomic because it is polled while the thread runs.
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
        // At least 300 ms elapsed confirms that the write waited for the commit rather than going
        // through early.
        EXPECT_GE(waited.elapsed(), 300);
        db::Recordset qty;
        qty.open(connection, QStringLiteral("SELECT Qty FROM Items WHERE ID = 2"));
        EXPECT_EQ(qty.value(0).toText(), QStringLiteral("7"));
    }
}

namespace {

// The file's own spellings read alike on both: its row key named "_rowid_" beside every column,
// and numbered marks.
TEST_P(DatabaseTest, TheRowKeyBesideEveryColumnAndNumberedMarks) {
    db::Recordset rows;
    // ?2 takes the second value, 1, and ?1 the first, 2, so IDs 1 to 2 are read; _rowid_ is field
    // 0, so ID and Name are at 1 and 2.
    rows.open(connection,
              QStringLiteral("SELECT _rowid_, * FROM Items WHERE ID >= ?2 AND ID <= ?1 "
                             "ORDER BY _rowid_"),
              {2, 1});
    ASSERT_EQ(rows.fieldCount(), 5);
    QStringList read;
    for (; !rows.isEof(); rows.moveNext())
        read.append(rows.value(1).toText() + QLatin1Char(' ') + rows.value(2).toText());
    EXPECT_EQ(read, (QStringList{"1 Milk", "2 Bread"}));
}

// Text compared without regard to letter case where the table says so (the PC's table), and
// LIKE ignoring letter case everywhere, on both engines.
TEST_P(DatabaseTest, NoCaseColumnsAndLikeIgnoreLetterCase) {
    connection.execute(QStringLiteral("CREATE TABLE Stores (Name varchar(30) COLLATE NOCASE, "
                                      "Note text, Open bit)"));
    // Two pairs of names differ only in letter case, plus one other name; Note holds the same text
    // in a plain column.
    for (const char* name : {"kroger", "Aldi", "KROGER", "aldi", "Bio"})
        connection.execute(QStringLiteral("INSERT INTO stores (name, note, open) VALUES (?, ?, ?)"),
                           {QString::fromUtf8(name), QString::fromUtf8(name), 1});
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT count(*) FROM Stores WHERE name = ?"),
              {QStringLiteral("Kroger")});
    // = on the NOCASE column matches both spellings of one pair, and GROUP BY Name makes three
    // groups of the five rows.
    EXPECT_EQ(rows.value(0).toInteger(), 2);
    rows.open(connection, QStringLiteral("SELECT count(*) FROM Stores GROUP BY Name"));
    EXPECT_EQ(rows.recordCount(), 3);
    rows.open(connection, QStringLiteral("SELECT count(*) FROM Stores WHERE Note LIKE ?"),
              {QStringLiteral("KRO%")});
    // LIKE ignores letter case even on the plain column, so "KRO%" matches two rows.
    EXPECT_EQ(rows.value(0).toInteger(), 2);
    // The plain text column compares exactly.
    rows.open(connection, QStringLiteral("SELECT count(*) FROM Stores WHERE Note = ?"),
              {QStringLiteral("Kroger")});
    EXPECT_EQ(rows.value(0).toInteger(), 0);
    rows.open(connection, QStringLiteral("SELECT Name FROM Stores WHERE Name <> 'Bio' ORDER BY "
                                         "Name, Note"));
    QStringList order;
    for (; !rows.isEof(); rows.moveNext())
        order.append(rows.value(0).toText());
    // NOCASE puts the spellings of a pair together, and the exact order of Note then puts the
    // capitalised one first.
    EXPECT_EQ(order, (QStringList{"Aldi", "aldi", "KROGER", "kroger"}));
    // A bit column holds whole numbers.
    rows.open(connection, QStringLiteral("SELECT Open FROM Stores"));
    // The values of a bit column read back as Integer.
    EXPECT_EQ(rows.value(0).type(), db::Value::Type::Integer);
}

// The address form chooses the engine: a server by its libpq URI, anything else a file.
TEST(ConnectionAddressTest, ServerAddressesAreTheLibpqUris) {
    const struct {
        const char* text;
        bool server;
    } cases[] = {
        {"postgresql://kitchen/shopping", true},
        {"postgresql://anna@kitchen:5433/shopping?sslmode=require", true},
        {"POSTGRES://kitchen/shopping", true},
        {"postgresql:///shopping?host=/run/postgresql", true},
        {"/home/anna/slist40.mdb", false},
        {"slist40.mdb", false},
        {"postgresql.mdb", false},
        {"file:postgresql://x", false},
        {"", false},
    };
    // Only a postgresql or postgres scheme at the very start, in any letter case, means a server;
    // a file name containing the word, a file: prefix and empty text are files.
    for (const auto& c : cases)
        EXPECT_EQ(db::Connection::isServerAddress(QString::fromUtf8(c.text)), c.server) << c.text;
}

// Messages name a server by its address, never with its password.
TEST(ConnectionAddressTest, AShownAddressHoldsNoPassword) {
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"postgresql://anna:pa:ss@kitchen:5433/shopping",
         "postgresql://anna@kitchen:5433/shopping"},
        {"postgresql://anna@kitchen/shopping?password=x&sslmode=require",
         "postgresql://anna@kitchen/shopping?sslmode=require"},
        {"postgres://:x@kitchen?password=y", "postgres://@kitchen"},
        {"postgresql://anna@[::1]:5432/shopping", "postgresql://anna@[::1]:5432/shopping"},
        {"postgresql:///shopping?host=/run/postgresql",
         "postgresql:///shopping?host=/run/postgresql"},
        {"/home/anna/my:list@home.mdb", "/home/anna/my:list@home.mdb"},
    };
    // The password is cut from the first colon after the user name, and a password parameter is
    // removed while the others stay; a query left empty is dropped. Bracketed hosts, socket paths
    // and file paths pass unchanged, even when they contain a colon or @.
    for (const auto& c : cases)
        EXPECT_EQ(db::Connection::shownAddress(QString::fromUtf8(c.address)),
                  QString::fromUtf8(c.shown))
            << c.address;
}

// The rewrites of the server's dialect, in one table.
TEST(PgDialectTest, RewritesTheProgramsSqlForTheServer) {
    // Names found here are quoted in their mapped case; outside CREATE and ALTER TABLE, names
    // missing here, such as qty and t, stay as written.
    const QHash<QString, QString> names{
        {QStringLiteral("shoppinglists"), QStringLiteral("ShoppingLists")},
        {QStringLiteral("itemname"), QStringLiteral("ItemName")},
        {QStringLiteral("id"), QStringLiteral("ID")}};
    // Marks become $1, $2 in order and LIKE becomes ILIKE. Sort keys get NULLS FIRST, or NULLS
    // LAST after desc; GROUP BY without an order gets one on its terms; a subquery in FROM gains a
    // generated alias. NOCASE text becomes citext, bit becomes smallint, and a table without its
    // own rowid gains an identity rowid key. A bare ? after ?2 takes $3.
    const struct {
        const char* sql;
        const char* server;
    } cases[] = {
        {"select id, itemname from shoppinglists where id = ? and qty > ?",
         R"(select "ID", "ItemName" from "ShoppingLists" where "ID" = $1 and qty > $2)"},
        // Literals and comments stay as they are; a quoted name of any case is found too.
        {"SELECT 'itemname ?', \"ITEMNAME\" FROM ShoppingLists -- id ?\n WHERE ID = ?",
         "SELECT 'itemname ?', \"ItemName\" FROM \"ShoppingLists\" -- id ?\n WHERE \"ID\" = $1"},
        {"select rowid from shoppinglists where itemname like ? escape '\\'",
         R"(select rowid from "ShoppingLists" where "ItemName" ILIKE $1 escape '\')"},
        {"select 'it''s ?' , ?", "select 'it''s ?' , $1"},
        // Orders as the file gives them.
        {"select a from t order by a, b desc, lower(c) limit 3",
         "select a from t order by a NULLS FIRST, b desc NULLS LAST, lower(c) NULLS FIRST limit 3"},
        {"select store, count(*) from t group by store, (x + 1) having count(*) > 1",
         "select store, count(*) from t group by store, (x + 1) having count(*) > 1 ORDER BY "
         "store NULLS FIRST, (x + 1) NULLS FIRST"},
        {"select a from t where b in (select b from u order by b)",
         "select a from t where b in (select b from u order by b)"},
        {"BEGIN IMMEDIATE", "BEGIN "},
        {"CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30) COLLATE NOCASE, "
         "checked bit, Note text COLLATE NOCASE, Price float)",
         R"(CREATE TABLE "ShoppingLists" ("ID" integer, "ItemName" citext, )"
         R"("checked" smallint, "Note" citext, "Price" float, "rowid" bigint GENERATED ALWAYS )"
         R"(AS IDENTITY PRIMARY KEY))"},
        // A table that names its own rowid keeps it; lengths are not enforced, as on the file.
        {"create table t (rowid integer, a varchar(20))",
         R"(create table "t" ("rowid" integer, "a" text))"},
        {"ALTER TABLE ShoppingLists ADD Coupon int",
         R"(ALTER TABLE "ShoppingLists" ADD "Coupon" int)"},
        // Numbered marks, the file's name of the row key, and a subquery in FROM.
        {"select _rowid_, * from t where a >= ?2 and b < ? and c like ?1",
         "select rowid, * from t where a >= $2 and b < $3 and c ILIKE $1"},
        {"select min(k) from (select k from t order by k limit 9) where k > 0",
         "select min(k) from (select k from t order by k limit 9) AS basketeer_subquery_1 "
         "where k > 0"},
        {"select * from (select a from t) s join (select b from u) on 1 = 1",
         "select * from (select a from t) s join (select b from u) AS basketeer_subquery_1 on "
         "1 = 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::PgDialect::translate(QString::fromUtf8(c.sql), names),
                  QString::fromUtf8(c.server))
            << c.sql;
    // inKeyOrder adds ORDER BY 1 before the limit when there is no order, or appends ", 1" to the
    // existing one, so equal rows come out in the order of the first column.
    EXPECT_EQ(db::PgDialect::inKeyOrder(QStringLiteral("select k, a from t where a = ? limit 2")),
              QStringLiteral("select k, a from t where a = ? ORDER BY 1 limit 2"));
    EXPECT_EQ(db::PgDialect::inKeyOrder(QStringLiteral("select k, a from t order by a")),
              QStringLiteral("select k, a from t order by a, 1"));
    // A star counts as a select item alone or after other columns, but not inside count(*) or as a
    // multiplication.
    EXPECT_TRUE(db::PgDialect::selectsEveryColumn(QStringLiteral("select * from t where a = 1")));
    EXPECT_TRUE(db::PgDialect::selectsEveryColumn(QStringLiteral("select id, * from t")));
    EXPECT_FALSE(db::PgDialect::selectsEveryColumn(QStringLiteral("select count(*) from t")));
    EXPECT_FALSE(db::PgDialect::selectsEveryColumn(QStringLiteral("select a * b from t")));
}

class ServerDatabaseTest : public DatabaseFixture {
  protected:
    void SetUp() override { openOn(DbEngine::Server); }
};

// A connection the server ends (restart, network) is made again by the next statement; but
// within a transaction the writes before the loss are gone, so nothing after it is written
// alone until the transaction is ended.
TEST_F(ServerDatabaseTest, ALostConnectionIsMadeAgainButNeverHalfAChange) {
    // Each insert binds its own ID with the name 'New', so names shows exactly which inserts
    // survived.
    const auto insert = [this](int id) {
        connection.execute(QStringLiteral("INSERT INTO Items (ID, Name) VALUES (?, 'New')"), {id});
    };
    {
        db::Transaction transaction(connection);
        insert(10);
        database->server()->setReachable(false);
        database->server()->setReachable(true);
        // The first statement after the loss throws, and later ones throw too with the lost-change
        // message, so 10 is not kept either and commit throws.
        EXPECT_THROW(insert(11), db::DbError);
        try {
            insert(12);
            ADD_FAILURE() << "written after the loss";
        } catch (const db::DbError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("was lost during a change")))
                << error.message().toStdString();
        }
        EXPECT_THROW(transaction.commit(), db::DbError);
    }
    EXPECT_EQ(names(), (QStringList{"Milk", "Bread", "Eggs"}));
    // Outside a transaction the next statement simply reconnects.
    database->server()->setReachable(false);
    database->server()->setReachable(true);
    // Outside a transaction the same loss and return reconnect, and the insert succeeds.
    insert(13);
    EXPECT_EQ(names().size(), 4);
}

// The server's hidden row key finds rows again but is no column of the table for the callers.
TEST_F(ServerDatabaseTest, TheHiddenRowKeyStaysHidden) {
    // columnsOf matches the table name regardless of letter case and leaves the server's rowid
    // out; an unknown table gives an empty list.
    EXPECT_EQ(connection.columnsOf(QStringLiteral("ITEMS")),
              (QStringList{"ID", "Name", "Qty", "Price"}));
    EXPECT_TRUE(connection.columnsOf(QStringLiteral("NoSuchTable")).isEmpty());
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT * FROM Items ORDER BY rowid"), {},
              db::CursorType::Keyset, db::LockType::Optimistic);
    EXPECT_EQ(rows.fieldCount(), 4);
    // Rows written back many times (each update moves the row on the server's disk) are still
    // found by their key.
    for (int round = 0; round < 3; ++round) {
        for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
            // value(0) is ID, so each round sets Qty to round * 10 + ID; the last round leaves 21,
            // 22 and 23.
            rows.setValue(QStringLiteral("Qty"),
                          round * 10 + rows.value(0).toInteger().value_or(0));
            rows.update();
        }
    }
    EXPECT_EQ(database->engine(), DbEngine::Server);
    db::Recordset check;
    check.open(connection, QStringLiteral("SELECT Qty FROM Items ORDER BY ID"));
    QStringList quantities;
    for (; !check.isEof(); check.moveNext())
        quantities.append(check.value(0).toText());
    EXPECT_EQ(quantities, (QStringList{"21", "22", "23"}));
}

TEST_F(ServerDatabaseTest, AServerThatCannotBeReachedIsNamedWithTheReason) {
    db::Connection other;
    // The socket directory does not exist, so the message starts with the quoted address and ends
    // with the system's reason.
    const QString address = QStringLiteral("postgresql://basketeer@/nosuchdatabase?host=") +
                            QDir::tempPath() + QStringLiteral("/no-server-here");
    try {
        other.open(address);
        FAIL() << "opened";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("The database server \"%1\" cannot be reached: ").arg(address)))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("No such file or directory")))
            << error.message().toStdString();
    }
    // A failed open leaves the connection closed.
    EXPECT_FALSE(other.isOpen());
    // A login the server refuses; the password given for it is not shown.
    QString refused = path;
    // The server's own address is given a user it does not know and a password; the message must
    // carry the server's refusal and the address without the password.
    refused.replace(QStringLiteral("//basketeer@"), QStringLiteral("//nobody_known:s3cret@"));
    try {
        other.open(refused);
        FAIL() << "opened";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(
            error.message().contains(QStringLiteral("role \"nobody_known\" does not exist")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(
            QString(refused).replace(QStringLiteral(":s3cret@"), QStringLiteral("@"))))
            << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(QStringLiteral("s3cret")));
    }
}

} // namespace
