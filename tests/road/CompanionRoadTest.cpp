// The road of one item as a user walks it through the companion's real windows: typed into the
// grid editor's add box and stored by the Add form, sent from the main window's File menu
// through the filter library where the companion looks for it, synchronized with the grid
// editor's Sync through the real launcher of the sync manager. This program is built beside
// deskbridge, so the filter library is found as the companion finds it.

#include "desktop/data/DesktopSettings.h"
#include "desktop/ui/CompanionWindows.h"
#include "desktop/ui/EditGrid.h"
#include "desktop/ui/TransferWindows.h"
#include "desktop/ui/frmAddNewItem.h"
#include "desktop/ui/frmEditDialog.h"
#include "desktop/ui/frmSyncSetup.h"
#include "desktop/ui/GridModel.h"
#include "handheld/app/CShopApp.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/mainwindow/CMainListDlg.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "platform/db/Connection.h"
#include "platform/services/QtProgramLauncher.h"
#include "tests/desktop/transfer/TransferFixture.h"
#include "tests/desktop/ui/UserTyping.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

const QString kHandheld = QStringLiteral("\\Windows\\shoplistdata.cdb");
const QString kSent = QStringLiteral("Data sent to your Mobile Device.  Use the 'Refresh' command "
                                     "on the tools menu to see the items.");

class CompanionRoadTest : public TransferFixture {
  protected:
    explicit CompanionRoadTest(DbEngine engine = DbEngine::File) : TransferFixture(engine) {
        QDir::setCurrent(folder.applicationFolder());
    }
    ~CompanionRoadTest() override { QDir::setCurrent(workingFolder_); }

    UploadDownloadDialog& shownMainWindow(CompanionWindows& windows) {
        windows.showMainWindow();
        UploadDownloadDialog& main = windows.mainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        return main;
    }
    // The recording services, but for programs started by the real launcher given.
    platform::Services withLauncher(platform::ProgramLauncher& launcher) {
        platform::Services& faked = fake.services();
        return {faked.messageBox, faked.sound,     launcher,         faked.keyboard,
                faked.waitCursor, faked.clipboard, faked.fileDialog, faked.webPages};
    }
    // The set-up window that the main window offers, once it shows; null when it does not.
    static frmSyncSetup* offeredSetUp(UploadDownloadDialog& main) {
        auto* setup = main.findChild<frmSyncSetup*>(QStringLiteral("frmSyncSetup"));
        return setup && QTest::qWaitFor([setup] { return setup->isVisible(); }, 5000) ? setup
                                                                                      : nullptr;
    }
    template <typename Child = QWidget> static Child* child(QWidget& window, const char* name) {
        auto* found = window.findChild<Child*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(QWidget& window, const char* name) {
        QTest::mouseClick(child<QAbstractButton>(window, name), Qt::LeftButton);
    }
    static EditGrid* openGridEditor() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* grid = qobject_cast<EditGrid*>(window); grid && grid->isVisible())
                return grid;
        return nullptr;
    }
    // What the grid shows in the Q column for the item; "(not shown)" when it has no row.
    static QString shownQuantity(EditGrid& grid, const QString& item) {
        const QAbstractItemModel* model =
            grid.findChild<QTableView*>(QStringLiteral("DataGrid1"))->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, GridModel::ItemColumn).data().toString() == item)
                return model->index(row, GridModel::QuantityColumn).data().toString();
        return QStringLiteral("(not shown)");
    }

    int ended = 0;

  private:
    const QString workingFolder_ = QDir::currentPath();
};

} // namespace

// "Send Data to Mobile Device" from the File menu reaches the handheld file.
TEST_F(CompanionRoadTest, SendDataFromTheMenuPutsThePcListOnTheHandheld) {
    settings.setSync(QStringLiteral("Cancelled"));
    CompanionWindows windows(
        data, fake.services(), [this] { ++ended; }, 0);
    UploadDownloadDialog& main = shownMainWindow(windows);
    child<QAction>(main, "SendData")->trigger();
    EXPECT_EQ(fake.messageTexts(), QStringList{kSent});
    const QString all = QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid");
    EXPECT_EQ(device.query(kHandheld, all), folder.query(database, all));
}

