#include "desktop/ui/OneMoment.h"
#include "desktop/ui/TransferWindows.h"
#include "desktop/ui/frmSyncSetup.h"
#include "tests/desktop/ui/CompanionFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TransferCommandsTest = CompanionFixture;

// The main window's File menu and its activation reach the transfer windows. The test program's
// folder holds no filter library, so a send ends in the missing-library error.
TEST_F(TransferCommandsTest, TheSetUpIsOfferedUntilAnsweredAndSendDataSendsAtOnce) {
    UploadDownloadDialog& main = shownMainWindow();
    frmSyncSetup* setup = main.findChild<frmSyncSetup*>(QStringLiteral("frmSyncSetup"));
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_TRUE(setup->isWindow());
    EXPECT_EQ(child<QLabel>(*setup, "lblPDALocation")->text(), main.deviceDatabasePath());

    click(*setup, "btnCancel");
    EXPECT_EQ(settings.sync(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(setup->isVisible());
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_FALSE(setup->isVisible());

    action(main, "SetupSync")->trigger();
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(main.findChildren<frmSyncSetup*>().size(), 1);
    setup->hide();

    action(main, "SendData")->trigger();
    EXPECT_EQ(fake.messageTexts(),
              QStringList{QStringLiteral("53 File not found: libbasketeer-transfer-filter.so")});
    EXPECT_EQ(fake.messages().constFirst().icon, platform::MessageIcon::Critical);
    EXPECT_FALSE(windows.transfers().oneMoment().isVisible());
}

// The set-up offer closed with its window's close button means "not now": the main window
// that the closing brings back does not offer it at once, but when the user has been in
// another window and comes back, it is offered again; the setting stays empty for the next
// start. Cancel declines for good.
TEST_F(TransferCommandsTest, TheSetUpOfferClosedByItsWindowComesBackWhenTheUserReturns) {
    UploadDownloadDialog& main = shownMainWindow();
    frmSyncSetup* setup = main.findChild<frmSyncSetup*>(QStringLiteral("frmSyncSetup"));
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(setup));
    EXPECT_TRUE(setup->close());
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QCoreApplication::processEvents();
    EXPECT_FALSE(setup->isVisible());
    EXPECT_EQ(settings.sync(), QString());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    main.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([setup] { return setup->isVisible(); }, 5000));
    EXPECT_EQ(settings.sync(), QString());

    // Cancel: not again in this run.
    click(*setup, "btnCancel");
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QCoreApplication::processEvents();
    EXPECT_FALSE(setup->isVisible());
    EXPECT_EQ(settings.sync(), QStringLiteral("Cancelled"));
}

} // namespace
