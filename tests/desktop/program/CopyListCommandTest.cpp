/*
 * Runs the built deskbridge program as a separate process to check its --copy-list command, which
 * copies a shopping list from a list file to a server database and back again. The fixture's run()
 * starts the program with the display variables removed and its settings and application folder
 * pointed into a temporary PcFolder. It keeps the program's standard output and error for the
 * checks. PgTestDatabase provides the server side, read back with query and changed with execute.
 */
#include "tests/desktop/data/PcFolder.h"
#include "tests/support/PgTestDatabase.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// deskbridge --copy-list run as a user runs it from a terminal, without any display.
class CopyListCommandTest : public ::testing::Test {
  protected:
    // Waits up to two minutes; a program that crashed or was killed returns -1, so it cannot pass
    // for any real exit code.
    int run(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", folder.path("config"));
        environment.insert("BASKETEER_APP_DIR", folder.applicationFolder());
        QProcess deskbridge;
        deskbridge.setProcessEnvironment(environment);
        deskbridge.start(DESKBRIDGE_PROGRAM, arguments);
        EXPECT_TRUE(deskbridge.waitForFinished(120000));
        output = QString::fromUtf8(deskbridge.readAllStandardOutput());
        errors = QString::fromUtf8(deskbridge.readAllStandardError());
        return deskbridge.exitStatus() == QProcess::NormalExit ? deskbridge.exitCode() : -1;
    }

    PcFolder folder;
    PgTestDatabase server;
    QString output;
    QString errors;
};

TEST_F(CopyListCommandTest, MovesTheListToTheServerAndTakesACopyHome) {
    const QString file = folder.path(QStringLiteral("slist40.mdb"));
    QList<PcItem> items = PcFolder::sampleCatalog();
    // A second item with ID 2 makes the copy renumber it past the highest ID, to 8, while the
    // first item keeps 2.
    items.append(PcItem::named(2, QStringLiteral("Pears"), 3));
    folder.createDatabase(file, items);

    ASSERT_EQ(run({QStringLiteral("--copy-list"), file, server.address()}), 0)
        << errors.toStdString();
    EXPECT_EQ(output, QStringLiteral("\"Pears\" (ID 2) shares its ID with an earlier item; it was "
                                     "given ID 8.\nCopied 8 items from %1 to %2.\n")
                          .arg(file, server.address()));
    EXPECT_EQ(server.query(QStringLiteral("SELECT \"ID\", \"ItemName\" FROM \"ShoppingLists\" "
                                          "WHERE \"ID\" IN (2, 8) ORDER BY \"ID\"")),
              (QList<QStringList>{{"2", "apples"}, {"8", "Pears"}}));

    // A second copy would lose the server's items: refused, unless they are to be replaced.
    server.execute(
        QStringLiteral("UPDATE \"ShoppingLists\" SET \"QtyToBuy\" = 9 WHERE \"ID\" = 1"));
    // Exit code 1 means the copy was refused; the server row set to 9 above must still read 9.
    EXPECT_EQ(run({QStringLiteral("--copy-list"), file, server.address()}), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("deskbridge: the list was not copied: ")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("already holds 8 items"))) << errors.toStdString();
    EXPECT_EQ(
        server.query(QStringLiteral("SELECT \"QtyToBuy\" FROM \"ShoppingLists\" WHERE \"ID\" = 1")),
        QList<QStringList>{{"9"}});
    // With --replace the server's items give way to the file's, so the row's quantity is back to
    // the file's 2.
    ASSERT_EQ(
        run({QStringLiteral("--copy-list"), file, server.address(), QStringLiteral("--replace")}),
        0)
        << errors.toStdString();
    EXPECT_EQ(
        server.query(QStringLiteral("SELECT \"QtyToBuy\" FROM \"ShoppingLists\" WHERE \"ID\" = 1")),
        QList<QStringList>{{"2"}});

    // And back into a new file.
    const QString home = folder.path(QStringLiteral("home/copy.mdb"));
    // Copying from the server to a file path fills a new file; the count and the quantity sum show
    // all eight items arrived.
    ASSERT_EQ(run({QStringLiteral("--copy-list"), server.address(), home}), 0)
        << errors.toStdString();
    EXPECT_EQ(output,
              QStringLiteral("Copied 8 items from %1 to %2.\n").arg(server.address(), home));
    EXPECT_EQ(
        folder.query(home, QStringLiteral("select count(*), sum(qtytobuy) from shoppinglists")),
        (QList<QStringList>{{"8", "12"}}));

    // Without a TO argument the command exits with 2 and prints its usage.
    EXPECT_EQ(run({QStringLiteral("--copy-list"), file}), 2);
    EXPECT_TRUE(errors.contains(QStringLiteral("deskbridge --copy-list FROM TO [--replace]")));
}

} // namespace
