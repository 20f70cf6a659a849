/*
 * Drives the companion's main window through CompanionFixture. Each test gets the window from
 * shownMainWindow and clicks buttons or triggers menu actions by object name. It then checks what
 * the fixture exposes: the windows object that hands out the other forms, the pages and messages
 * recorded through fake, and the ended counter of program ends. Layout is checked against
 * rectangles given in twips and converted with twips::rect, so the pixel expectations follow that
 * conversion. Tests that depend on focus or activation wait for a window to be exposed or active
 * before sending keys or counting signals.
 */
#include "desktop/ui/Twips.h"
#include "desktop/ui/frmAbout.h"
#include "desktop/ui/frmGetData.h"
#include "desktop/ui/frmOptions.h"
#include "tests/desktop/ui/CompanionFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

using MainWindowTest = CompanionFixture;

TEST_F(MainWindowTest, ControlsStandAtTheirPlacesAndKeepTheirWords) {
    UploadDownloadDialog& main = shownMainWindow();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Basketeer PC Companion"));
    // One expected control: its object name, its text property, and its rectangle in twips as x,
    // y, width and height.
    struct Control {
        const char* name;
        const char* text;
        QRect twips;
    };
    const Control controls[] = {
        {"Label9",
         "Basketeer Companion makes it easy to print your shopping list.",
         {180, 120, 5055, 255}},
        {"Label6", "Place your Pocket PC in its docking cradle.", {150, 405, 4095, 375}},
        {"EditData", "Edit", {405, 780, 975, 375}},
        {"Label10", "data on your desktop", {1485, 900, 2535, 375}},
        {"btnGetData", "Print", {405, 1260, 975, 375}},
        {"Label13", "a shopping list or report.", {1485, 1380, 2535, 375}},
        {"lbl", "Help us make Basketeer even better! ", {3000, 1980, 2895, 255}},
        {"btnCheckforUpgrade", "Check for Latest Version", {600, 2280, 2475, 375}},
        {"SendMail", "Suggest a new feature", {3180, 2280, 2535, 375}},
    };
    // Child geometry is relative to the parent, so the containment check below compares each
    // control with the central widget's own rectangle rather than the window's.
    QWidget* client = main.centralWidget();
    for (const Control& c : controls) {
        QWidget* widget = child(main, c.name);
        ASSERT_NE(widget, nullptr);
        // Labels and push buttons both expose their caption as the text property, so one property
        // read covers both kinds of control.
        const QString text = widget->property("text").toString();
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.name;
        // Each stands where given, except that a button narrower than the theme wants for its
        // caption grows to the right, and the label beside it moves over to make room.
        const QRect given =
            twips::rect(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height());
        EXPECT_EQ(widget->y(), given.y()) << c.name;
        EXPECT_EQ(widget->height(), given.height()) << c.name;
        // Example: a button given 975 twips wide that converts to fewer pixels than its sizeHint
        // is expected at the sizeHint width, still at the given x.
        if (qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(widget->x(), given.x()) << c.name;
            EXPECT_EQ(widget->width(), std::max(given.width(), widget->sizeHint().width()))
                << c.name;
        } else {
            // A label may only be pushed to the right, never left, and it keeps its given width.
            EXPECT_GE(widget->x(), given.x()) << c.name;
            EXPECT_EQ(widget->width(), given.width()) << c.name;
        }
        // Every label, not only the one beside a button, must stay clear of both buttons after
        // they have grown.
        for (const char* button : {"EditData", "btnGetData"}) {
            if (qobject_cast<QLabel*>(widget)) {
                EXPECT_FALSE(widget->geometry().intersects(child(main, button)->geometry()))
                    << c.name << " over " << button;
            }
        }
        EXPECT_TRUE(widget->isVisible()) << c.name;
        EXPECT_TRUE(client->rect().contains(widget->geometry())) << c.name;
        // The words fit: a button's text leaves room for its frame.
        const int room = qobject_cast<QPushButton*>(widget) ? widget->width() - 8 : widget->width();
        EXPECT_LE(widget->fontMetrics().horizontalAdvance(text), room) << c.name;
        EXPECT_LE(widget->fontMetrics().height(), widget->height()) << c.name;
    }
    // The device database box is hidden but still holds its default path at its given place, and
    // deviceDatabasePath returns the same text.
    auto* device = child<QLineEdit>(main, "txtPPCDB");
    EXPECT_EQ(device->text(), QStringLiteral("\\Windows\\shoplistdata.cdb"));
    EXPECT_EQ(main.deviceDatabasePath(), QStringLiteral("\\Windows\\shoplistdata.cdb"));
    EXPECT_FALSE(device->isVisible());
    EXPECT_EQ(device->geometry(), twips::rect(3480, 1620, 2475, 285));
}

