/*
 * Tests how the desktop program finds its files: the per-user settings file, the application
 * folder, and the database path that resolveDatabasePath reads from the Startup section or fills
 * with a default. ScopedEnvironment points the configuration, data and application-folder
 * variables into a temporary PcFolder for one test. DatabasePathTest::start mimics a program start
 * by rebuilding DesktopSettings and DataEnvironment1 over the same files, so what one start writes
 * the next one reads. The tests check that a start opens no connection; a bad file is only
 * reported when a first command opens rsAllFields.
 */
#include "desktop/data/ApplicationFolder.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/desktop/data/PcFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment {
  public:
    // The old value is kept only if the variable was set, so the destructor can tell unset from
    // set to empty.
    ScopedEnvironment(const char* name, const QString& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    // Empty means the variable was unset before the test and is unset again afterwards.
    std::optional<QByteArray> old_;
};

TEST(DesktopSettingsTest, UserFileIsBasketeerIniInTheConfigurationFolder) {
    PcFolder folder;
    const ScopedEnvironment config("XDG_CONFIG_HOME", folder.path(QStringLiteral("cfg")));
    EXPECT_EQ(DesktopSettings::userFile(),
              folder.path(QStringLiteral("cfg/Basketeer/Basketeer.ini")));
}

TEST(DesktopSettingsTest, KeysLiveInTheStartupSectionAndSurviveARestart) {
    PcFolder folder;
    {
        // Scoped so that these settings are gone before the file is read back, as at a restart.
        DesktopSettings settings(folder.settingsFile());
        // A settings file with no keys reads as an empty path and sync and the Main role.
        EXPECT_EQ(settings.filePath(), QString());
        EXPECT_EQ(settings.role(), DatabaseRole::Main);
        EXPECT_EQ(settings.sync(), QString());
        settings.setFilePath(QStringLiteral("/srv/lists/slist40.mdb"));
        settings.setRole(DatabaseRole::Remote);
        settings.setSync(QStringLiteral("Cancelled"));
    }
    EXPECT_EQ(
        folder.startupSettings(),
        (QStringList{QStringLiteral("FilePath=/srv/lists/slist40.mdb"),
                     QStringLiteral("MainOrRemote=Remote"), QStringLiteral("Sync=Cancelled")}));
    DesktopSettings again(folder.settingsFile());
    EXPECT_EQ(again.role(), DatabaseRole::Remote);
    again.setRole(DatabaseRole::Main);
    EXPECT_EQ(again.mainOrRemote(), QStringLiteral("Main"));
}

TEST(DesktopSettingsTest, AHandEditedPathWithACommaReadsBackWhole) {
    PcFolder folder;
    // The comma is unquoted, as a person would type it; the path must come back as one string, not
    // split into a list.
    folder.writeFile(folder.settingsFile(), "[Startup]\nFilePath=/home/Smith, Ann/slist40.mdb\n");
    EXPECT_EQ(DesktopSettings(folder.settingsFile()).filePath(),
              QStringLiteral("/home/Smith, Ann/slist40.mdb"));
}

TEST(ApplicationFolderTest, ComesFromTheEnvironmentOrTheUsersDataFolder) {
    PcFolder folder;
    {
        const ScopedEnvironment app("BASKETEER_APP_DIR", folder.path(QStringLiteral("mine")));
        EXPECT_EQ(ApplicationFolder::fromEnvironment().path(), folder.path(QStringLiteral("mine")));
    }
    const ScopedEnvironment data("XDG_DATA_HOME", folder.path(QStringLiteral("share")));
    // An empty BASKETEER_APP_DIR counts as unset, so the folder comes from XDG_DATA_HOME, under
    // basketeer/desktop.
    const ScopedEnvironment app("BASKETEER_APP_DIR", QString());
    EXPECT_EQ(ApplicationFolder::fromEnvironment().path(),
              folder.path(QStringLiteral("share/basketeer/desktop")));
}

TEST(ApplicationFolderTest, BecomesTheWorkingFolder) {
    PcFolder folder;
    const QString before = QDir::currentPath();
    const ApplicationFolder app(folder.path(QStringLiteral("new/app")));
    // Once it is the working folder, a relative file name resolves inside it.
    EXPECT_TRUE(app.makeWorkingFolder());
    EXPECT_EQ(QFileInfo(QStringLiteral("slist_pda.mdb")).absoluteFilePath(),
              app.filePath(QStringLiteral("slist_pda.mdb")));
    // Puts the process's working folder back so later tests are not affected.
    QDir::setCurrent(before);
}

class DatabasePathTest : public ::testing::Test {
  protected:
    QString defaultPath() const {
        return folder.applicationFolder() + QStringLiteral("/slist40.mdb");
    }
    // A fresh program start: new settings and data environment over the same files.
    DataEnvironment1& start() {
        // The old environment was built over *settings, so it is destroyed before the settings are
        // replaced.
        data.reset();
        settings = std::make_unique<DesktopSettings>(folder.settingsFile());
        data = std::make_unique<DataEnvironment1>(*settings, folder.applicationFolder());
        data->resolveDatabasePath();
        return *data;
    }
    // Opens rsAllFields, the way the first command of a window meets a bad file; returns the
    // error message.
    QString firstCommandError() {
        try {
            data->rsAllFields().open();
        } catch (const db::DbError& error) {
            return error.message();
        }
        // A fixed text that no expected message equals, so a command that does not fail shows up
        // as a mismatch.
        return QStringLiteral("(no error)");
    }

