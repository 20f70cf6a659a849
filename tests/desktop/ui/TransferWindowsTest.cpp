/*
 * Exercises the progress window and the sync set-up window over a fixture's PC database, a
 * handheld device folder and fake platform services that record messages and launches and give
 * queued answers. SyncSetupTest builds a TransferContext from the fixture's data, services, its
 * own OneMoment and the current filter, and window() creates and shows the frmSyncSetup only on
 * first use, so a test can prepare the handheld list, the filter or the settings before the window
 * exists. Tests click buttons by object name and then compare the PC table with the handheld table
 * through the same ordered query. They also check the sync setting, the messages shown and which
 * windows are still visible.
 */
#include "desktop/ui/TransferWindows.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/transfer/DeviceTransfer.h"
#include "desktop/ui/OneMoment.h"
#include "desktop/ui/frmSyncSetup.h"
#include "platform/db/Connection.h"
#include "tests/desktop/transfer/TransferFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// The handheld database path shown in lblPDALocation and used for every query and creation on the
// device side.
const QString kHandheld = QStringLiteral("\\Windows\\shoplistdata.cdb");
// ORDER BY rowid makes the comparison depend on insertion order, so two lists match only when the
// rows were copied in the same sequence. Handheld rows that never set ID1 and ID2 come back with
// those columns as empty strings.
const QString kRows = QStringLiteral(
    "SELECT ID, ItemName, QtyToBuy, checked, Coupon, DeptOrder, ID1, ID2 FROM ShoppingLists "
    "ORDER BY rowid");

// Returns a placeholder such as "<no Label1>" for a missing label instead of dereferencing null,
// so a renamed widget shows as a failed comparison that names it.
QString labelText(const QWidget& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The set-up window over the fixture's data, driven through the real progress window.
class SyncSetupTest : public TransferFixture {
  protected:
    // The context is made from the fixture's current filter when the test starts; useFilter below
    // rebuilds it after the fixture replaces the filter.
    SyncSetupTest() {
        context_ = std::make_unique<TransferContext>(
            TransferContext{data, fake.services(), oneMoment, *filter});
    }

    // Must be called before window() first runs, because the window takes context() only when it
    // is created; the missing-library test calls it first for that reason.
    void useFilter(FilterKind kind) {
        TransferFixture::useFilter(kind);
        context_ = std::make_unique<TransferContext>(
            TransferContext{data, fake.services(), oneMoment, *filter});
    }

    // Creates and shows the window on the first call only. Later calls return the same instance
    // even when it is hidden, which lets the cancel test see the option it left chosen; resetting
    // window_ makes the next call build a fresh window.
    frmSyncSetup& window() {
        if (!window_) {
            window_ = std::make_unique<frmSyncSetup>(context());
            window_->show();
        }
        return *window_;
    }

    // The member overload clicks in this test's window; the static one serves any window, such as
    // those owned by TransferWindows.
    void click(const char* name) { click(window(), name); }
    static void click(QWidget& window, const char* name) {
        auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
        // ASSERT_NE in a void helper returns only from the helper: the failure is recorded, and
        // the calling test goes on.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 8));
    }

    // A handheld list unlike the PC's: its own IDs, a tick, a coupon, department orders.
    void storeHandheldList(bool withPcColumns = true) {
        // With withPcColumns false the table lacks ID1 and ID2, the second pass of the import
        // test. The two rows differ from the PC's on purpose: ID 21 is ticked with a coupon, and
        // ID 8 has quantity 0, DeptOrder -1 and a non-ASCII name, so the import must carry these
        // values unchanged.
        QStringList statements = {
            QStringLiteral(
                "CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30), QtyToBuy smallint, "
                "UnitOfPurchase varchar(30), ItemNameDetail varchar(50), Dept varchar(30), "
                "Store varchar(30), GiftFor varchar(15), checked bit, DeptOrder integer, "
                "Price float, Coupon int%1)")
                .arg(withPcColumns ? ", ID1 integer, ID2 integer" : "")};
        statements.append(QStringLiteral(
            "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, Store, checked, DeptOrder, "
            "Price, Coupon) VALUES (21, 'Oat milk', 2, 'Dairy', 'Aldi', 1, 4, 1.79, 1)"));
        statements.append(QStringLiteral(
            "INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, Dept, Store, checked, DeptOrder, "
            "Price, Coupon) VALUES (8, 'Café moulu', 0, 'Drinks', 'Aldi', 0, -1, 6.5, 0)"));
        device.createDatabase(kHandheld, statements);
    }

    // The real progress window used by every transfer in these tests; they check that it is hidden
    // at the end and read its last status text.
    OneMoment oneMoment;
    // Stays null until window() first runs.
    std::unique_ptr<frmSyncSetup> window_;
};

} // namespace

