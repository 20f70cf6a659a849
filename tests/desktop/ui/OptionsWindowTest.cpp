/*
 * Exercises the Options window, which picks the shopping-list source, either a database file path
 * or a PostgreSQL address, and whether this computer is the main or a remote one. Tests open it
 * through the main window's Options action, type into txtFilePath key by key, pick optMain or
 * optRemote and press btnOK, Command1 or Command2. They then check the messages and file dialogs
 * recorded through fake, the startup settings lines, the ended counter and the data connection. A
 * missing or unusable source gives one message and keeps the window open. The same file stores
 * only the role and hides it; another source is stored and the program ends.
 */
#include "desktop/ui/frmOptions.h"
#include "tests/desktop/ui/CompanionFixture.h"
#include "tests/support/PgTestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class OptionsWindowTest : public CompanionFixture {
  protected:
    // Waits until the window is exposed so later clicks and keys reach a shown widget; windows
    // returns the same frmOptions object on each call.
    frmOptions& openOptions() {
        UploadDownloadDialog& main = shownMainWindow();
        action(main, "Options")->trigger();
        frmOptions& options = windows.options();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&options));
        return options;
    }
    void typePath(frmOptions& options, const QString& path) {
        auto* box = child<QLineEdit>(options, "txtFilePath");
        // Selecting everything first makes the first typed character replace the whole previous
        // path.
        box->selectAll();
        // Key by key, also the letters that have no key of their own on the test's keyboard.
        for (const QChar letter : path) {
            // A key code of 0 with only the event text set is enough for QLineEdit to insert the
            // character.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(box, &press);
        }
        ASSERT_EQ(box->text(), path);
    }
    static QString pathBox(frmOptions& options) {
        return child<QLineEdit>(options, "txtFilePath")->text();
    }
};

TEST_F(OptionsWindowTest, ShowsTheStoredPathAndRole) {
    // The role is stored before the window opens, so the checked radio button must come from the
    // settings.
    settings.setRole(DatabaseRole::Remote);
    frmOptions& options = openOptions();
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Basketeer Options"));
    EXPECT_EQ(child<QWidget>(options, "intConfig")->property("title").toString(),
              QStringLiteral("This machine..."));
    EXPECT_EQ(child<QRadioButton>(options, "optMain")->text(),
              QStringLiteral("This is the primary Basketeer PC.  The cradle is connected to "
                             "this computer."));
    EXPECT_EQ(child<QRadioButton>(options, "optRemote")->text(),
              QStringLiteral("This is a remote PC. It accesses the Basketeer shopping list over "
                             "a LAN."));
    EXPECT_EQ(pathBox(options), database);
    EXPECT_TRUE(child<QRadioButton>(options, "optRemote")->isChecked());
    // btnOK being the default button is what lets Return in the path box confirm, as a later test
    // relies on.
    EXPECT_TRUE(child<QPushButton>(options, "btnOK")->isDefault());
}

TEST_F(OptionsWindowTest, AFirstStartShowsTheMainChoice) {
    frmOptions& options = openOptions();
    // With no role stored, the main choice is the one checked.
    EXPECT_TRUE(child<QRadioButton>(options, "optMain")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(options, "optRemote")->isChecked());
}

TEST_F(OptionsWindowTest, TheFileDialogOffersTheDefaultNameAndCancelLeavesTheBoxAsItWas) {
    frmOptions& options = openOptions();
    const QString chosen = folder.path(QStringLiteral("share/lists.mdb"));
    // chooseFile sets the answer of the next file dialog; Command2 opens the dialog and writes the
    // chosen path into the box.
    fake.chooseFile(chosen);
    click(options, "Command2");
    EXPECT_EQ(pathBox(options), chosen);
    // cancelFileDialog makes the next dialog return nothing, which must leave the box as it was.
    fake.cancelFileDialog();
    click(options, "Command2");
    EXPECT_EQ(pathBox(options), chosen);
    // Both dialogs were offered the same default file name, whatever the box held at the time.
    EXPECT_EQ(fake.fileDialogs(), (QStringList{"slist40.mdb", "slist40.mdb"}));
    EXPECT_TRUE(options.isVisible());
    // Picking a file only fills the box; the stored path changes only through OK.
    EXPECT_EQ(settings.filePath(), database);
}

TEST_F(OptionsWindowTest, AMissingFileIsRefusedAndTheWindowStays) {
    frmOptions& options = openOptions();
    typePath(options, folder.path(QStringLiteral("gone.mdb")));
    click(options, "optRemote");
    // The existence check runs on OK before anything is stored, so the Remote choice is lost as
    // well.
    click(options, "btnOK");
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages()[0].text,
              QStringLiteral("Error:  Database file specified above does not exist.  Please "
                             "locate database file.  By default, it is installed in ") +
                  folder.applicationFolder() + QStringLiteral("."));
    EXPECT_EQ(fake.messages()[0].icon, platform::MessageIcon::Information);
    EXPECT_TRUE(options.isVisible());
    // Only the FilePath line is present: no MainOrRemote line was written.
    EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + database});
    EXPECT_EQ(ended, 0);
}