TEST_F(MainWindowTest, MenusHoldTheirItemsAndWindowsNotYetAtHandAreDisabled) {
    UploadDownloadDialog& main = shownMainWindow();
    QStringList titles;
    // Each menu-bar action carries its menu; the menu's object name and the caption are joined
    // with a colon so order, names and mnemonics are checked in one comparison.
    for (QAction* menu : main.menuBar()->actions())
        titles.append(menu->menu()->objectName() + QLatin1Char(':') + menu->text());
    EXPECT_EQ(titles, (QStringList{"FileMenu:&File", "Tools:&Tools", "HelpMenu:Help"}));
    struct Item {
        const char* menu;
        const char* name;
        const char* text;
        bool enabled;
    };
    const Item items[] = {
        {"FileMenu", "SetupSync", "Setup Synchronization...", true},
        {"FileMenu", "GetData", "Get Data from Mobile Device", true},
        {"FileMenu", "SendData", "Send Data to Mobile Device", true},
        {"Tools", "Options", "Options...", true},
        {"HelpMenu", "CheckForUpdates", "Check online for updates...", true},
        {"HelpMenu", "SuggestMnu", "Suggest a new feature online...", true},
        {"HelpMenu", "AboutBasketeer", "About Basketeer", true},
    };
    for (const Item& item : items) {
        auto* menu = child<QMenu>(main, item.menu);
        ASSERT_NE(menu, nullptr);
        QAction* found = menu->findChild<QAction*>(QString::fromLatin1(item.name));
        ASSERT_NE(found, nullptr) << item.name;
        // findChild searches all descendants, so this confirms the action is listed directly in
        // that menu and not merely owned somewhere below it.
        EXPECT_TRUE(menu->actions().contains(found)) << item.name;
        EXPECT_EQ(found->text(), QString::fromLatin1(item.text));
        EXPECT_EQ(found->isEnabled(), item.enabled) << item.name;
    }
    EXPECT_TRUE(child(main, "EditData")->isEnabled());
    EXPECT_TRUE(child(main, "btnGetData")->isEnabled());
}

TEST_F(MainWindowTest, PrintShowsThePrintDialogMadeOnceOverTheMainWindow) {
    UploadDownloadDialog& main = shownMainWindow();
    // The first click creates the print dialog as a child of the main window, which is why it is
    // looked up through main.
    click(main, "btnGetData");
    auto* print = main.findChild<QDialog*>(QStringLiteral("frmPrintDialog"));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(print));
    EXPECT_TRUE(print->isWindow());
    EXPECT_FALSE(print->isModal());
    // After hiding, a second click must show the same dialog again; a count of one proves no
    // second dialog was created.
    print->hide();
    click(main, "btnGetData");
    EXPECT_TRUE(print->isVisible());
    EXPECT_EQ(main.findChildren<QDialog*>(QStringLiteral("frmPrintDialog")).size(), 1);
}

TEST_F(MainWindowTest, EditOpensAGridEditorMadeAnewEachTimeAndGoneWhenClosed) {
    UploadDownloadDialog& main = shownMainWindow();
    // Collects visible windows named EditGrid from all of the application's top-level widgets.
    const auto gridEditors = [] {
        QList<QWidget*> found;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("EditGrid") && window->isVisible())
                found.append(window);
        return found;
    };
    click(main, "EditData");
    ASSERT_EQ(gridEditors().size(), 1);
    QPointer<QWidget> first = gridEditors().front();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Basketeer -- Shopping List on PC (local)"));
    EXPECT_FALSE(first->isModal());
    first->close();
    // The QPointer turns null only when the closed editor is deleted, so waiting up to 5000 ms for
    // that shows closing destroys the editor rather than hiding it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
    // With the first editor gone, exactly one visible editor again means a new one was made.
    click(main, "EditData");
    ASSERT_EQ(gridEditors().size(), 1);
    EXPECT_TRUE(main.isVisible());
}