// The same road on a file and on a server: the list as one PC keeps it, and as several PCs
// share it.
class CompanionRoadOnBothEngines : public CompanionRoadTest,
                                   public ::testing::WithParamInterface<DbEngine> {
  protected:
    CompanionRoadOnBothEngines()
        : CompanionRoadTest(GetParam()), otherSettings(folder.path(QStringLiteral("other.ini"))),
          otherData(otherSettings, folder.applicationFolder()) {
        otherSettings.setFilePath(database);
        otherData.resolveDatabasePath();
    }
    ~CompanionRoadOnBothEngines() override { delete otherGrid.data(); }

    // The companion of a second PC, with a connection of its own to the same list.
    DesktopSettings otherSettings;
    DataEnvironment1 otherData;
    FakeServices otherFake;
    QPointer<EditGrid> otherGrid;
};

// Typed into the add box, stored by the Add form and seen at once in a second PC's open grid
// editor, sent with synchronization by the set-up, ticked on the handheld, and brought back
// by the grid editor's Sync, which starts the sync manager through the real launcher: here a
// stub in a folder of its own that notes its arguments and hands a synchronization on to the
// real manager. Both PCs' grids read the ticked item again by themselves.
TEST_P(CompanionRoadOnBothEngines, AnItemTypedOnOnePcIsSeenOnTheOtherTickedOnTheHandheldAndSyncedBack) {
    const QString stubFolder = folder.path(QStringLiteral("programs"));
    QDir().mkpath(stubFolder);
    const QString calls = folder.path(QStringLiteral("programs/calls.txt"));
    const QString stub = stubFolder + QStringLiteral("/basketeer-sync");
    folder.writeFile(stub, QStringLiteral("#!/bin/sh\n"
                                          "printf '%s\\n' \"$*\" >> '%1'\n"
                                          "if [ \"$1\" = /syncnow ]; then exec '%2' \"$@\"; fi\n")
                               .arg(calls, QStringLiteral(SYNC_MANAGER_PATH))
                               .toUtf8());
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::QtProgramLauncher launcher(device.device(), stubFolder);
    platform::Services services = withLauncher(launcher);

    CompanionWindows windows(
        data, services, [this] { ++ended; }, 0);
    UploadDownloadDialog& main = shownMainWindow(windows);
    // The set-up is offered at the first start; keeping the PC's data sends it with
    // synchronization and starts the watcher.
    frmSyncSetup* setup = offeredSetUp(main);
    ASSERT_NE(setup, nullptr);

    // This PC's grid editor, and the other PC's open behind it.
    click(main, "EditData");
    EditGrid* grid = openGridEditor();
    ASSERT_NE(grid, nullptr);
    otherGrid = new EditGrid(otherData, otherFake.services());
    otherGrid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(otherGrid));
    ASSERT_EQ(shownQuantity(*otherGrid, QStringLiteral("Bay leaves")), QStringLiteral("(not shown)"));
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));

    // The name typed, Add, and the form filled in.
    typeInto(child(*grid, "Text1"), QStringLiteral("Bay leaves"));
    QTimer::singleShot(0, grid, [grid] {
        ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->addForm().isVisible(); }, 5000));
        frmAddNewItem& form = grid->addForm();
        typeInto(child(form, "cmbStore"), QStringLiteral("Kroger"));
        typeInto(child(form, "cmbDept"), QStringLiteral("Produce"));
        typeInto(child(form, "txtQtyToBuy"), QStringLiteral("2"));
        typeInto(child(form, "txtPrice"), QStringLiteral("1.50"));
        typeInto(child(form, "cmbUnitOfPurchase"), QStringLiteral("jar"));
        click(form, "btnOK");
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(folder.query(database,
                           QStringLiteral("SELECT ID, QtyToBuy, Store, DeptOrder, Price "
                                          "FROM ShoppingLists WHERE ItemName = ?"),
                           {QStringLiteral("Bay leaves")}),
              (QList<QStringList>{{"8", "2", "Kroger", "1", "1.5"}}));
    // The other PC's grid shows it without a Refresh.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shownQuantity(*otherGrid, QStringLiteral("Bay leaves")) == "2"; }, 5000));
    EXPECT_TRUE(otherFake.messageTexts().isEmpty()) << otherFake.messageTexts().join(u'|').toStdString();

    setup->show();
    setup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(setup));
    click(*setup, "Option2");
    click(*setup, "Command1");
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_EQ(fake.messages()[0].text,
              QStringLiteral("Synchronization is now established between your PDA and your "
                             "desktop PC's file called ") +
                  database +
                  QStringLiteral(".  The Basketeer sync service now keeps both lists in step in "
                                 "the background."));

    // On the handheld the item is needed; a tap on its box ticks it.
    {
        FakeServices handheldServices;
        CShopApp app(handheldServices.services(), device.device(), {});
        CMainListDlg window(app);
        window.OnInitDialog();
        window.show();
        CItemListCtrl& list = window.List();
        const QAbstractItemModel& model = *list.model();
        int row = -1;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, ItemListModel::ItemColumn).data().toString() == "Bay leaves")
                row = r;
        ASSERT_GE(row, 0);
        QTest::mouseClick(
            list.viewport(), Qt::LeftButton, {},
            list.visualRect(model.index(row, ItemListModel::QuantityColumn)).center());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          {8, list.visualRect(model.index(row, 0)).center().y()});
        ASSERT_EQ(window.Items().RowAt(row).ticked, 1);
    }

    // The grid editor's Sync button: the manager's outcome shows in the window.
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
    QSignalSpy readHere(&grid->model(), &QAbstractItemModel::modelReset);
    QSignalSpy readThere(&otherGrid->model(), &QAbstractItemModel::modelReset);
    auto* status = child<QLabel>(*grid, "lblSyncStatus");
    QTest::mouseClick(child(*grid, "Command1"), Qt::LeftButton);
    EXPECT_EQ(status->text(), QStringLiteral("Synchronizing..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() != "Synchronizing..."; }, 60000));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Synchronized: ")))
        << status->text().toStdString();
    EXPECT_EQ(folder.query(database,
                           QStringLiteral("SELECT ID, checked FROM ShoppingLists WHERE "
                                          "ItemName = ?"),
                           {QStringLiteral("Bay leaves")}),
              (QList<QStringList>{{"8", "1"}}));
    // The grid has no column for the tick: each PC's grid reads the written list again by
    // itself, and still shows the item as it was.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readHere.count() > 0 && readThere.count() > 0; },
                                5000))
        << readHere.count() << " " << readThere.count();
    EXPECT_EQ(shownQuantity(*grid, QStringLiteral("Bay leaves")), QStringLiteral("2"));
    EXPECT_EQ(shownQuantity(*otherGrid, QStringLiteral("Bay leaves")), QStringLiteral("2"));
    QFile noted(calls);
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
    EXPECT_EQ(noted.readAll(), QByteArray("--watch\n/syncnow\n"));
    EXPECT_EQ(fake.messages().size(), 1);
    EXPECT_TRUE(otherFake.messageTexts().isEmpty()) << otherFake.messageTexts().join(u'|').toStdString();
    grid->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanionRoadOnBothEngines,
                         ::testing::Values(DbEngine::File, DbEngine::Server), DbEngineName());