TEST_F(OptionsWindowTest, TheSamePathWithAnotherRoleReopensAndHides) {
    frmOptions& options = openOptions();
    click(options, "optRemote");
    // Return in the path box triggers the default OK button.
    QTest::keyClick(child<QLineEdit>(options, "txtFilePath"), Qt::Key_Return);
    EXPECT_TRUE(fake.messages().isEmpty());
    EXPECT_FALSE(options.isVisible());
    // The path is unchanged, so only the role is added; the connection stays open and the program
    // keeps running.
    EXPECT_EQ(folder.startupSettings(), (QStringList{QStringLiteral("FilePath=") + database,
                                                     QStringLiteral("MainOrRemote=Remote")}));
    EXPECT_TRUE(data.Connection1().isOpen());
    EXPECT_EQ(ended, 0);

    // Opened again, it shows what it held when it was hidden.
    action(windows.mainWindow(), "Options")->trigger();
    EXPECT_TRUE(child<QRadioButton>(options, "optRemote")->isChecked());
    EXPECT_EQ(pathBox(options), database);
}

TEST_F(OptionsWindowTest, AnotherDatabaseIsStoredExactlyAndEndsTheProgram) {
    // Blanks, quotes, a semicolon and letters beyond ASCII survive the settings file and the
    // connection string.
    const QString other = folder.path(QStringLiteral("Zoë's \"lists\"; shared/Größe list.mdb"));
    // The new file must exist and hold one item, which the restarted environment counts below.
    folder.createDatabase(other, {PcItem::named(1, QStringLiteral("Rice"), 1)});
    frmOptions& options = openOptions();
    typePath(options, other);
    click(options, "btnOK");

    ASSERT_EQ(fake.messageTexts(),
              QStringList{"Data source changed; this application needs to close.  Please "
                          "restart application."});
    EXPECT_EQ(fake.messages()[0].caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(ended, 1);
    // The connection is closed before the program ends.
    EXPECT_FALSE(data.Connection1().isOpen());
    EXPECT_EQ(folder.startupSettings(), (QStringList{QStringLiteral("FilePath=") + other,
                                                     QStringLiteral("MainOrRemote=Main")}));

    // The next start opens the new file.
    DesktopSettings next(folder.settingsFile());
    DataEnvironment1 restarted(next, folder.applicationFolder());
    restarted.resolveDatabasePath();
    EXPECT_EQ(restarted.currentDatabasePath(), other);
    restarted.rsAllFields().open();
    EXPECT_EQ(restarted.rsAllFields().recordCount(), 1);
}

// The current file written another way is no change; another file typed relative to the
// working folder (the application folder) is stored with its whole path.
TEST_F(OptionsWindowTest, PathsAreComparedAsFilesAndStoredWhole) {
    frmOptions& options = openOptions();
    // The /./ form names the same file, so OK stores only the role, shows no message and hides the
    // window.
    typePath(options, QFileInfo(database).absolutePath() + QStringLiteral("/./slist40.mdb"));
    click(options, "btnOK");
    EXPECT_TRUE(fake.messages().isEmpty());
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(folder.startupSettings(), (QStringList{QStringLiteral("FilePath=") + database,
                                                     QStringLiteral("MainOrRemote=Main")}));

    const QString other = QDir(folder.applicationFolder()).filePath(QStringLiteral("other.mdb"));
    folder.createDatabase(other, {PcItem::named(1, QStringLiteral("Rice"), 1)});
    action(windows.mainWindow(), "Options")->trigger();
    // Typed as a bare name, it is resolved against the application folder and stored as the
    // absolute path held in other.
    typePath(options, QStringLiteral("other.mdb"));
    click(options, "btnOK");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(folder.startupSettings(), (QStringList{QStringLiteral("FilePath=") + other,
                                                     QStringLiteral("MainOrRemote=Main")}));
}

TEST_F(OptionsWindowTest, CancelHidesAndStoresNothing) {
    frmOptions& options = openOptions();
    typePath(options, folder.path(QStringLiteral("elsewhere.mdb")));
    click(options, "optRemote");
    // Command1 cancels: the typed path and the Remote choice are both dropped.
    click(options, "Command1");
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + database});
    EXPECT_TRUE(fake.messages().isEmpty());
    EXPECT_EQ(ended, 0);
}

