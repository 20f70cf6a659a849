/*
 * Checks applyDatabaseSettings, which takes a chosen database path and role and either refuses it
 * with a message, reopens the current file after storing the role, or stores a new path and asks
 * for a restart. Each test starts from the fixture's sample file already stored as FilePath. It
 * also starts with rsAllFields open, so the startup settings, the current path and the open state
 * of the connection and result set show what changed. Messages go to the fake's message box, which
 * the tests read back in order.
 */
#include "desktop/data/ApplyDatabaseSettings.h"
#include "platform/db/Connection.h"
#include "tests/desktop/data/DesktopDataFixture.h"
#include "tests/support/FakeServices.h"

#include <QDir>

namespace {

class ApplyDatabaseSettingsTest : public DesktopDataFixture {
  protected:
    // Opening a result set makes the connection live before each test, so a refusal can be shown
    // to leave it open and the other outcomes to close it.
    ApplyDatabaseSettingsTest() { data.rsAllFields().open(); }

    // The fake's message box is passed in, so every message the call shows lands in
    // fake.messages().
    ApplyOutcome apply(const QString& path, DatabaseRole role) {
        return applyDatabaseSettings(data, fake.services().messageBox, path, role);
    }

    FakeServices fake;
};

TEST_F(ApplyDatabaseSettingsTest, AMissingFileIsRefusedAndNothingChanges) {
    EXPECT_EQ(apply(folder.path(QStringLiteral("gone.mdb")), DatabaseRole::Remote),
              ApplyOutcome::Refused);
    ASSERT_EQ(fake.messages().size(), 1);
    const FakeServices::Message& message = fake.messages().front();
    EXPECT_EQ(message.text,
              QStringLiteral("Error:  Database file specified above does not exist.  Please locate "
                             "database file.  By default, it is installed in ") +
                  folder.applicationFolder() + QStringLiteral("."));
    EXPECT_EQ(message.caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(message.icon, platform::MessageIcon::Information);
    // A refusal leaves FilePath as the fixture stored it and adds no MainOrRemote key.
    EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + database});
    EXPECT_EQ(data.currentDatabasePath(), database);
    EXPECT_TRUE(data.Connection1().isOpen());
    EXPECT_TRUE(data.rsAllFields().isOpen());
}

TEST_F(ApplyDatabaseSettingsTest, AFileThatHoldsNoShoppingListIsRefusedAndNothingChanges) {
    const QString notes = folder.path(QStringLiteral("notes.mdb"));
    folder.writeFile(notes, "shopping ideas\n");
    const QString recipes = folder.path(QStringLiteral("recipes.mdb"));
    db::Connection::createDatabase(recipes, {QStringLiteral("CREATE TABLE Recipes (ID integer)")});
    const QString aFolder = folder.path(QStringLiteral("lists"));
    QDir().mkpath(aFolder);

    // An empty path, a folder, a text file and a database without a ShoppingLists table are each
    // refused. Clearing the fake first keeps exactly one message per path.
    for (const QString& path : {QString(), aFolder, notes, recipes}) {
        fake.clear();
        EXPECT_EQ(apply(path, DatabaseRole::Remote), ApplyOutcome::Refused) << path.toStdString();
        ASSERT_EQ(fake.messages().size(), 1);
        EXPECT_TRUE(fake.messages().front().text.startsWith(QStringLiteral("Error:  Database file "
                                                                           "specified above")))
            << fake.messages().front().text.toStdString();
        EXPECT_EQ(fake.messages().front().icon, platform::MessageIcon::Information);
    }
    // After the loop the front message is the one for recipes, the last path, and its text names
    // the missing table.
    EXPECT_TRUE(fake.messages().front().text.contains(QStringLiteral("no table ShoppingLists")));
    EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + database});
    EXPECT_TRUE(data.Connection1().isOpen());
    // The refused text file is left byte for byte as written.
    EXPECT_EQ(folder.readFile(notes), QByteArray("shopping ideas\n"));
}

TEST_F(ApplyDatabaseSettingsTest, TheSamePathStoresTheRoleAndReopens) {
    // Applying the path already in use stores only the role and shows no message.
    EXPECT_EQ(apply(database, DatabaseRole::Remote), ApplyOutcome::Reopened);
    EXPECT_TRUE(fake.messages().isEmpty());
    EXPECT_EQ(folder.startupSettings(), (QStringList{QStringLiteral("FilePath=") + database,
                                                     QStringLiteral("MainOrRemote=Remote")}));
    EXPECT_TRUE(data.Connection1().isOpen());
    // Result sets went with the old connection; opening one again works on the new one.
    EXPECT_FALSE(data.rsAllFields().isOpen());
    data.rsAllFields().open();
    // Seven rows, the sample catalog, read over the new connection.
    EXPECT_EQ(data.rsAllFields().recordCount(), 7);

    // A second apply overwrites the stored role rather than adding a second key.
    EXPECT_EQ(apply(database, DatabaseRole::Main), ApplyOutcome::Reopened);
    EXPECT_EQ(settings.mainOrRemote(), QStringLiteral("Main"));
}

TEST_F(ApplyDatabaseSettingsTest, AnotherPathIsStoredAndAsksForARestart) {
    const QString other = folder.path(QStringLiteral("share/slist40.mdb"));
    folder.createDatabase(other, {PcItem::named(1, QStringLiteral("Rice"), 1)});
    EXPECT_EQ(apply(other, DatabaseRole::Main), ApplyOutcome::RestartRequired);
    ASSERT_EQ(fake.messageTexts(),
              QStringList{QStringLiteral("Data source changed; this application needs to close.  "
                                         "Please restart application.")});
    EXPECT_EQ(fake.messages().front().caption, QStringLiteral("Basketeer"));
    EXPECT_EQ(fake.messages().front().icon, platform::MessageIcon::Information);
    EXPECT_EQ(folder.startupSettings(), (QStringList{QStringLiteral("FilePath=") + other,
                                                     QStringLiteral("MainOrRemote=Main")}));
    // The new path becomes current at once, though the connection stays closed until a restart.
    EXPECT_EQ(data.currentDatabasePath(), other);
    // The running program never switches files: nothing is reopened.
    EXPECT_FALSE(data.Connection1().isOpen());
    EXPECT_FALSE(data.rsAllFields().isOpen());
}

} // namespace
