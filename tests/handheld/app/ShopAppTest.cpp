/*
 * Runs the shop application's start-up against a temporary device and fake services, and checks
 * what it shows, plays and stores. Each start() builds a fresh CShopApp and FakeServices, then
 * calls InitInstance, which blocks in the modal main list window. A polling timer closes that
 * window once it is visible and records the list font in use at that moment. Settings live in the
 * device's registry file, which tests seed before a run and read back afterwards through their own
 * Registry objects. Other tests break the registry or database file, or call ReadSettings,
 * SaveSettings and StartHelp directly.
 */
#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoException.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/mainwindow/CMainListDlg.h"
#include "handheld/program/BasketeerProgram.h"
#include "platform/registry/Registry.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDevice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Compared exactly with the first message of a first start, line-break characters included.
const QString kWelcome = QStringLiteral(
    "Welcome, and thanks for trying Basketeer!\n\r\n\rWe hope you find it useful.");
// Expected as the last message of a first start, after the welcome and any registry errors.
const QString kTip = QStringLiteral(
    "Tip for first-time users:  To add items to your list, simply tap on the SnapAdd(tm) field, "
    "enter the item name, and press the blue arrow button.  There are other ways to easily add "
    "items.  Press the '?' button for details.");

// Every test gets its own TempDevice, so registry and database state carries over only between
// starts inside one test, never between tests.
class ShopAppTest : public ::testing::Test {
protected:
    // The database is created with the current structure and one row, so a start finds nothing to
    // upgrade and opens the list without messages.
    void SetUp() override {
        QStringList statements = ShoppingListTable::newDatabaseStatements();
        statements << QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy) VALUES "
                                     "(1, 'Milk', 1)");
        device.createDatabase(ShoppingListTable::kDatabasePath, statements);
    }

    // A new Registry is opened on the file for every read, so the value is what the app left on
    // disk. nullopt covers both a key that cannot be opened and a value that was never written.
    std::optional<std::uint32_t> registryValue(const QString& name) const {
        const auto key = platform::Registry(device.device().registryFilePath())
                             .openOrCreateKey(CShopApp::kRegistryKey);
        return key ? key->readDword(name) : std::nullopt;
    }
    // Used before a start so the app finds the value as a stored setting; the key is created on
    // demand.
    void setRegistryValue(const QString& name, std::uint32_t value) const {
        platform::Registry(device.device().registryFilePath())
            .openOrCreateKey(CShopApp::kRegistryKey)
            ->writeDword(name, value);
    }

    // result stays -1 unless InitInstance returns. fontDuringRun is the list font's pixel size
    // sampled while the main window is shown, which can differ from the size stored afterwards.
    struct Run {
        int result = -1;
        int fontDuringRun = 0;
        QStringList messages;
        QStringList sounds;
    };

    // Starts the program and closes its main window as soon as it is up, by the given key
    // (Escape cancels, Enter presses the phantom default button).
    Run start(Qt::Key closeWith = Qt::Key_Escape) {
        // A fresh FakeServices per start limits each Run's messages and sounds to that start
        // alone.
        FakeServices fake;
        CShopApp app(fake.services(), device.device(), basketeerParts());
        Run run;
        // InitInstance does not return until the main window closes, so only a timer firing inside
        // its event loop can close it. Ticks that find no visible main list window as the active
        // modal widget do nothing.
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* window = qobject_cast<CMainListDlg*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            // Stopping before the key press ensures the window gets exactly one key, even if a
            // later tick would still find it visible.
            closer.stop();
            run.fontDuringRun = app.ListFont().pixelSize();
            QTest::keyClick(window, closeWith);
        });
        // Started before InitInstance, because that call blocks until the window closes.
        closer.start();
        run.result = app.InitInstance();
        run.messages = fake.messageTexts();
        run.sounds = fake.sounds();
        // Every message of the start must carry the same caption, whatever its text.
        for (const FakeServices::Message& message : fake.messages())
            EXPECT_EQ(message.caption, QStringLiteral("Basketeer"));
        return run;
    }

    TempDevice device;
};

