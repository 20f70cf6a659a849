/*
 * Drives DeskbridgeProgram inside the test process, with FakeServices recording the messages shown
 * and the sounds played so they can be read back. Each test calls prepare() first, which sets up
 * the application folder, the list file, the sound files and the stored path. Only then does it
 * call showWindows(ms), which brings up the splash and afterwards the main window through the
 * program's CompanionWindows. The end callback handed to the program counts in ended how often the
 * program finished. PcFolder supplies the temporary application folder and settings file.
 */
#include "desktop/program/DeskbridgeProgram.h"
#include "desktop/ui/CompanionWindows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/desktop/data/PcFolder.h"
#include "tests/support/FakeServices.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DeskbridgeProgramTest : public ::testing::Test {
  protected:
    // prepare() changes the process's working folder to the application folder, so it is restored
    // here for the tests that follow.
    ~DeskbridgeProgramTest() override { QDir::setCurrent(workingFolder); }

    std::unique_ptr<DeskbridgeProgram> makeProgram() {
        return std::make_unique<DeskbridgeProgram>(fake.services(),
                                                   ApplicationFolder(folder.applicationFolder()),
                                                   folder.settingsFile(), [this] { ++ended; });
    }
    QString appFile(const QString& name) const {
        return folder.applicationFolder() + QLatin1Char('/') + name;
    }
    // The main window once the splash has given way to it.
    static UploadDownloadDialog* mainWindowShown(DeskbridgeProgram& program) {
        const auto shown = [&program] {
            // mainWindowIfMade returns null until the main window exists, so this waits both for
            // it to be made and for it to become visible.
            UploadDownloadDialog* main = program.windows()->mainWindowIfMade();
            return main && main->isVisible();
        };
        // Gives up after five seconds; the caller then gets null or a hidden window, and its own
        // checks fail.
        EXPECT_TRUE(QTest::qWaitFor(shown, 5000));
        return program.windows()->mainWindowIfMade();
    }

    const QString workingFolder = QDir::currentPath();
    PcFolder folder;
    FakeServices fake;
    int ended = 0;
};

TEST_F(DeskbridgeProgramTest,
       AFirstStartStoresThePathShowsTheSplashThenTheMainWindowAndOffersSetUp) {
    auto program = makeProgram();
    ASSERT_TRUE(program->prepare());
    const QString list = appFile(QStringLiteral("slist40.mdb"));
    EXPECT_EQ(QDir::currentPath(), folder.applicationFolder());
    // On a first start the settings hold only the path of the new list, whose shoppinglists table
    // is empty.
    EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + list});
    EXPECT_EQ(folder.query(list, QStringLiteral("select count(*) from shoppinglists")),
              QList<QStringList>{{"0"}});
    // Every sound file the program plays is put into the application folder.
    for (const char* sound : {"shoplaunch1.wav", "syncconfirm.wav", "buttonding.wav"})
        EXPECT_TRUE(QFileInfo(appFile(QString::fromLatin1(sound))).isFile()) << sound;

    // With a splash time of 0 the main window follows without waiting; the key test uses 60000 to
    // keep the splash up.
    program->showWindows(0);
    // The spy is made before events run, so a syncSetupOffered emitted while waiting for the main
    // window is still counted.
    QSignalSpy offers(program->windows(), &CompanionWindows::syncSetupOffered);
    frmSplash* splash = program->windows()->splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Version 4.11.0"));
    // The launch sound follows the first picture on the screen, here the main window's.
    EXPECT_TRUE(fake.sounds().isEmpty());

    UploadDownloadDialog* main = mainWindowShown(*program);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !fake.sounds().isEmpty(); }, 5000));
    EXPECT_EQ(fake.sounds(), QStringList{appFile(QStringLiteral("shoplaunch1.wav"))});
    // The offer may already have come while waiting for the window, so a count above zero is
    // enough without waiting again.
    EXPECT_TRUE(offers.size() > 0 || offers.wait(5000));
    EXPECT_TRUE(fake.messages().isEmpty());
    EXPECT_EQ(ended, 0);
}

