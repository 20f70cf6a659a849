/*
 * Checks how windows are placed: the pure fitting of a frame into a screen, the restoring of each
 * window's place and size in a later run, the centring of a never-placed window over the main
 * window, and the reading of a stored place from the settings file. WindowPlacesTest drives the
 * fixture's CompanionWindows, and NextRun builds another run over the same settings file and
 * application folder. A place written when one run ends is therefore read back by the next run.
 * The sync offer is answered in advance so it does not interfere.
 */
#include "desktop/ui/WindowPlacement.h"
#include "desktop/ui/EditGrid.h"
#include "tests/desktop/ui/CompanionFixture.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <functional>

namespace {

TEST(WindowPlacementTest, AFrameIsMovedAndCutToLieInsideTheScreen) {
    // Worked case: a 400x300 frame at (700,400) ends at x 1100 > 960, so it moves left to 960−400
    // = 560, and at y 700 > 540, so it moves up to 240. Frames off the screen are moved in with
    // their size kept; a frame larger than the screen is cut to it.
    const QRect screen(0, 0, 960, 540);
    struct Case {
        const char* what;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"inside already", {100, 50, 400, 300}, {100, 50, 400, 300}},
        {"over the right and bottom edges", {700, 400, 400, 300}, {560, 240, 400, 300}},
        {"over the left and top edges", {-120, -40, 400, 300}, {0, 0, 400, 300}},
        {"on a screen that is gone", {3000, 2000, 400, 300}, {560, 240, 400, 300}},
        {"larger than the screen", {-10, 30, 1200, 700}, {0, 0, 960, 540}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::inside(c.frame, screen), c.expected) << c.what;
    // A screen that does not start at the origin.
    EXPECT_EQ(WindowPlacement::inside({0, 0, 300, 200}, {1920, 0, 1280, 1024}),
              QRect(1920, 0, 300, 200));
}

class WindowPlacesTest : public CompanionFixture {
  protected:
    // With the offer already declined, the main window does not show the sync set-up over the
    // windows under test.
    WindowPlacesTest() { settings.setSync(QStringLiteral("Cancelled")); }