// A handheld reset after the set-up (its list made anew): the sync service changes nothing and
// says why, and the companion offers the set-up again, where the user says which side holds
// the current data.
TEST_F(CompanionRoadTest, AHandheldListMadeAnewBringsTheSetUpBackAndLosesNothing) {
    CompanionWindows windows(
        data, fake.services(), [this] { ++ended; }, 0);
    UploadDownloadDialog& main = shownMainWindow(windows);
    frmSyncSetup* setup = offeredSetUp(main);
    ASSERT_NE(setup, nullptr);
    click(*setup, "Option2");
    click(*setup, "Command1");
    ASSERT_EQ(fake.messages().size(), 1);
    ASSERT_FALSE(setup->isVisible());
    const QString all = QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid");
    const QList<QStringList> pcRows = folder.query(database, all);
    ASSERT_FALSE(pcRows.isEmpty());

    const QString handheld = device.path(kHandheld);
    ASSERT_TRUE(QFile::remove(handheld));
    db::Connection::createDatabase(handheld, ShoppingListTable::newDatabaseStatements());
    QProcess sync;
    sync.start(QStringLiteral(SYNC_MANAGER_PATH), {QStringLiteral("--now")});
    ASSERT_TRUE(sync.waitForFinished(60000));
    EXPECT_EQ(sync.exitCode(), 8);
    EXPECT_TRUE(sync.readAllStandardError().contains(
        "The handheld's list is not the one last synchronized: it was made anew or put back "
        "from a copy. Nothing was changed."));
    EXPECT_EQ(folder.query(database, all), pcRows);

    // The next time the main window becomes active, the set-up is offered again, saying why.
    click(main, "EditData");
    EditGrid* grid = openGridEditor();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
    grid->close();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->isVisible(); }, 5000));
    auto* reason = child<QLabel>(*setup, "lblReason");
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->text().startsWith(
        QStringLiteral("The lists are no longer synchronized. The handheld's list is not the one "
                       "last synchronized: it was made anew or put back from a copy. Nothing "
                       "was changed.")))
        << reason->text().toStdString();
    EXPECT_TRUE(reason->text().contains(device.path(kHandheld))) << reason->text().toStdString();
    // The line pushes the choice down; nothing lies over another control.
    const char* const parts[] = {"Label2", "lblReason", "Picture1", "frmImport", "Label3"};
    for (const char* name : parts) {
        for (const char* other : parts) {
            if (qstrcmp(name, other) != 0) {
                EXPECT_FALSE(
                    child(*setup, name)->geometry().intersects(child(*setup, other)->geometry()))
                    << name << " " << other;
            }
        }
    }
    EXPECT_TRUE(setup->rect().contains(child(*setup, "btnCancel")->geometry()));

    // Importing the reset handheld's empty list would empty the PC list: the user is asked,
    // and No changes nothing.
    fake.clear();
    click(*setup, "Option1");
    click(*setup, "Command1");
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_TRUE(fake.messages()[0].text.startsWith(
        QStringLiteral("The handheld's list is empty, and this PC's list holds %1 items.")
            .arg(pcRows.size())));
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(folder.query(database, all), pcRows);

    // Keeping the PC's data mends the partnership: the line goes and the next run is in step.
    fake.clear();
    click(*setup, "Option2");
    click(*setup, "Command1");
    ASSERT_EQ(fake.messages().size(), 1);
    EXPECT_FALSE(setup->isVisible());
    EXPECT_EQ(device.query(kHandheld, all).size(), pcRows.size());
    sync.start(QStringLiteral(SYNC_MANAGER_PATH), {QStringLiteral("--now")});
    ASSERT_TRUE(sync.waitForFinished(60000));
    EXPECT_EQ(sync.exitCode(), 0) << sync.readAllStandardError().toStdString();
    windows.transfers().SetupSynchronization();
    EXPECT_FALSE(reason->isVisible());
    EXPECT_EQ(folder.query(database, all), pcRows);
}