// A registry without VersionInstalled counts as a first start: welcome and tip, the launch sound,
// a 12-pixel font during the run, and default settings written afterwards. The second start reads
// the stored font size of 11 and shows nothing.
TEST_F(ShopAppTest, FirstStartWelcomesAndSecondStartIsQuiet) {
    const Run first = start();
    EXPECT_EQ(first.messages, (QStringList{kWelcome, kTip}));
    // The expected sound path is the device path resolved inside the temporary device's folder.
    EXPECT_EQ(first.sounds, QStringList{device.path(QStringLiteral("\\WINDOWS\\SHOPLAUNCH1.WAV"))});
    EXPECT_EQ(first.fontDuringRun, 12);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(registryValue(QStringLiteral("VersionInstalled")), 4u);
    EXPECT_EQ(registryValue(QStringLiteral("dftFontSize")), 11u);
    EXPECT_EQ(registryValue(QStringLiteral("dftViewOnLoad")), 0u);
    EXPECT_EQ(registryValue(QStringLiteral("DBVersion")), 5u);
    // The first start leaves SoundOnLaunch unwritten, and the second start still plays the sound.
    EXPECT_EQ(registryValue(QStringLiteral("SoundOnLaunch")), std::nullopt);

    const Run second = start();
    EXPECT_TRUE(second.messages.isEmpty()) << second.messages.join(u'|').toStdString();
    EXPECT_EQ(second.fontDuringRun, 11);
    EXPECT_EQ(second.sounds.size(), 1) << "a missing SoundOnLaunch plays the sound";
}

// VersionInstalled is set each round, so no first-start messages appear. A SoundOnLaunch of 1
// gives one sound and 0 gives none, and the stored font size is used as is. All rounds share the
// fixture's device, each overwriting the previous round's values.
TEST_F(ShopAppTest, SettingsFromTheRegistry) {
    const struct {
        std::uint32_t fontSize, viewOnLoad, sound;
        int expectedFont;
        int expectedSounds;
    } cases[] = {
        {20, 0, 1, 20, 1},
        {14, 1, 0, 14, 0},
        {8, 0, 0, 8, 0},
    };
    for (const auto& c : cases) {
        setRegistryValue(QStringLiteral("VersionInstalled"), 4);
        setRegistryValue(QStringLiteral("dftFontSize"), c.fontSize);
        setRegistryValue(QStringLiteral("dftViewOnLoad"), c.viewOnLoad);
        setRegistryValue(QStringLiteral("SoundOnLaunch"), c.sound);
        const Run run = start();
        EXPECT_EQ(run.fontDuringRun, c.expectedFont);
        EXPECT_EQ(run.sounds.size(), c.expectedSounds);
        EXPECT_TRUE(run.messages.isEmpty());
    }
}

// ReadSettings returns false at the first missing value but keeps what it read before it: the font
// is 16, while SoundOnLaunch keeps its initial 1. After SaveSettings stores 11 as the font size
// and 0 for the sound, every value is present and the read succeeds. No step here produces a
// message.
TEST_F(ShopAppTest, ReadSettingsKeepsWhatItReadBeforeAFailure) {
    FakeServices fake;
    CShopApp app(fake.services(), device.device(), basketeerParts());
    setRegistryValue(QStringLiteral("dftFontSize"), 16);
    EXPECT_FALSE(app.ReadSettings()) << "dftViewOnLoad is missing";
    EXPECT_EQ(app.FontSize(), 16);
    EXPECT_EQ(app.SoundOnLaunch(), 1);
    EXPECT_TRUE(app.SaveSettings(0, 11, 0));
    EXPECT_TRUE(app.ReadSettings());
    EXPECT_EQ(app.FontSize(), 11);
    EXPECT_EQ(app.SoundOnLaunch(), 0);
    EXPECT_TRUE(fake.messages().isEmpty());
}

// With every key open failing, the app falls back to a 12-pixel font and plays the sound. It
// reports one failed open before the welcome and three more before the tip. A direct SaveSettings
// then fails at the key and reports it once.
TEST_F(ShopAppTest, AnUnwritableRegistryGivesDefaultsAndMessages) {
    // A registry path that is a folder can be neither read nor written.
    QDir().mkpath(device.device().registryFilePath());
    const Run run = start();
    EXPECT_EQ(run.fontDuringRun, 12);
    EXPECT_EQ(run.sounds.size(), 1);
    const QString cannotOpen = QStringLiteral("Could not open/create key");
    EXPECT_EQ(run.messages, (QStringList{cannotOpen, kWelcome, cannotOpen, cannotOpen, cannotOpen,
                                         kTip}));

    FakeServices fake;
    CShopApp app(fake.services(), device.device(), basketeerParts());
    EXPECT_FALSE(app.SaveSettings(0, 14, 1));
    EXPECT_EQ(fake.messageTexts(), QStringList{cannotOpen});
}

