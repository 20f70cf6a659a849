/*
 * Drives the companion's small windows through CompanionFixture: the splash with its launch sound
 * and key handling, the About box, and the information window with its synchronization status. The
 * fixture's windows object starts a splash that hands over to the main window on its timer. A
 * separately built CompanionWindows with a long interval keeps the splash up so its own behaviour
 * can be checked. Sounds are recorded by the fake services, and ended counts how often the
 * program-end callback runs.
 */
#include "desktop/ui/CompanionVersion.h"
#include "desktop/ui/frmAbout.h"
#include "desktop/ui/frmGetData.h"
#include "platform/db/Connection.h"
#include "tests/desktop/ui/CompanionFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

using SmallWindowsTest = CompanionFixture;

// majorMinor keeps only the first two parts of the number that text shows.
TEST(CompanionVersion, TextsOfTheRelease) {
    EXPECT_EQ(CompanionVersion::text(), QStringLiteral("Version 4.11.0"));
    EXPECT_EQ(CompanionVersion::majorMinor(), QStringLiteral("4.11"));
}

TEST_F(SmallWindowsTest, TheSplashPlaysItsSoundShowsTheVersionAndGivesWayToTheMainWindow) {
    folder.writeFile(folder.applicationFolder() + QStringLiteral("/shoplaunch1.wav"), "RIFF");
    // The working folder starts outside the application folder; starting the windows must move it
    // there, which is where the relative launch sound name is then resolved.
    QDir::setCurrent(folder.path(QString()));
    windows.start();
    frmSplash* splash = windows.splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(QDir::currentPath(), folder.applicationFolder());
    // The launch sound waits for the first picture on the screen.
    EXPECT_TRUE(fake.sounds().isEmpty());
    EXPECT_EQ(child<QLabel>(*splash, "lblVersion")->text(), QStringLiteral("Version 4.11.0"));
    EXPECT_TRUE(splash->windowTitle().isEmpty());
    // A zero interval lets the splash give way as soon as the event loop runs, so the wait below
    // only has to cover the hand-over.
    EXPECT_EQ(child<QTimer>(*splash, "Timer1")->interval(), 0);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return windows.mainWindowIfMade() && windows.mainWindowIfMade()->isVisible(); },
        5000));
    EXPECT_FALSE(splash->isVisible());
    EXPECT_FALSE(child<QTimer>(*splash, "Timer1")->isActive());
    const QStringList launch{folder.applicationFolder() + QStringLiteral("/shoplaunch1.wav")};
    // The sound is waited for on its own because it follows the first paint rather than the start;
    // exactly one play is expected, and ended stays zero because handing over to the main window
    // does not end the program.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fake.sounds().isEmpty(); }, 5000));
    EXPECT_EQ(fake.sounds(), launch);
    EXPECT_EQ(ended, 0);
}

// With the splash's real interval, the sound follows the splash's own first picture, while
// the splash is still up; it plays once.
TEST_F(SmallWindowsTest, TheLaunchSoundFollowsTheSplashOnTheScreen) {
    folder.writeFile(folder.applicationFolder() + QStringLiteral("/shoplaunch1.wav"), "RIFF");
    QDir::setCurrent(folder.path(QString()));
    // An interval of a minute keeps the splash up for the whole test, so the sound can only have
    // been triggered by the splash being shown, not by the main window.
    CompanionWindows slow(
        data, fake.services(), [this] { ++ended; }, 60000);
    slow.start();
    EXPECT_TRUE(fake.sounds().isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slow.splash()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fake.sounds().isEmpty(); }, 5000));
    EXPECT_EQ(fake.sounds(),
              QStringList{folder.applicationFolder() + QStringLiteral("/shoplaunch1.wav")});
    EXPECT_TRUE(slow.splash()->isVisible());
    EXPECT_EQ(slow.mainWindowIfMade(), nullptr);
    // A further paint and event pass must not play the sound a second time.
    slow.splash()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.sounds().size(), 1);
}

TEST_F(SmallWindowsTest, AKeyOnTheSplashEndsTheProgramBeforeTheMainWindow) {
    CompanionWindows slow(
        data, fake.services(), [this] { ++ended; }, 60000);
    slow.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(slow.splash()));
    // A lone Shift, Ctrl or Alt types nothing and leaves the splash alone.
    for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt})
        QTest::keyClick(QApplication::focusWidget(), modifier);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(slow.splash()->isVisible());
    // Space types something, so it ends the program at once: the callback runs, the splash hides,
    // its timer stops and no main window is ever made.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(slow.splash()->isVisible());
    EXPECT_EQ(slow.mainWindowIfMade(), nullptr);
    EXPECT_FALSE(child<QTimer>(*slow.splash(), "Timer1")->isActive());
}