    PcFolder folder;
    std::unique_ptr<DesktopSettings> settings;
    std::unique_ptr<DataEnvironment1> data;
};

TEST_F(DatabasePathTest, FirstStartStoresTheDefaultPathAndMakesAnEmptyList) {
    DataEnvironment1& env = start();
    EXPECT_EQ(env.currentDatabasePath(), defaultPath());
    EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + defaultPath()});
    EXPECT_EQ(settings->role(), DatabaseRole::Main);
    // The connection string carries the default path as its Data Source.
    EXPECT_EQ(env.Connection1().connectionString(),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + defaultPath() +
                  QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False"));
    // Opened by the first user, not at start-up.
    EXPECT_FALSE(env.Connection1().isOpen());
    env.rsAllFields().open();
    EXPECT_TRUE(env.Connection1().isOpen());
    EXPECT_EQ(env.rsAllFields().recordCount(), 0);
    // The file made at first start holds an empty list with 14 columns.
    EXPECT_EQ(env.rsAllFields().fieldCount(), 14);

    // The next start finds the stored path and the file it made.
    EXPECT_EQ(start().currentDatabasePath(), defaultPath());
}

TEST_F(DatabasePathTest, AnEmptyStoredPathCountsAsMissing) {
    // A FilePath key that is present but empty is treated like no key: the default is used and
    // written back.
    DesktopSettings(folder.settingsFile()).setFilePath(QString());
    // An item at ID 9 proves that the existing default file is opened, not replaced by a new empty
    // one.
    folder.createDatabase(defaultPath(), {PcItem::named(9, QStringLiteral("Salt"), 1)});
    EXPECT_EQ(start().currentDatabasePath(), defaultPath());
    EXPECT_EQ(settings->filePath(), defaultPath());
    data->rsAllFields().open();
    EXPECT_EQ(data->rsAllFields().value(QStringLiteral("itemname")).toText(),
              QStringLiteral("Salt"));
}

TEST_F(DatabasePathTest, AStoredPathIsUsedAsItIsAndNothingIsMadeThere) {
    const QString chosen = folder.path(QStringLiteral("share/slist40.mdb"));
    DesktopSettings(folder.settingsFile()).setFilePath(chosen);
    EXPECT_EQ(start().currentDatabasePath(), chosen);
    // A stored path that does not exist is kept; no file is made there and no default is made in
    // its place.
    EXPECT_FALSE(QFileInfo::exists(chosen));
    EXPECT_FALSE(QFileInfo::exists(defaultPath()));
    EXPECT_FALSE(data->Connection1().isOpen());
    EXPECT_EQ(firstCommandError(),
              QStringLiteral("The shopping list database \"%1\" does not exist.").arg(chosen));
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // Other commands fail too rather than creating the file.
    EXPECT_THROW(data->ClearList(), db::DbError);
}

TEST_F(DatabasePathTest, BadFilesAreReportedByTheFirstCommandAndLeftAlone) {
    const QString folderPath = folder.path(QStringLiteral("a folder.mdb"));
    QDir().mkpath(folderPath);
    const QString text = folder.path(QStringLiteral("notes.mdb"));
    folder.writeFile(text, "This is not a database, just some notes.\n");
    const QString withoutTable = folder.path(QStringLiteral("other.mdb"));
    db::Connection::createDatabase(withoutTable,
                                   {QStringLiteral("CREATE TABLE Recipes (ID integer)")});
    const QByteArray withoutTableBytes = folder.readFile(withoutTable);

    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {folderPath, QStringLiteral("The shopping list database \"%1\" is a folder, not a file.")
                         .arg(folderPath)},
        {text, QStringLiteral("The shopping list database \"%1\" cannot be opened: file is not a "
                              "database")
                   .arg(text)},
        {withoutTable,
         QStringLiteral("\"%1\" is not a shopping list database: it has no table ShoppingLists.")
             .arg(withoutTable)},
    };
    // Each case is a fresh start over the stored bad path. The first command reports it, the
    // connection stays closed, and no default file is made as a fallback.
    for (const Case& c : cases) {
        DesktopSettings(folder.settingsFile()).setFilePath(c.path);
        start();
        EXPECT_EQ(firstCommandError(), c.message);
        EXPECT_FALSE(data->Connection1().isOpen());
        EXPECT_FALSE(QFileInfo::exists(defaultPath()));
    }
    // Neither the text file nor the database without the table is written to, and nothing is put
    // in the folder.
    EXPECT_EQ(folder.readFile(text), QByteArray("This is not a database, just some notes.\n"));
    EXPECT_EQ(folder.readFile(withoutTable), withoutTableBytes);
    EXPECT_TRUE(QDir(folderPath).isEmpty());
}

} // namespace