TEST_F(DeskbridgeProgramTest, TheSoundsAUserKeptAreNotReplaced) {
    folder.writeFile(appFile(QStringLiteral("shoplaunch1.wav")), "my own tune");
    ASSERT_TRUE(makeProgram()->prepare());
    // A launch sound already there is left as it is, while a missing sound is written fresh; RIFF
    // is how a WAV file opens.
    EXPECT_EQ(folder.readFile(appFile(QStringLiteral("shoplaunch1.wav"))), "my own tune");
    EXPECT_TRUE(folder.readFile(appFile(QStringLiteral("syncconfirm.wav"))).startsWith("RIFF"));
}

// A stored path that names no usable list is not looked at during the start: the main window
// opens, and the window that first needs the data reports it. Nothing is made in its place.
TEST_F(DeskbridgeProgramTest, AnUnusableStoredDatabaseStillOpensTheMainWindow) {
    const QString notes = folder.path(QStringLiteral("notes.mdb"));
    folder.writeFile(notes, "not a list");
    const QString recipes = folder.path(QStringLiteral("recipes.mdb"));
    db::Connection::createDatabase(recipes, {QStringLiteral("CREATE TABLE Recipes (ID integer)")});
    const QString aFolder = folder.path(QStringLiteral("lists"));
    QDir().mkpath(aFolder);
    const QString missing = folder.path(QStringLiteral("gone/slist40.mdb"));

    // Four kinds of stored path: a file that is no database, a database without the list's table,
    // a folder, and a path whose folder is missing.
    for (const QString& stored : {notes, recipes, aFolder, missing}) {
        SCOPED_TRACE(stored.toStdString());
        DesktopSettings(folder.settingsFile()).setFilePath(stored);
        auto program = makeProgram();
        ASSERT_TRUE(program->prepare());
        program->showWindows(0);
        EXPECT_NE(mainWindowShown(*program), nullptr);
        EXPECT_TRUE(fake.messages().isEmpty());
        EXPECT_EQ(program->data().currentDatabasePath(), stored);
        EXPECT_EQ(folder.startupSettings(), QStringList{QStringLiteral("FilePath=") + stored});
        // Only opening the connection reports the bad path, and it does so by throwing a DbError.
        EXPECT_THROW(program->data().Connection1().ensureOpen(), db::DbError);
    }
    // After all four starts the non-list file is unchanged, and no list was made either at the
    // missing path or in the application folder.
    EXPECT_EQ(folder.readFile(notes), "not a list");
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(appFile(QStringLiteral("slist40.mdb"))));
}

TEST_F(DeskbridgeProgramTest, AKeyOnTheSplashEndsTheProgramWithoutAMainWindow) {
    auto program = makeProgram();
    ASSERT_TRUE(program->prepare());
    // A long splash time keeps the splash up, so the key press comes before the main window would
    // be made.
    program->showWindows(60000);
    frmSplash* splash = program->windows()->splash();
    ASSERT_TRUE(QTest::qWaitForWindowActive(splash));
    QTest::keyClick(splash, Qt::Key_Escape);
    // Escape ends the program once, through the end callback, and no main window is ever made.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(program->windows()->mainWindowIfMade(), nullptr);
}

TEST_F(DeskbridgeProgramTest, AnApplicationFolderThatCannotBeMadeIsReported) {
    const QString file = folder.path(QStringLiteral("taken"));
    folder.writeFile(file, "x");
    // The application folder would lie under an ordinary file, so it cannot be made.
    DeskbridgeProgram program(fake.services(), ApplicationFolder(file + QStringLiteral("/app")),
                              folder.settingsFile(), [this] { ++ended; });
    // prepare() returns false after exactly one critical message, which names the file that is in
    // the way.
    EXPECT_FALSE(program.prepare());
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages()[0].icon, platform::MessageIcon::Critical);
    EXPECT_EQ(fake.messages()[0].caption, QStringLiteral("Basketeer"));
    EXPECT_TRUE(fake.messages()[0].text.contains(file));
}

TEST_F(DeskbridgeProgramTest, AnErrorNoHandlerCaughtIsShownWithItsNumber) {
    auto program = makeProgram();
    // A DbError is shown with its own number, 14; any other exception is shown as error 0 with its
    // text.
    program->reportUnhandled(std::make_exception_ptr(db::DbError(14, QStringLiteral("gone"))));
    program->reportUnhandled(std::make_exception_ptr(std::runtime_error("odd")));
    EXPECT_EQ(fake.messageTexts(), (QStringList{"Error 14: gone", "Error 0: odd"}));
    EXPECT_EQ(fake.messages()[0].icon, platform::MessageIcon::Critical);
}

} // namespace