// Both labels share one geometry, so whichever is visible shows in the same place. ShowProgress
// switches the whole window, while the two labels are switched separately through their own
// setters.
TEST(OneMomentTest, OneOfTheTwoLabelsShowsAndTheStatusLineStartsEmpty) {
    OneMoment window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Please wait..."));
    EXPECT_EQ(labelText(window, "Label1"), QStringLiteral("Communicating with PDA"));
    auto* waiting = window.findChild<QLabel*>(QStringLiteral("lblOnemoment"));
    auto* success = window.findChild<QLabel*>(QStringLiteral("lblSuccess"));
    auto* status = window.findChild<QLineEdit*>(QStringLiteral("txtStatus"));
    ASSERT_TRUE(waiting && success && status);
    EXPECT_EQ(waiting->text(), QStringLiteral("One Moment Please..."));
    EXPECT_EQ(success->text(), QStringLiteral("Success!"));
    EXPECT_EQ(waiting->geometry(), success->geometry());
    EXPECT_TRUE(status->text().isEmpty());

    // Showing the window shows the waiting label and leaves the success label hidden.
    ShowProgress(window, true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_FALSE(success->isVisible());
    window.setOneMomentVisible(false);
    window.setSuccessVisible(true);
    window.setStatusText(QStringLiteral("Importing to desktop..."));
    EXPECT_TRUE(success->isVisible());
    EXPECT_EQ(window.statusText(), QStringLiteral("Importing to desktop..."));
    ShowProgress(window, false);
    EXPECT_FALSE(window.isVisible());
}

// The leftover slist_pda.mdb is written before the window exists, so its absence afterwards shows
// that creating the window deletes it; datSrc() names that same path.
TEST_F(SyncSetupTest, TheWindowShowsItsTextsAndBothPathsAndDeletesAnOldCopy) {
    const QString oldCopy = QDir(folder.applicationFolder()).filePath("slist_pda.mdb");
    folder.writeFile(oldCopy, QByteArray("left from an earlier set-up"));

    frmSyncSetup& setup = window();
    EXPECT_FALSE(QFileInfo::exists(oldCopy));
    EXPECT_EQ(setup.datSrc(), oldCopy);
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("Basketeer"));
    EXPECT_EQ(labelText(setup, "Label1"), QStringLiteral("Setup Basketeer Data Synchronization"));
    EXPECT_EQ(labelText(setup, "Label2"),
              QStringLiteral("Please place your Mobile Device in its cradle and click the button "
                             "below.  Once a synchronized relationship is established, the "
                             "Basketeer sync service will synchronize your desktop and Mobile "
                             "Device shopping lists each time either of them changes."));
    EXPECT_EQ(labelText(setup, "lblPDALocation"), kHandheld);
    EXPECT_EQ(labelText(setup, "lblPCLocation"), database);
    EXPECT_EQ(labelText(setup, "Label3"),
              QStringLiteral("Note:  If you plan instead to use this PC to access your shopping "
                             "list over a LAN, please  choose \"Cancel\" below.  And use "
                             "\"Tools/Options\" to set the proper path to your main PC."));
    EXPECT_EQ(setup.findChild<QGroupBox*>(QStringLiteral("frmImport"))->title(),
              QStringLiteral("Which data is most current ?"));
    auto* option1 = setup.findChild<QRadioButton*>(QStringLiteral("Option1"));
    auto* option2 = setup.findChild<QRadioButton*>(QStringLiteral("Option2"));
    EXPECT_EQ(option1->text(),
              QStringLiteral("My PDA has a Basketeer database that I'd like to import before "
                             "synchronization (3.x users, choose this option.)"));
    EXPECT_EQ(option2->text(), QStringLiteral("Use the shopping list data on my PC.  (New "
                                              "Basketeer users, select this option.)"));
    // The import option is the one chosen when the window first opens.
    EXPECT_TRUE(option1->isChecked());
    EXPECT_EQ(setup.findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
              QStringLiteral("Establish Synchronized Relationship"));
    EXPECT_EQ(setup.findChild<QPushButton*>(QStringLiteral("btnCancel"))->text(),
              QStringLiteral("Cancel"));
}