// A send from the File menu while the two lists are partners leaves them partners: the
// handheld then holds exactly the PC's rows, and the synchronizations go on from there.
TEST_F(CompanionRoadTest, SendDataFromTheMenuKeepsTheSynchronizationGoing) {
    CompanionWindows windows(
        data, fake.services(), [this] { ++ended; }, 0);
    UploadDownloadDialog& main = shownMainWindow(windows);
    frmSyncSetup* setup = offeredSetUp(main);
    ASSERT_NE(setup, nullptr);
    click(*setup, "Option2");
    click(*setup, "Command1");
    ASSERT_FALSE(setup->isVisible());
    const auto syncNow = [] {
        QProcess sync;
        sync.start(QStringLiteral(SYNC_MANAGER_PATH), {QStringLiteral("--now")});
        EXPECT_TRUE(sync.waitForFinished(60000));
        return std::pair{sync.exitCode(), sync.readAllStandardError().toStdString()};
    };
    const auto execute = [](const QString& file, const QString& sql,
                            const QList<db::Value>& values) {
        db::Connection connection;
        connection.open(file);
        connection.execute(sql, values);
    };

    // A change on the PC, synchronized; then the menu send.
    const QString firstId =
        folder.query(database, QStringLiteral("SELECT min(ID) FROM ShoppingLists"))[0][0];
    execute(database, QStringLiteral("UPDATE ShoppingLists SET QtyToBuy = 7 WHERE ID = ?"),
            {firstId.toInt()});
    auto [status, error] = syncNow();
    ASSERT_EQ(status, 0) << error;
    fake.clear();
    child<QAction>(main, "SendData")->trigger();
    ASSERT_EQ(fake.messageTexts(), QStringList{kSent});

    // The next run finds the lists in step, and a tick on the handheld reaches the PC.
    std::tie(status, error) = syncNow();
    EXPECT_EQ(status, 0) << error;
    execute(device.path(kHandheld),
            QStringLiteral("UPDATE ShoppingLists SET checked = 1 WHERE ID = ?"), {firstId.toInt()});
    std::tie(status, error) = syncNow();
    EXPECT_EQ(status, 0) << error;
    EXPECT_EQ(
        folder.query(database,
                     QStringLiteral("SELECT QtyToBuy, checked FROM ShoppingLists WHERE ID = ?"),
                     {firstId.toInt()}),
        (QList<QStringList>{{"7", "1"}}));
}

