// basketeer --new-device-database makes an empty list for a handheld that has none, and never
// touches a list that is there.

#include "handheld/data/ShoppingListTable.h"
#include "tests/support/TempDevice.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// exitCode stays at -1 when runBasketeer gives up on a hung run and returns an empty result.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program, whose path BASKETEER_PROGRAM supplies, against the temporary device's
// root. The offscreen platform lets it start without a display.
ProgramRun runBasketeer(const TempDevice& device, const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BASKETEER_DEVICE_ROOT"), device.device().root());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BASKETEER_PROGRAM), arguments);
    // Waits up to 30 seconds; on a timeout the process is killed and waited for, so it cannot
    // outlive the test.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "basketeer did not end";
        return {};
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Both output streams are read whole once the process has ended and decoded with the local
    // 8-bit encoding.
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

// A SHA-256 of the whole file; comparing hashes before and after shows that not a byte changed. A
// file that fails to open records a failure.
QByteArray hashOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST(NewDeviceDatabase, MakesAnEmptyListWhereThereIsNone) {
    const TempDevice device;
    // device.path maps the handheld path to its place under the temporary root, which is the form
    // the program prints.
    const QString list = device.path(QStringLiteral("\\Windows\\shoplistdata.cdb"));
    ASSERT_FALSE(QFile::exists(list));

    const ProgramRun made = runBasketeer(device, {QStringLiteral("--new-device-database")});
    EXPECT_EQ(made.exitCode, 0) << qPrintable(made.err);
    EXPECT_EQ(made.out, "Created the empty shopping list " + list + "\n");
    ASSERT_TRUE(QFile::exists(list));
    // An empty list with every column the handheld reads.
    EXPECT_EQ(device.query(QStringLiteral("\\Windows\\shoplistdata.cdb"),
                           QStringLiteral("SELECT COUNT(*) FROM ShoppingLists")),
              QList<QStringList>{{"0"}});
    EXPECT_EQ(device.query(QStringLiteral("\\Windows\\shoplistdata.cdb"),
                           QStringLiteral("SELECT ID, ItemName, QtyToBuy, UnitOfPurchase, Dept, "
                                          "Store, Checked, DeptOrder, ItemNameDetail, Price, "
                                          "Coupon FROM ShoppingLists")),
              QList<QStringList>{});
}

TEST(NewDeviceDatabase, RefusesToTouchAListThatIsThere) {
    // Seeds a real list of one Milk row, built with the same statements ShoppingListTable uses for
    // a new database.
    const TempDevice device;
    device.storeRows(ShoppingListTable::kDatabasePath, ShoppingListTable::newDatabaseStatements(),
                     QStringLiteral("ShoppingLists"),
                     {QStringLiteral("ID"), QStringLiteral("ItemName"), QStringLiteral("QtyToBuy")},
                     {{1, QStringLiteral("Milk"), 2}});
    const QString list = device.path(ShoppingListTable::kDatabasePath);
    const QByteArray before = hashOf(list);

    const ProgramRun refused = runBasketeer(device, {QStringLiteral("--new-device-database")});
    EXPECT_EQ(refused.exitCode, 1);
    // The refusal is the last line on standard error (Qt may warn before it).
    EXPECT_TRUE(
        refused.err.endsWith("basketeer: " + list + " already exists; it was left as it is.\n"))
        << qPrintable(refused.err);
    // A refusal writes nothing to standard output.
    EXPECT_EQ(refused.out, QString());
    EXPECT_EQ(hashOf(list), before);
    EXPECT_EQ(device.query(ShoppingListTable::kDatabasePath,
                           QStringLiteral("SELECT ItemName, QtyToBuy FROM ShoppingLists")),
              (QList<QStringList>{{"Milk", "2"}}));

    // A file that is no list at all is left as it is too.
    device.writeFile(QStringLiteral("\\Windows\\shoplistdata.cdb"), "not a database");
    const ProgramRun damaged = runBasketeer(device, {QStringLiteral("--new-device-database")});
    EXPECT_EQ(damaged.exitCode, 1);
    // The bytes are read raw, because a query cannot read a file that is not a database.
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));
}

} // namespace