namespace {

// Where an option shows ink (its circle, then its caption after a blank gap), found in what
// the window paints, in the window's coordinates.
struct PaintedOption {
    // Both points are in the window's coordinates, so a click sent through the window lands on
    // whatever widget the user would hit there, not on the button's own hit area.
    QPoint circleCentre;
    QPoint captionCentre;
};

// Finds the ink in the radio button's grabbed image. The bottom-right pixel is taken as the
// background, and a pixel counts as ink when its grey level differs from it by more than 60.
// Columns are scanned from the left: the first run of inked columns is the circle, and all ink to
// its right is the caption. Example: columns 0–2 blank, 3–15 inked, 16–21 blank, text from 22
// gives a circle over 3..15 and a caption found from column 16 onward. A caption touching the
// circle would merge into it.
PaintedOption paintedOption(QWidget& window, QRadioButton& option) {
    const QImage image = option.grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    const auto inked = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return std::abs(qGray(pixel) - qGray(background)) > 60;
    };
    const auto columnInked = [&](int x) {
        for (int y = 0; y < image.height(); ++y)
            if (inked(x, y))
                return true;
        return false;
    };
    const auto inkIn = [&](int from, int to) {
        // The union starts from an empty QRect and grows to bound every inked pixel in the column
        // range.
        QRect bounds;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (inked(x, y))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    int x = 0;
    while (x < image.width() && !columnInked(x))
        ++x;
    const int circleStart = x;
    while (x < image.width() && columnInked(x))
        ++x;
    const int circleEnd = x;
    const QRect circle = inkIn(circleStart, circleEnd);
    const QRect caption = inkIn(circleEnd, image.width());
    EXPECT_FALSE(circle.isEmpty()) << option.objectName().toStdString();
    EXPECT_FALSE(caption.isEmpty()) << option.objectName().toStdString();
    // The caption's first line: a click on the words the user reads first.
    const QPoint firstWords(caption.center().x(),
                            caption.top() + option.fontMetrics().height() / 2);
    return {option.mapTo(&window, circle.center()), option.mapTo(&window, firstWords)};
}

// A click of the mouse goes to whatever widget of the shown window is under it.
void clickWindowAt(QWidget& window, const QPoint& place) {
    // Clicks the window's handle rather than a widget, so Qt delivers the click to the widget
    // under the point just as it would for a real mouse.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, place);
}

} // namespace

TEST_F(SyncSetupTest, AMouseClickOnAnOptionsCircleOrCaptionChoosesIt) {
    frmSyncSetup& setup = window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
    auto* option1 = setup.findChild<QRadioButton*>(QStringLiteral("Option1"));
    auto* option2 = setup.findChild<QRadioButton*>(QStringLiteral("Option2"));
    ASSERT_TRUE(option1 && option2);
    const PaintedOption painted1 = paintedOption(setup, *option1);
    const PaintedOption painted2 = paintedOption(setup, *option2);
    // Each click in this order changes the choice from the one before, so a click that chose
    // nothing would leave the wrong option checked and fail.
    const struct {
        const char* what;
        QPoint place;
        QRadioButton* chosen;
        QRadioButton* other;
    } clicks[] = {
        {"the second option's circle", painted2.circleCentre, option2, option1},
        {"the first option's circle", painted1.circleCentre, option1, option2},
        {"the second option's caption", painted2.captionCentre, option2, option1},
        {"the first option's caption", painted1.captionCentre, option1, option2},
    };
    for (const auto& c : clicks) {
        clickWindowAt(setup, c.place);
        EXPECT_TRUE(c.chosen->isChecked()) << c.what;
        EXPECT_FALSE(c.other->isChecked()) << c.what;
    }
    // The choice counts: with the second option no copy of the handheld is made.
    clickWindowAt(setup, painted2.captionCentre);
    // The handheld gets a list unlike the PC's, so equal tables after Command1 show that the PC's
    // data replaced it and that the second option imported nothing.
    storeHandheldList();
    click("Command1");
    EXPECT_FALSE(QFileInfo::exists(setup.datSrc()));
    EXPECT_EQ(device.query(kHandheld, kRows), folder.query(database, kRows));
}