// The key opens for reading, so SaveSettings returns true. Yet each of its three values fails to
// be written and is reported separately.
TEST_F(ShopAppTest, AReadOnlyRegistryReportsEachValueNotSaved) {
    // Written first so that the registry file exists before its permissions are narrowed.
    setRegistryValue(QStringLiteral("VersionInstalled"), 4);
    QFile::setPermissions(device.device().registryFilePath(), QFileDevice::ReadOwner);
    FakeServices fake;
    CShopApp app(fake.services(), device.device(), basketeerParts());
    EXPECT_TRUE(app.SaveSettings(0, 14, 1));
    const QString notSaved = QStringLiteral("Could not save key");
    EXPECT_EQ(fake.messageTexts(), (QStringList{notSaved, notSaved, notSaved}));
    EXPECT_EQ(registryValue(QStringLiteral("dftFontSize")), std::nullopt);
}

// The old table has DeptOrder but neither Price nor Coupon. It is built on a second device and its
// bytes are copied over the fixture's database file. The first start adds both columns and records
// DBVersion 5; the second start finds them present and says nothing.
TEST_F(ShopAppTest, AnOldTableIsUpgradedAtTheFirstStartOnly) {
    TempDevice old;
    old.createDatabase(ShoppingListTable::kDatabasePath,
                       {ShoppingListTable::kBaseDefinition,
                        QStringLiteral("ALTER TABLE ShoppingLists ADD DeptOrder integer")});
    device.writeFile(ShoppingListTable::kDatabasePath, [&] {
        QFile file(old.path(ShoppingListTable::kDatabasePath));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }());
    // Marks the start as not a first start, so only the upgrade messages appear.
    setRegistryValue(QStringLiteral("VersionInstalled"), 4);
    const Run first = start();
    EXPECT_EQ(first.messages,
              (QStringList{QStringLiteral("Updating database structure, adding PRICE field..."),
                           QStringLiteral("Updating database structure, adding COUPON field...")}));
    EXPECT_EQ(registryValue(QStringLiteral("DBVersion")), 5u);
    EXPECT_TRUE(start().messages.isEmpty());
}

// Without the database the start still ends normally with a single message, and opening does not
// create the file.
TEST_F(ShopAppTest, AMissingDatabaseDoesNotStopTheProgram) {
    QFile::remove(device.path(ShoppingListTable::kDatabasePath));
    setRegistryValue(QStringLiteral("VersionInstalled"), 4);
    const Run run = start();
    EXPECT_EQ(run.result, 0);
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(
        run.messages.first().startsWith(QStringLiteral("The shopping list cannot be opened")))
        << qPrintable(run.messages.first());
    EXPECT_FALSE(QFile::exists(device.path(ShoppingListTable::kDatabasePath)));
}

// Enter triggers the phantom default button, which reports itself in a message and makes
// InitInstance return 1 rather than 0.
TEST_F(ShopAppTest, EnterEndsTheProgramThroughThePhantomButton) {
    setRegistryValue(QStringLiteral("VersionInstalled"), 4);
    const Run run = start(Qt::Key_Return);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("ok phantom pushed")});
    EXPECT_EQ(run.result, 1);
}

// The exception is thrown from an event-loop callback rather than the test body. It is reported as
// one critical message holding the code -16 and the file and line of the throw. The callback
// queued after it still runs, so the loop kept going.
TEST_F(ShopAppTest, AnUnhandledErrorIsReportedAndTheProgramGoesOn) {
    FakeServices fake;
    CShopApp app(fake.services(), device.device(), basketeerParts());
    bool laterActionRan = false;
    QTimer::singleShot(0, [] { throw CAdoException(CAdoException::ValueReadFailed); });
    QTimer::singleShot(5, [&] { laterActionRan = true; });
    // qWaitFor spins the event loop for up to 2000 ms until the later callback has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterActionRan; }, 2000));
    ASSERT_EQ(fake.messages().size(), 1);
    const FakeServices::Message& message = fake.messages().first();
    EXPECT_TRUE(message.text.contains(QStringLiteral("-16")));
    EXPECT_TRUE(message.text.contains(QStringLiteral("ShopAppTest.cpp")));
    EXPECT_TRUE(message.text.contains(QStringLiteral("line")));
    EXPECT_EQ(message.icon, platform::MessageIcon::Critical);
}

// StartHelp launches one program, passing the help page with its contents anchor as the command
// line.
TEST_F(ShopAppTest, HelpOpensTheHelpPageAtItsContents) {
    FakeServices fake;
    CShopApp app(fake.services(), device.device(), basketeerParts());
    app.StartHelp();
    ASSERT_EQ(fake.launches().size(), 1);
    EXPECT_EQ(fake.launches()[0].program, QStringLiteral("PegHelp.exe"));
    EXPECT_EQ(fake.launches()[0].commandLine,
              QStringLiteral("\\Windows\\BasketeerHelp.htm#Main_Contents"));
}

} // namespace