TEST_F(SmallWindowsTest, AboutShowsTheVersionAndOkHidesIt) {
    UploadDownloadDialog& main = shownMainWindow();
    action(main, "AboutBasketeer")->trigger();
    frmAbout& about = windows.about();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Basketeer"));
    EXPECT_EQ(child<QLabel>(about, "lblVersion")->text(), QStringLiteral("Version 4.11.0"));
    EXPECT_FALSE(child<QLabel>(about, "Image1")->pixmap().isNull());
    // OK only hides the box; triggering the action again shows the same About instance.
    click(about, "OKButton");
    EXPECT_FALSE(about.isVisible());
    action(main, "AboutBasketeer")->trigger();
    EXPECT_TRUE(about.isVisible());
}

TEST_F(SmallWindowsTest, TheInformationWindowExplainsSynchronizationAndOkHidesIt) {
    UploadDownloadDialog& main = shownMainWindow();
    action(main, "GetData")->trigger();
    frmGetData& info = windows.getData();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Basketeer"));
    EXPECT_EQ(child<QLabel>(info, "Label2")->text(),
              QStringLiteral("The Basketeer Desktop Companion relies upon the Basketeer sync "
                             "service to keep data current between your PC and Mobile Device.  "));
    EXPECT_EQ(child<QLabel>(info, "Label1")->text(),
              QStringLiteral("Once you've established a synchronized relationship between your "
                             "PDA and PC via the \"Setup Synchronization\" option on the File "
                             "menu, the Sync button of the grid editor, or the Basketeer sync "
                             "service, keeps both lists in step; press \"Sync\" to refresh your "
                             "data now."));
    auto* ok = child<QPushButton>(info, "Command1");
    // Because OK is the default button, Return closes the window without it being focused first,
    // and the main window stays shown.
    EXPECT_TRUE(ok->isDefault());
    QTest::keyClick(&info, Qt::Key_Return);
    EXPECT_FALSE(info.isVisible());
    EXPECT_TRUE(main.isVisible());
}

TEST_F(SmallWindowsTest, TheInformationWindowTellsWhenTheSidesWereLastInStep) {
    // The sync folder is taken from this environment variable; its earlier value is saved so it
    // can be put back at the end, or unset if there was none.
    const QByteArray savedSyncDir = qgetenv("BASKETEER_SYNC_DIR");
    const QString syncDir = folder.path(QStringLiteral("sync"));
    qputenv("BASKETEER_SYNC_DIR", QFile::encodeName(syncDir));
    UploadDownloadDialog& main = shownMainWindow();
    action(main, "GetData")->trigger();
    frmGetData& info = windows.getData();
    EXPECT_EQ(child<QLabel>(info, "lblSyncStatus")->text(),
              QStringLiteral("Not synchronized yet."));
    QTest::keyClick(&info, Qt::Key_Return);

    // A synchronization that logged two conflicts; the window, shown again, reads it anew.
    QDir().mkpath(syncDir);
    // The partnership database is written only after the window was first closed, so the second
    // trigger shows the status is read each time the window is shown rather than once.
    db::Connection::createDatabase(
        syncDir + QStringLiteral("/partnership.db"),
        {QStringLiteral("CREATE TABLE Partnership (PcPath text, DevicePath text, DeviceRoot text, "
                        "Established text)"),
         QStringLiteral("INSERT INTO Partnership VALUES ('pc', 'device', 'root', "
                        "'2026-12-13T17:45:00Z')"),
         QStringLiteral("CREATE TABLE SyncState (Name text PRIMARY KEY, Value text)"),
         QStringLiteral("INSERT INTO SyncState VALUES ('LastConflicts', '2')")});
    action(main, "GetData")->trigger();
    // The stored time is UTC; the expected text converts it to local time in the locale's short
    // format, so the check holds in any time zone.
    const QString when = QLocale().toString(
        QDateTime(QDate(2026, 12, 13), QTime(17, 45), Qt::UTC).toLocalTime(), QLocale::ShortFormat);
    EXPECT_EQ(child<QLabel>(info, "lblSyncStatus")->text(),
              QStringLiteral("Last synchronized: %1, 2 conflicts logged.").arg(when));
    QTest::keyClick(&info, Qt::Key_Return);
    if (savedSyncDir.isNull())
        qunsetenv("BASKETEER_SYNC_DIR");
    else
        qputenv("BASKETEER_SYNC_DIR", savedSyncDir);
}

} // namespace