TEST_F(SyncSetupTest, CancelRecordsTheRefusalAndChangesNoData) {
    const QList<QStringList> before = folder.query(database, kRows);
    // Option2 is chosen before Cancel to check below that the choice survives a later show in the
    // same run.
    click("Option2");
    click("btnCancel");
    EXPECT_EQ(settings.sync(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(folder.query(database, kRows), before);
    EXPECT_FALSE(QFileInfo::exists(deviceFile()));
    EXPECT_TRUE(fake.messages().isEmpty());
    // Shown again in the same run, it is as it was left.
    window().show();
    EXPECT_TRUE(window().findChild<QRadioButton*>(QStringLiteral("Option2"))->isChecked());
}

TEST_F(SyncSetupTest, ThePcsDataIsSentAndThePartnershipEstablished) {
    storeHandheldList();
    click("Option2");
    click("Command1");

    // The sync service's watcher is started to keep both lists in step from now on.
    EXPECT_EQ(fake.messageTexts(),
              QStringList{QStringLiteral("Synchronization is now established between your PDA "
                                         "and your desktop PC's file called ") +
                          database +
                          QStringLiteral(".  The Basketeer sync service now keeps both lists in "
                                         "step in the background.")});
    // Exactly one launch: the watcher, started with --watch once the partnership is set up.
    ASSERT_EQ(fake.launches().size(), 1);
    EXPECT_EQ(fake.launches()[0].program, QStringLiteral("wcesmgr.exe"));
    EXPECT_EQ(fake.launches()[0].commandLine, QStringLiteral("--watch"));
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(oneMoment.isVisible());
    EXPECT_EQ(settings.sync(), database);
    EXPECT_FALSE(QFileInfo::exists(window().datSrc())); // no copy was made
    EXPECT_EQ(device.query(kHandheld, kRows), folder.query(database, kRows));
    EXPECT_TRUE(QFileInfo::exists(partnershipFile()));
}

TEST_F(SyncSetupTest, TheHandheldsDataReplacesThePcTableBeforeTheSend) {
    // Two passes, with and without the ID columns. window_.reset() makes each pass build a fresh
    // window, so the import option is chosen again.
    for (const bool withPcColumns : {true, false}) {
        storeHandheldList(withPcColumns);
        fake.clear();
        // Queues Yes for the question about losing PC items. In the first pass the PC holds more
        // items than the handheld's two, so the question comes before the confirmation (2
        // messages). In the second pass the PC list already equals the handheld's, so only the
        // confirmation appears.
        fake.answer(platform::MessageAnswer::Yes); // the PC's items may go
        window_.reset();
        click("Command1"); // the first option is chosen from the start

        EXPECT_EQ(folder.query(database, kRows),
                  (QList<QStringList>{{"21", "Oat milk", "2", "1", "1", "4", "", ""},
                                      {"8", "Café moulu", "0", "0", "0", "-1", "", ""}}))
            << withPcColumns;
        // The question first; the second time the PC list already is the handheld's, so
        // nothing is lost and nothing asked.
        EXPECT_EQ(fake.messages().size(), withPcColumns ? 2 : 1) << withPcColumns;
        EXPECT_FALSE(window().isVisible());
        EXPECT_FALSE(oneMoment.isVisible());
        // The status text stays on the progress window after it is hidden, so the last step's text
        // can still be read.
        EXPECT_EQ(oneMoment.statusText(),
                  QStringLiteral("Copying data and preparing to synchronize..."));
        EXPECT_EQ(settings.sync(), database);
        // What was sent back is the same list.
        EXPECT_EQ(device.query(kHandheld, kRows), folder.query(database, kRows));
        // Removes the handheld file so the next pass builds its list afresh.
        QFile::remove(deviceFile());
    }
}

// The import makes the PC list the handheld's: PC items the handheld lacks would be lost, so
// the user is asked first, and No (the default) changes nothing.
TEST_F(SyncSetupTest, AnImportThatWouldDropPcItemsAsksFirstAndNoChangesNothing) {
    const QList<QStringList> before = folder.query(database, kRows);
    const qsizetype pcItems = before.size();
    // More than two PC items guarantees that the handheld's two-item list cannot hold them all, so
    // the question must come.
    ASSERT_GT(pcItems, 2);
    // Cleared so that any value stored by a case would show up as a failure.
    settings.setSync(QString());
    const struct {
        const char* what;
        std::function<void()> makeHandheldList;
        QString question;
    } cases[] = {
        {"a handheld list of its own", [&] { storeHandheldList(); },
         QStringLiteral("This PC's list holds %1 items and the handheld's list holds 2 items. "
                        "Importing replaces this PC's list with the handheld's: %1 items that "
                        "the handheld's list lacks will be lost. Replace this PC's list anyway?")
             .arg(pcItems)},
        {"an empty handheld list",
         [&] {
             device.createDatabase(
                 kHandheld, {QStringLiteral("CREATE TABLE ShoppingLists (ID integer, ItemName "
                                            "varchar(30), QtyToBuy smallint)")});
         },
         QStringLiteral("The handheld's list is empty, and this PC's list holds %1 items. "
                        "Importing replaces this PC's list with the handheld's empty list: "
                        "every item on this PC will be lost. Replace this PC's list anyway?")
             .arg(pcItems)},
    };
    for (const auto& c : cases) {
        QFile::remove(deviceFile());
        c.makeHandheldList();
        const QList<QStringList> handheldBefore =
            device.query(kHandheld, QStringLiteral("SELECT * FROM ShoppingLists"));
        fake.clear();
        // No answer is queued, so the fake returns the box's default, No; every file and the
        // setting must then be as they were.
        click("Command1"); // the first option: import; the box is answered with its default
        ASSERT_EQ(fake.messages().size(), 1) << c.what;
        EXPECT_EQ(fake.messages()[0].text, c.question) << c.what;
        EXPECT_EQ(fake.messages()[0].buttons, platform::MessageButtons::YesNoDefaultNo) << c.what;
        EXPECT_TRUE(window().isVisible()) << c.what;
        EXPECT_FALSE(oneMoment.isVisible()) << c.what;
        EXPECT_EQ(folder.query(database, kRows), before) << c.what;
        EXPECT_EQ(device.query(kHandheld, QStringLiteral("SELECT * FROM ShoppingLists")),
                  handheldBefore)
            << c.what;
        EXPECT_EQ(settings.sync(), QString()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(partnershipFile())) << c.what;
    }

    // A handheld list that holds every PC item, and one more, loses nothing: no question.
    QFile::remove(deviceFile());
    // A copy of the PC database plus item 999 holds every PC item and one more. Nothing would be
    // lost, so the only message is the confirmation, and the PC list grows by exactly one row.
    ASSERT_TRUE(QFile::copy(database, deviceFile()));
    db::Connection handheld;
    handheld.open(deviceFile());
    handheld.execute(QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName) VALUES (?, ?)"),
                     {999, QStringLiteral("Saffron")});
    handheld.close();
    fake.clear();
    click("Command1");
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_TRUE(
        fake.messages()[0].text.startsWith(QStringLiteral("Synchronization is now established")));
    EXPECT_EQ(folder.query(database, kRows).size(), pcItems + 1);
}

TEST_F(SyncSetupTest, WithoutTheHandheldNothingChangesAndTheWindowStaysOpen) {
    const QList<QStringList> before = folder.query(database, kRows);
    settings.setSync(QString());
    // With the device folder gone, both options must stop before any data or setting changes,
    // launch nothing and leave the window open for another try.
    removeDevice();
    for (const char* option : {"Option1", "Option2"}) {
        fake.clear();
        click(option);
        click("Command1");
        EXPECT_EQ(fake.messageTexts(),
                  QStringList{QStringLiteral("Action Canceled.  The handheld is not connected: "
                                             "there is no device folder at \"%1\". Place your "
                                             "Mobile Device in its cradle and try again.")
                                  .arg(device.device().root())})
            << option;
        EXPECT_TRUE(fake.launches().isEmpty()) << option;
        EXPECT_TRUE(window().isVisible()) << option;
        EXPECT_FALSE(oneMoment.isVisible()) << option;
        EXPECT_EQ(folder.query(database, kRows), before) << option;
        EXPECT_EQ(settings.sync(), QString()) << option;
    }
}

TEST_F(SyncSetupTest, AWatcherThatCannotBeStartedIsSaidInTheConfirmation) {
    // A watcher that cannot be launched does not undo the set-up: the setting still records the
    // database, and only the confirmation's wording changes.
    fake.failLaunches(true);
    click("Option2");
    click("Command1");
    EXPECT_EQ(fake.messageTexts(),
              QStringList{QStringLiteral("Synchronization is now established between your PDA "
                                         "and your desktop PC's file called ") +
                          database +
                          QStringLiteral(".  The Basketeer sync service could not be started, so "
                                         "the lists are brought in step only by the Sync button "
                                         "of the grid editor.")});
    EXPECT_EQ(settings.sync(), database);
}

TEST_F(SyncSetupTest, AHandheldWithoutAListLeavesThePcTableAndSendsIt) {
    const QList<QStringList> before = folder.query(database, kRows);
    // No handheld list was stored, so even with import chosen the PC table stays as it is and is
    // sent unchanged.
    click("Command1");
    EXPECT_EQ(folder.query(database, kRows), before);
    EXPECT_EQ(device.query(kHandheld, kRows), before);
    EXPECT_FALSE(window().isVisible());
}

// The user asked to keep the handheld's list: one that is there but cannot be imported stops
// the set-up before the send would replace it.
TEST_F(SyncSetupTest, AListThatCannotBeImportedStopsTheSetUpAndLeavesBothFiles) {
    const QList<QStringList> before = folder.query(database, kRows);
    settings.setSync(QString());
    // A plain text file gives the message without the engine's detail. A database without
    // ShoppingLists adds the engine's "no such table" text. Comparing the file's bytes before and
    // after shows that the send did not overwrite it.
    const struct {
        const char* what;
        std::function<void()> makeHandheldFile;
        bool withDetail;
    } cases[] = {
        {"a file that is not a database",
         [&] {
             // QFile does not create missing folders, so the device folder is made before the raw
             // file is written.
             QDir().mkpath(QFileInfo(deviceFile()).absolutePath());
             QFile text(deviceFile());
             ASSERT_TRUE(text.open(QIODevice::WriteOnly));
             text.write("this is not a shopping list\n");
         },
         false},
        {"a database without a list",
         [&] {
             device.createDatabase(kHandheld, {QStringLiteral("CREATE TABLE Notes (Text text)")});
         },
         true},
    };
    for (const auto& c : cases) {
        QFile::remove(deviceFile());
        c.makeHandheldFile();
        QFile file(deviceFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        const QByteArray handheldBefore = file.readAll();
        file.close();
        fake.clear();
        click("Command1"); // the first option: import the handheld's list
        ASSERT_EQ(fake.messages().size(), 1) << c.what;
        EXPECT_EQ(fake.messages()[0].icon, platform::MessageIcon::Critical) << c.what;
        EXPECT_TRUE(fake.messages()[0].text.startsWith(
            QStringLiteral("The list on the handheld could not be imported, so both lists were "
                           "left as they were and synchronization was not set up.")))
            << c.what;
        EXPECT_EQ(fake.messages()[0].text.contains(QStringLiteral("no such table")), c.withDetail)
            << c.what;
        EXPECT_TRUE(window().isVisible()) << c.what;
        EXPECT_FALSE(oneMoment.isVisible()) << c.what;
        EXPECT_EQ(settings.sync(), QString()) << c.what;
        EXPECT_EQ(folder.query(database, kRows), before) << c.what;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(file.readAll(), handheldBefore) << c.what;
        file.close();
    }
}

TEST_F(SyncSetupTest, AMissingFilterLibraryIsReportedAndTheWindowStaysOpen) {
    // Chosen before window() first runs, so the window's context uses the missing-library filter.
    useFilter(FilterKind::MissingLibrary);
    click("Command1");
    EXPECT_EQ(fake.messageTexts(),
              QStringList{QStringLiteral("53 File not found: libbasketeer-transfer-filter.so")});
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(oneMoment.isVisible());
}

// A TransferWindows with the real filter folder. OfferSyncSetup shows the window and returns true
// only while the setting is empty; after Cancel it returns false and shows nothing. SendData sends
// at once without the set-up, and SetupSynchronization shows the window whatever the setting
// holds.
TEST_F(SyncSetupTest, TheMainWindowsCommandsSendAtOnceAndOfferTheSetUpUntilAnswered) {
    TransferWindows windows(
        data, fake.services(), kHandheld,
        std::make_unique<TransferFilterLibrary>(QStringList{QStringLiteral(FILTER_FOLDER)}));
    settings.setSync(QString());
    EXPECT_TRUE(windows.OfferSyncSetup());
    EXPECT_TRUE(windows.syncSetup().isVisible());
    click(windows.syncSetup(), "btnCancel");
    EXPECT_EQ(settings.sync(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(windows.OfferSyncSetup());
    EXPECT_FALSE(windows.syncSetup().isVisible());

    windows.SendData();
    EXPECT_EQ(fake.messageTexts(),
              QStringList{QStringLiteral("Data sent to your Mobile Device.  Use the 'Refresh' "
                                         "command on the tools menu to see the items.")});
    EXPECT_EQ(device.query(kHandheld, kRows), folder.query(database, kRows));
    EXPECT_FALSE(windows.oneMoment().isVisible());

    windows.SetupSynchronization();
    EXPECT_TRUE(windows.syncSetup().isVisible());
}