    // Each window as the user opens it from the main window of the given run.
    struct Opening {
        const char* name;
        std::function<QWidget*(CompanionWindows&)> open;
        // Whether the user can change its size.
        bool resizable;
    };
    // Each opening first shows the main window. The grid is found by scanning the top-level
    // widgets for a visible EditGrid, and nullptr is returned when none is open.
    static QList<Opening> openings() {
        return {
            {"UploadDownloadDialog",
             [](CompanionWindows& run) -> QWidget* {
                 run.showMainWindow();
                 return &run.mainWindow();
             },
             false},
            {"EditGrid",
             [](CompanionWindows& run) -> QWidget* {
                 run.showMainWindow();
                 click(run.mainWindow(), "EditData");
                 for (QWidget* window : QApplication::topLevelWidgets())
                     if (qobject_cast<EditGrid*>(window) && window->isVisible())
                         return window;
                 return nullptr;
             },
             true},
            {"frmOptions",
             [](CompanionWindows& run) -> QWidget* {
                 run.showMainWindow();
                 action(run.mainWindow(), "Options")->trigger();
                 return child(run.mainWindow(), "frmOptions");
             },
             false},
            {"frmPrintDialog",
             [](CompanionWindows& run) -> QWidget* {
                 run.showMainWindow();
                 click(run.mainWindow(), "btnGetData");
                 return child(run.mainWindow(), "frmPrintDialog");
             },
             false},
        };
    }
    // Fails the test without stopping it on null, and waits until the window is exposed before its
    // geometry is read.
    static QWidget* shown(QWidget* window) {
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    // A further run of the program over the same settings file and list.
    struct NextRun {
        // The members are built in declaration order: the settings first, then the data over them,
        // then the windows over the data. resolveDatabasePath runs after all three exist.
        explicit NextRun(PcFolder& folder, FakeServices& fake)
            : settings(folder.settingsFile()), data(settings, folder.applicationFolder()),
              windows(
                  data, fake.services(), [] {}, 0) {
            data.resolveDatabasePath();
        }
        DesktopSettings settings;
        DataEnvironment1 data;
        CompanionWindows windows;
    };
};

TEST_F(WindowPlacesTest, EachWindowOpensWhereAndAsLargeAsTheUserLeftIt) {
    for (const Opening& opening : openings()) {
        SCOPED_TRACE(opening.name);
        QRect left;
        {
            // QPointer turns null if the window is deleted while it is closed, instead of
            // dangling.
            QPointer<QWidget> window = shown(opening.open(windows));
            ASSERT_TRUE(window);
            const QRect available = window->screen()->availableGeometry();
            // The user moves it (and makes it larger, where it can be).
            const QSize size = opening.resizable ? window->size()
                                                       .grownBy({0, 0, 20, 10})
                                                       .boundedTo(available.size() - QSize(60, 80))
                                                 : window->size();
            window->resize(size);
            window->move(available.topLeft() + QPoint(23, 31));
            // Compares position and client size rather than the frame, since the same values must
            // come back in the next run.
            left = QRect(window->pos(), window->size());
            window->close();
            // The program ends (every window hides) and starts again.
            windows.endProgram();
        }
        NextRun next(folder, fake);
        QWidget* again = shown(opening.open(next.windows));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(QRect(again->pos(), again->size()), left);
        next.windows.endProgram();
    }
}

TEST_F(WindowPlacesTest, AWindowNeverPlacedOpensOverTheWindowItIsOpenedFrom) {
    windows.showMainWindow();
    QWidget& main = windows.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QRect available = main.screen()->availableGeometry();
    // The user has put the main window in the upper left part of the screen, away from its
    // middle, with room around it.
    main.move(available.topLeft() + QPoint(available.width() / 3, available.height() / 3) -
              main.frameGeometry().center() + main.pos());
    for (const Opening& opening : openings()) {
        // Only windows opened from the main window and never placed are checked; the main window
        // itself and the grid are skipped.
        if (QString::fromLatin1(opening.name) == QLatin1String("UploadDownloadDialog") ||
            QString::fromLatin1(opening.name) == QLatin1String("EditGrid"))
            continue;
        SCOPED_TRACE(opening.name);
        QWidget* window = shown(opening.open(windows));
        ASSERT_NE(window, nullptr);
        const QPoint offset = window->frameGeometry().center() - main.frameGeometry().center();
        // Frame centres may differ by at most 2 pixels in Manhattan length, which leaves room for
        // rounding an odd size to a half pixel.
        EXPECT_LE(offset.manhattanLength(), 2)
            << window->frameGeometry().x() << "," << window->frameGeometry().y();
        EXPECT_TRUE(available.contains(window->frameGeometry()));
        window->close();
    }
}

TEST_F(WindowPlacesTest, APlaceKeptOnAScreenThatIsGoneOpensInsideTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QList<QRect> keptPlaces{
        // Right of and below the screen, as on a second screen since unplugged; larger than
        // this screen.
        {available.right() + 500, available.bottom() + 300, available.width() + 400,
         available.height() + 300},
        // Above and left of it.
        {-2000, -1500, 300, 200},
    };
    for (const Opening& opening : openings()) {
        for (const QRect& kept : keptPlaces) {
            SCOPED_TRACE(opening.name);
            // Written through the fixture's settings and read by the NextRun built just after it
            // from the same file.
            settings.setWindowPlace(QString::fromLatin1(opening.name), kept);
            NextRun next(folder, fake);
            QWidget* window = shown(opening.open(next.windows));
            ASSERT_NE(window, nullptr);
            const QRect screen = window->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(window->frameGeometry()))
                << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
            // Nothing of it is cut to get there.
            EXPECT_GE(window->width(), window->minimumSizeHint().width());
            next.windows.endProgram();
        }
    }
}

TEST(WindowPlaceSettingTest, APlaceEditedByHandIsReadAndNonsenseCountsAsNeverKept) {
    PcFolder folder;
    struct Case {
        const char* line;
        std::optional<QRect> place;
    };
    // A place is four integers, and surrounding quotes are accepted. An empty line, letters, three
    // fields, a zero width or a negative height all read as never kept.
    const Case cases[] = {
        {"10, 20, 300, 200", QRect(10, 20, 300, 200)},
        {"\"-40,-30,300,200\"", QRect(-40, -30, 300, 200)},
        {"", std::nullopt},
        {"a, b, c, d", std::nullopt},
        {"10, 20, 300", std::nullopt},
        {"10, 20, 0, 200", std::nullopt},
        {"10, 20, 300, -5", std::nullopt},
    };
    int file = 0;
    for (const Case& c : cases) {
        // Each case gets its own file, so no earlier line can leak into the next reading.
        const QString name = folder.path(QStringLiteral("hand%1.ini").arg(++file));
        folder.writeFile(name, QByteArray("[Windows]\nfrmOptions=") + c.line + "\n");
        EXPECT_EQ(DesktopSettings(name).windowPlace(QStringLiteral("frmOptions")), c.place)
            << c.line;
    }
    // Kept by the program, read back as kept.
    const QString kept = folder.path(QStringLiteral("kept.ini"));
    // A negative x is kept and read back as written; only the reading of hand-edited lines rejects
    // values.
    DesktopSettings(kept).setWindowPlace(QStringLiteral("EditGrid"), QRect(-5, 7, 640, 480));
    EXPECT_EQ(DesktopSettings(kept).windowPlace(QStringLiteral("EditGrid")),
              QRect(-5, 7, 640, 480));
}

} // namespace