// A server address in the box: OK connects, makes the PC table in the empty database, stores
// the address and asks for the restart; the next start works on the server.
TEST_F(OptionsWindowTest, AServerAddressMakesTheTableOnAnEmptyDatabaseAndIsStored) {
    // Each PgTestDatabase gives a separate empty database with its own address.
    PgTestDatabase server;
    frmOptions& options = openOptions();
    typePath(options, server.address());
    click(options, "optRemote");
    click(options, "btnOK");
    ASSERT_EQ(fake.messageTexts(),
              QStringList{"Data source changed; this application needs to close.  Please "
                          "restart application."});
    EXPECT_EQ(ended, 1);
    // The server address is stored unchanged as the FilePath line.
    EXPECT_EQ(folder.startupSettings(), (QStringList{QStringLiteral("FilePath=") + server.address(),
                                                     QStringLiteral("MainOrRemote=Remote")}));
    // Lists the created table's columns in column order; the regclass name is quoted because it
    // has capitals.
    EXPECT_EQ(server.query(QStringLiteral("SELECT string_agg(attname, ',' ORDER BY attnum) FROM "
                                          "pg_attribute WHERE attrelid = '\"ShoppingLists\"'::"
                                          "regclass AND attnum > 0")),
              QList<QStringList>{{"ID,ItemName,QtyToBuy,UnitOfPurchase,ItemNameDetail,Dept,Store,"
                                  "GiftFor,checked,DeptOrder,ID1,ID2,Price,Coupon,rowid"}});

    DesktopSettings next(folder.settingsFile());
    DataEnvironment1 restarted(next, folder.applicationFolder());
    restarted.resolveDatabasePath();
    // The insert uses lower-case unquoted names and still reaches the created table, as the count
    // of 1 below shows.
    restarted.Connection1().ensureOpen();
    restarted.Connection1().execute(
        QStringLiteral("insert into shoppinglists (id, itemname, qtytobuy) values (?, ?, ?)"),
        {1, QStringLiteral("Rice"), 2});
    restarted.rsItemNamesAndIDs().open();
    EXPECT_EQ(restarted.rsItemNamesAndIDs().recordCount(), 1);
    // Text compares without regard to letter case, as in the file.
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM \"ShoppingLists\" WHERE "
                                          "\"ItemName\" = 'RICE'")),
              QList<QStringList>{{"1"}});
}

// Each address that cannot be used is named in one message; nothing is stored or created, and
// the window stays open for another try.
TEST_F(OptionsWindowTest, ServerAddressesThatCannotBeUsedAreRefusedWithTheReason) {
    PgTestDatabase foreign;
    // A lower-case table with other columns; the window must refuse it and leave it untouched.
    foreign.execute(QStringLiteral("CREATE TABLE shoppinglists (id integer, title text)"));
    PgTestDatabase empty;
    QString withPassword = empty.address();
    // The same address with a password added, which must never appear in the message.
    withPassword.replace(QStringLiteral("//basketeer@"), QStringLiteral("//basketeer:secret@"));
    QString unknownUser = empty.address();
    unknownUser.replace(QStringLiteral("//basketeer@"), QStringLiteral("//stranger@"));
    // A socket directory that does not exist, so no server can be reached there.
    const QString down = QStringLiteral("postgresql://basketeer@/shopping?host=") +
                         QDir::tempPath() + QStringLiteral("/no-server-here");
    const struct {
        QString address;
        QStringList expected;
    } cases[] = {
        {foreign.address(),
         {"Error:  The database server specified above cannot be used.  It holds a table "
          "ShoppingLists of another shape",
          "without the columns ItemName, QtyToBuy", "with the columns title",
          "Nothing was changed in it."}},
        {withPassword, {"holds a password", "~/.pgpass", "~/.pg_service.conf"}},
        {unknownUser, {"cannot be used", "role \"stranger\" does not exist"}},
        {down,
         {"cannot be used", "host=" + QDir::tempPath() + "/no-server-here\" cannot be reached",
          "No such file or directory"}},
    };
    frmOptions& options = openOptions();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Recorded messages are cleared so each case is checked for exactly one message of its
        // own.
        fake.clear();
        typePath(options, c.address);
        click(options, "btnOK");
        ASSERT_EQ(fake.messages().size(), 1);
        for (const QString& part : c.expected)
            EXPECT_TRUE(fake.messages()[0].text.contains(part))
                << fake.messages()[0].text.toStdString();
        // Whatever the reason given, the password from withPassword is not echoed.
        EXPECT_FALSE(fake.messages()[0].text.contains(QStringLiteral("secret")));
        EXPECT_TRUE(options.isVisible());
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + database});
    }
    // The foreign table still has exactly its two columns.
    EXPECT_EQ(foreign.query(QStringLiteral("SELECT count(*) FROM pg_attribute WHERE attrelid = "
                                           "'shoppinglists'::regclass AND attnum > 0")),
              QList<QStringList>{{"2"}});
    // ILIKE matches the name in any letter case, so no ShoppingLists table of any spelling was
    // created.
    EXPECT_EQ(empty.query(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname ILIKE "
                                         "'shoppinglists'")),
              QList<QStringList>{{"0"}});
    // The window stays usable: the empty database's own address goes through.
    fake.clear();
    // After four refusals the same window accepts a usable address, stores it and ends the
    // program.
    typePath(options, empty.address());
    click(options, "btnOK");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(folder.startupSettings().first(), QStringLiteral("FilePath=") + empty.address());
}

} // namespace