// Ending the program with an edit form holding typed changes asks first, as closing the grid
// editor does: Cancel keeps the program and the typing, Yes saves and ends.
TEST_F(CompanionRoadTest, EndingTheProgramKeepsTheEditFormsTypingUntilTheUserSays) {
    settings.setSync(QStringLiteral("Cancelled"));
    CompanionWindows windows(
        data, fake.services(), [this] { ++ended; }, 0);
    UploadDownloadDialog& main = shownMainWindow(windows);
    click(main, "EditData");
    EditGrid* grid = openGridEditor();
    ASSERT_NE(grid, nullptr);
    const QList<QStringList> first =
        folder.query(database, QStringLiteral("SELECT ID FROM ShoppingLists ORDER BY ID LIMIT 1"));
    ASSERT_EQ(first.size(), 1);
    const int id = first[0][0].toInt();
    ASSERT_TRUE(grid->editForm().LoadItemForEdit(id));
    typeInto(child(grid->editForm(), "txtQtyToBuy"), QStringLiteral("17"));

    fake.answer(platform::MessageAnswer::Cancel);
    main.close();
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.isVisible(); }, 5000));
    ASSERT_TRUE(grid->editForm().isVisible());
    EXPECT_EQ(fake.messages().size(), 1);

    fake.answer(platform::MessageAnswer::Yes);
    main.close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(folder.query(database,
                           QStringLiteral("SELECT QtyToBuy FROM ShoppingLists WHERE "
                                          "ID = ?"),
                           {id}),
              QList<QStringList>{{"17"}});
}

// The real launcher, with no sync manager in its folder: the grid editor's Sync says so.
TEST_F(CompanionRoadTest, ASyncManagerThatCannotBeStartedIsReportedByTheGridEditor) {
    settings.setSync(QStringLiteral("Cancelled"));
    const QString empty = folder.path(QStringLiteral("no programs"));
    QDir().mkpath(empty);
    platform::QtProgramLauncher launcher(device.device(), empty);
    platform::Services services = withLauncher(launcher);
    CompanionWindows windows(
        data, services, [this] { ++ended; }, 0);
    UploadDownloadDialog& main = shownMainWindow(windows);
    click(main, "EditData");
    EditGrid* grid = openGridEditor();
    ASSERT_NE(grid, nullptr);
    child<QAction>(*grid, "Sync")->trigger();
    EXPECT_EQ(fake.messageTexts(),
              QStringList{"The Basketeer sync service (basketeer-sync) could not be started, so "
                          "nothing was synchronized. It is installed beside this program."});
    grid->close();
}