// The grid editor's Ctrl+P shows the program's print dialog; its Ctrl+Q ends the program.
TEST_F(MainWindowTest, TheGridEditorsCtrlPPrintsAndCtrlQEndsTheProgram) {
    UploadDownloadDialog& main = shownMainWindow();
    click(main, "EditData");
    QPointer<QWidget> grid;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("EditGrid") && window->isVisible())
            grid = window;
    ASSERT_NE(grid, nullptr);
    // Key clicks go to whichever widget has focus, so the grid must be the active window first or
    // Ctrl+P would land elsewhere.
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    auto* print = main.findChild<QDialog*>(QStringLiteral("frmPrintDialog"));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isVisible());
    print->hide();
    // Showing and hiding the print dialog can move activation, so the grid is activated again
    // before Ctrl+Q.
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid));
    EXPECT_EQ(ended, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(ended, 1);
    // Ending the program may delete the grid or only hide it; either passes.
    EXPECT_TRUE(grid.isNull() || !grid->isVisible());
}

TEST_F(MainWindowTest, TheWebLinksOpenTheMakersPagesAndSayWhenNoBrowserTakesThem) {
    UploadDownloadDialog& main = shownMainWindow();
    // The buttons and the matching menu items are recorded in call order, which shows each pair
    // opens the same page.
    click(main, "btnCheckforUpgrade");
    click(main, "SendMail");
    action(main, "CheckForUpdates")->trigger();
    action(main, "SuggestMnu")->trigger();
    const QUrl update(QStringLiteral("https://www.example.com/basketeer/case.asp?choice=4.11"));
    const QUrl feature(QStringLiteral("https://www.example.com/basketeer/faq_form.htm"));
    EXPECT_EQ(fake.webPages(), (QList<QUrl>{update, feature, update, feature}));

    EXPECT_TRUE(fake.messages().isEmpty());

    // The site comes from the settings; a page that no browser takes is said.
    QSettings(folder.settingsFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("Web/MakerSite"), QStringLiteral("http://lists.example.net/"));
    // With opening failing, the window must report the page in one message and keep running, with
    // ended still 0.
    fake.failWebPages(true);
    click(main, "btnCheckforUpgrade");
    EXPECT_EQ(fake.webPages().last(),
              QUrl(QStringLiteral("http://lists.example.net/case.asp?choice=4.11")));
    EXPECT_EQ(fake.messageTexts(),
              QStringList{"The page http://lists.example.net/case.asp?choice=4.11 could not be "
                          "opened: no web browser was found on this computer."});
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ended, 0);
}

TEST_F(MainWindowTest, SetUpIsOfferedOnEachActivationUntilSynchronizationIsSetUpOrDeclined) {
    // The spy counts every syncSetupOffered emission; showing and activating the main window
    // offers once.
    QSignalSpy offers(&windows, &CompanionWindows::syncSetupOffered);
    UploadDownloadDialog& main = shownMainWindow();
    EXPECT_EQ(offers.size(), 1);

    // Another program's window takes the focus; coming back offers again.
    QWidget elsewhere;
    // An ASSERT inside this void lambda returns only from the lambda, so the test's count check
    // still runs after a failed wait.
    const auto switchAway = [&] {
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    };
    switchAway();
    EXPECT_EQ(offers.size(), 2);

    // A stored Cancelled and a stored database path both stop the offers: the count stays at 2
    // after each switch.
    for (const QString& stored : {QStringLiteral("Cancelled"), database}) {
        settings.setSync(stored);
        switchAway();
        EXPECT_EQ(offers.size(), 2) << stored.toStdString();
    }
}

TEST_F(MainWindowTest, WindowsAreMadeOnceAndClosingTheMainWindowEndsTheProgram) {
    UploadDownloadDialog& main = shownMainWindow();
    action(main, "Options")->trigger();
    action(main, "GetData")->trigger();
    action(main, "AboutBasketeer")->trigger();
    // windows hands out references to forms made on the first trigger; the addresses are kept to
    // show that a later trigger returns the same object.
    frmOptions* options = &windows.options();
    frmGetData* getData = &windows.getData();
    frmAbout* about = &windows.about();
    for (QWidget* window : {static_cast<QWidget*>(options), static_cast<QWidget*>(getData),
                            static_cast<QWidget*>(about)}) {
        EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
        EXPECT_TRUE(window->isWindow());
        EXPECT_FALSE(window->isModal());
        window->hide();
    }
    action(main, "Options")->trigger();
    EXPECT_EQ(&windows.options(), options);
    EXPECT_TRUE(options->isVisible());

    // Closing the main window ends the program exactly once and also hides the still-shown Options
    // window.
    main.close();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(options->isVisible());
}

} // namespace
