/*
 * Checks that each window of the companion opens inside the screen's available area with no
 * control cut off. It also checks that the grid editor's bottom row and subtotal survive narrowing
 * and huge totals, and that writing keeps its contrast under a dark palette. The fixture's
 * constructor fixes an English (United States) locale so currency reads as dollars, and it
 * installs the program's two styles. Windows are reached as a user reaches them, through the main
 * window's menu actions, buttons and clicks, via viaMenu and openGridEditor. The free helpers
 * expectFits, inkContrast and pictureOf do the measuring, and grabForALook can save pictures for a
 * person to inspect.
 */
#include "desktop/ui/DeferredIconStyle.h"
#include "desktop/ui/EditGrid.h"
#include "desktop/ui/OneMoment.h"
#include "desktop/ui/ReportPreview.h"
#include "desktop/ui/RoomyButtonStyle.h"
#include "desktop/ui/TransferWindows.h"
#include "desktop/ui/frmAddNewItem.h"
#include "desktop/ui/frmEditDialog.h"
#include "desktop/ui/frmSplash.h"
#include "tests/desktop/ui/CompanionFixture.h"
#include "tests/desktop/ui/UserTyping.h"
#include "tests/support/ModalDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include <cmath>

#include <functional>

namespace {

// Formats a rectangle as "x,y wxh" for failure messages; a rectangle at 10,20 of 300 by 200 reads
// "10,20 300x200".
QString text(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Writes a picture of the window to $BASKETEER_GRAB_DIR, when set, for a person to look a
void grabForALook(QWidget& window, const QString& name) {
    // With the variable unset or empty nothing is written, so ordinary runs leave no files behind.
    const QString folder = qEnvironmentVariable("BASKETEER_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The scale factor goes into the file name so that runs at different scales do not overwrite
    // each other: "EditGrid" at QT_SCALE_FACTOR 1.5 gives EditGrid-x1.5.png, and without the
    // variable it gives EditGrid-x1.png.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    window.grab().save(QDir(folder).filePath(name + QStringLiteral("-x") + scale + ".png"));
}

// The window opens inside the available screen, and nothing in it is cut: every control
// lies inside the window, and every button is at least as wide as its caption asks.
void expectFits(QWidget& window, const QString& name) {
    // The window must already be shown; as an ASSERT, a hidden window ends this helper before any
    // geometry is measured.
    ASSERT_TRUE(window.isVisible()) << name.toStdString();
    // frameGeometry includes the title bar and border, so the whole decorated window must lie
    // within the screen area left free of panels and docks.
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << name.toStdString() << ": " << text(window.frameGeometry()).toStdString() << " in "
        << text(available).toStdString();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Controls of another top-level window parented here, and controls hidden relative to this
        // window, are not judged.
        if (control->window() != &window || !control->isVisibleTo(&window))
            continue;
        // Only buttons, line edits, combo boxes and labels are checked; containers and other
        // widgets are skipped.
        const bool button = qobject_cast<QAbstractButton*>(control);
        if (!button && !qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control) &&
            !qobject_cast<QLabel*>(control))
            continue;
        // What a scrolling view holds is cut on purpose: it scrolls.
        bool scrolled = false;
        // Walks up to the window looking for a scroll area's viewport, which Qt names
        // qt_scrollarea_viewport; anything beneath one may extend past what is visible.
        for (QWidget* up = control->parentWidget(); up && up != &window; up = up->parentWidget())
            scrolled = scrolled || up->objectName() == QStringLiteral("qt_scrollarea_viewport");
        if (scrolled)
            continue;
        // Identifies the control in messages by window, class, object name and its text property,
        // which is empty for widgets that have none.
        const QString what = name + QLatin1Char('/') + control->metaObject()->className() +
                             QLatin1Char(' ') + control->objectName() + QLatin1Char(' ') +
                             control->property("text").toString();
        // The control's rectangle in window coordinates, mapped through every parent, so controls
        // in nested layouts are compared against the window's own rect.
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        EXPECT_TRUE(window.rect().contains(inWindow))
            << what.toStdString() << ": " << text(inWindow).toStdString() << " in "
            << text(window.rect()).toStdString();
        if (button) {
            // A button narrower than its size hint would clip its caption.
            EXPECT_LE(control->sizeHint().width(), control->width()) << what.toStdString();
        }
        // A label's words are all there: none cut at its side, no line cut at its foot.
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                // A wrapping label needs the height that heightForWidth reports at its current
                // width; any less would cut its last lines.
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << what.toStdString();
            } else {
                // An unwrapped label must be as wide as its single line asks.
                EXPECT_LE(label->sizeHint().width(), label->width()) << what.toStdString();
            }
        }
    }
    grabForALook(window, name);
}

// Every window of the companion, opened as the user opens it, over the sample catalog.
class WindowsFitTest : public CompanionFixture {
  protected:
    // A fixed locale makes currency strings such as $15.00 predictable, the sync setting is set to
    // Cancelled, and the same styles the program installs are installed here so that sizes match
    // the running program.
    WindowsFitTest() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        settings.setSync(QStringLiteral("Cancelled"));
        // The program's own style, as it runs.
        DeferredIconStyle::install();
        RoomyButtonStyle::install();
    }
    ~WindowsFitTest() override { QLocale::setDefault(QLocale()); }

    // Opens the grid editor through the main window's EditData control and returns the visible
    // EditGrid found among the top-level windows; if several are visible, the last one listed is
    // taken.
    EditGrid& openGridEditor() {
        click(shownMainWindow(), "EditData");
        EditGrid* grid = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<EditGrid*>(window); editor && editor->isVisible())
                grid = editor;
        EXPECT_NE(grid, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid));
        return *grid;
    }
    // Triggers the main window's action named item and returns its child window named window once
    // that window is exposed.
    QWidget& viaMenu(const char* item, const char* window) {
        UploadDownloadDialog& main = shownMainWindow();
        action(main, item)->trigger();
        QWidget* shown = child(main, window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
        return *shown;
    }
};

TEST_F(WindowsFitTest, EveryWindowOpensInsideTheScreenWithNothingCut) {
    // Each case opens one window the way a user would and checks it; all cases run in order inside
    // one test and share the fixture's main window.
    struct Case {
        const char* name;
        std::function<void()> openAndCheck;
    };
    const auto check = [](QWidget& window, const char* name) {
        expectFits(window, QString::fromLatin1(name));
    };
    const Case cases[] = {
        {"frmSplash",
         [&] {
             // The splash is a local, so it is destroyed when this case ends.
             frmSplash splash(folder.applicationFolder(), fake.services(), 60000);
             splash.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
             check(splash, "frmSplash");
         }},
        {"UploadDownloadDialog", [&] { check(shownMainWindow(), "UploadDownloadDialog"); }},
        {"frmOptions", [&] { check(viaMenu("Options", "frmOptions"), "frmOptions"); }},
        {"frmGetData", [&] { check(viaMenu("GetData", "frmGetData"), "frmGetData"); }},
        {"frmAbout", [&] { check(viaMenu("AboutBasketeer", "frmAbout"), "frmAbout"); }},
        {"frmSyncSetup", [&] { check(viaMenu("SetupSync", "frmSyncSetup"), "frmSyncSetup"); }},
        {"OneMoment",
         [&] {
             // The progress window belongs to the transfer windows and is reused; it is shown
             // non-modally with a status text so the fit check covers that line.
             OneMoment& progress = windows.transfers().oneMoment();
             progress.setStatusText(QStringLiteral("Sending the list to the handheld"));
             progress.showNonModal();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
             check(progress, "OneMoment");
         }},
        {"frmPrintDialog",
         [&] {
             UploadDownloadDialog& main = shownMainWindow();
             // btnGetData opens the print dialog as a child of the main window; its OK button then
             // opens the report preview, which is checked as a second window in the same case.
             click(main, "btnGetData");
             QWidget* print = child(main, "frmPrintDialog");
             ASSERT_TRUE(QTest::qWaitForWindowExposed(print));
             check(*print, "frmPrintDialog");
             click(*print, "OKButton");
             auto* preview = print->findChild<ReportPreview*>();
             ASSERT_NE(preview, nullptr);
             ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
             check(*preview, "ReportPreview");
         }},
        {"EditGrid",
         [&] {
             EditGrid& grid = openGridEditor();
             check(grid, "EditGrid");
             // A department chosen: "All Items" shows beside the filter.
             auto* filter = child<QComboBox>(grid, "cmbDeptFilter");
             // Choosing the Produce department reveals btnAllItems and changes the row of
             // controls, so the window is checked again in that state.
             filter->setCurrentIndex(filter->findText(QStringLiteral("Produce")));
             ASSERT_TRUE(child(grid, "btnAllItems")->isVisible());
             check(grid, "EditGrid-department");
         }},
        {"frmAddNewItem",
         [&] {
             EditGrid& grid = openGridEditor();
             auto* addBox = child<QLineEdit>(grid, "Text1");
             // A name is typed into the add box and then Add is pressed, which brings up the
             // new-item form as a modal dialog; the form is checked and cancelled from the second
             // callback, and the returned flag must be true.
             typeInto(addBox, QStringLiteral("Oat milk"));
             const bool shown = actOnModalDialog<frmAddNewItem>([&] { click(grid, "btnAdd"); },
                                                                [&](frmAddNewItem& form) {
                                                                    check(form, "frmAddNewItem");
                                                                    click(form, "btnCancel");
                                                                });
             EXPECT_TRUE(shown);
         }},
        {"frmEditDialog",
         [&] {
             EditGrid& grid = openGridEditor();
             auto* view = child<QTableView>(grid, "DataGrid1");
             // A click on a row's quantity, then a double-click, as the user does.
             const QPoint cell = view->visualRect(view->model()->index(0, 1)).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
             QWidget* form = child(grid, "frmEditDialog");
             ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
             check(*form, "frmEditDialog");
         }},
    };
    for (const Case& c : cases) {
        // Tags every failure inside the case with its name, since all the cases share one test.
        SCOPED_TRACE(c.name);
        c.openAndCheck();
        // The next case starts from the main window alone.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != windows.mainWindowIfMade())
                window->close();
    }
}

// Relative luminance of a colour, as the web's contrast rules define it.
double luminance(const QColor& colour) {
    // Linearises one colour channel in 0..1: values up to 0.03928 are scaled linearly and larger
    // ones follow the power curve, so 1.0 gives 1 and 0 gives 0.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // Weights the linear channels, green heaviest, so pure white has luminance 1 and pure black
    // has luminance 0.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& one, const QColor& other) {
    const double a = luminance(one);
    const double b = luminance(other);
    // Puts the lighter over the darker, each plus 0.05, so the ratio is never below 1 and the
    // order of the arguments does not matter; black on white gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of writing in a picture: between its commonest colour (the background) and
// the colour furthest from it (the ink).
double inkContrast(const QImage& picture) {
    // Counts pixels per colour; OR-ing in 0xff000000 makes alpha fully opaque, so the same colour
    // at different alphas counts as one.
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    // The commonest colour is taken as the background; a tie keeps whichever comes first in the
    // hash's iteration order, which is unspecified.
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // Starts at 1, so a single-colour or empty picture scores 1, the lowest ratio. Otherwise the
    // result is the strongest contrast of any colour present against the background, so a single
    // far pixel is enough to raise it.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(QColor(background), QColor(it.key())));
    return best;
}

// The part of a window's picture where a control stands.
QImage pictureOf(QWidget& window, QWidget& control, const QMargins& cut = {}) {
    // Maps the control into window coordinates, then shrinks the rectangle by cut (left, top,
    // right, bottom) before grabbing, leaving out borders or parts not meant to be measured.
    const QRect place(control.mapTo(&window, QPoint(0, 0)), control.size());
    return window.grab(place.marginsRemoved(cut)).toImage();
}

TEST_F(WindowsFitTest, NarrowingTheGridEditorNeverHidesTheSubtotalOrSync) {
    EditGrid& grid = openGridEditor();
    // The grid editor's bottom row from left to right: add box, quantity, Add, Clear, subtotal and
    // Sync.
    const QStringList row{"Text1", "qtytobuy", "btnAdd", "btnClr", "txtSubTotal", "Command1"};
    // Widths run from roomy down to 0; resize clamps to the editor's minimum size, so the narrow
    // requests test that minimum, and the trace records the width actually reached.
    for (const int width : {1200, 688, 560, 300, 0}) {
        grid.resize(width, grid.height());
        QCoreApplication::processEvents();
        SCOPED_TRACE(grid.width());
        // A default QRect has right() of -1, so the first control only has to start at x 0 or
        // more.
        QRect before;
        for (const QString& name : row) {
            QWidget* control = child(grid, name.toLatin1().constData());
            ASSERT_TRUE(control->isVisible()) << name.toStdString();
            const QRect place(control->mapTo(&grid, QPoint(0, 0)), control->size());
            EXPECT_TRUE(grid.rect().contains(place)) << name.toStdString();
            // Left to right, none over the one before.
            EXPECT_GT(place.left(), before.right()) << name.toStdString();
            before = place;
            if (qobject_cast<QAbstractButton*>(control)) {
                EXPECT_LE(control->sizeHint().width(), control->width()) << name.toStdString();
            }
        }
        // The sample catalog's subtotal must read whole at every width, not elided.
        EXPECT_EQ(child<QLineEdit>(grid, "txtSubTotal")->text(), QStringLiteral("$15.00"));
        // The add box keeps room for a name of some letters.
        EXPECT_GE(child(grid, "Text1")->width(), 60);
    }
    grabForALook(grid, QStringLiteral("EditGrid-narrowest"));
}

// The width a line edit's text has inside its frame and margins.
int textRoom(const QLineEdit& box) {
    const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    // Subtracts the frame on both sides, a further 4 pixels, and the text margins: a box 120 wide
    // with a 2-pixel frame and no margins leaves 120 - 4 - 4 = 112.
    return box.width() - 2 * frame - 4 - box.textMargins().left() - box.textMargins().right();
}

// The dearest items at the largest quantity: a total of hundreds of billions shows whole, also
// in the narrowest window, with Sync beside it. A total no list could come to (another
// program's figures) keeps its leading digits, and shows whole in the tool tip.
TEST_F(WindowsFitTest, AHugeSubtotalShowsItsLeadingDigits) {
    // whole tells whether the total must appear entire or may be elided.
    const struct {
        double price;
        int quantity;
        bool whole;
    } cases[] = {{9999999, 32767, true}, {1e22, 32767, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        // Writes the case's price and quantity into every listed row before the editor opens, so
        // the editor reads these figures.
        data.Connection1().ensureOpen();
        data.Connection1().execute(
            "update shoppinglists set price = ?, qtytobuy = ? where qtytobuy > 0",
            {c.price, c.quantity});
        // The expected total is price times quantity times five: for the first case 9999999 ×
        // 32767 × 5 = 1,638,349,836,165, formatted as $1,638,349,836,165.00.
        const QString total = QLocale().toCurrencyString(c.price * c.quantity * 5);
        EditGrid& grid = openGridEditor();
        auto* box = child<QLineEdit>(grid, "txtSubTotal");
        for (const int width : {1200, 0}) {
            grid.resize(width, grid.height());
            QCoreApplication::processEvents();
            SCOPED_TRACE(grid.width());
            // The tool tip carries the full formatted total in both cases.
            EXPECT_EQ(box->toolTip(), total);
            const QString shown = box->text();
            if (c.whole) {
                EXPECT_EQ(shown, total);
            } else {
                // An elided total ends with a horizontal ellipsis. What precedes it must be the
                // leading characters of the full total, at least 11 of them plus the ellipsis.
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                EXPECT_TRUE(total.startsWith(shown.chopped(1))) << shown.toStdString();
                EXPECT_GE(shown.size(), 12);
            }
            // The shown text must fit within the room textRoom computes, so nothing is clipped
            // inside the box.
            EXPECT_LE(box->fontMetrics().horizontalAdvance(shown), textRoom(*box));
            const QRect place(box->mapTo(&grid, QPoint(0, 0)), box->size());
            QWidget* sync = child(grid, "Command1");
            const QRect syncPlace(sync->mapTo(&grid, QPoint(0, 0)), sync->size());
            EXPECT_TRUE(grid.rect().contains(syncPlace));
            // Sync must stay inside the window and lie wholly to the right of the subtotal box.
            EXPECT_GT(syncPlace.left(), place.right());
        }
        EXPECT_TRUE(grid.screen()->availableGeometry().contains(grid.frameGeometry()));
        grabForALook(grid, QStringLiteral("EditGrid-huge-subtotal"));
        // Closing the editor lets the next case open a fresh one that reads the updated rows.
        grid.close();
    }
}

TEST_F(WindowsFitTest, WritingReadsInADarkTheme) {
    // The application palette is saved and replaced with a dark one, and it is put back at the
    // end; every window opened in between draws with these colours.
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2e));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x36));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(dark);

    EditGrid& grid = openGridEditor();
    // The word under the Sync arrows: the lower part of the button.
    QWidget* sync = child(grid, "Command1");
    // Three fifths of the button's height is cut from the top, so a button 50 high leaves its
    // lower 20 rows. Each measured part must reach a contrast of at least 4.5.
    const int arrows = sync->height() * 3 / 5;
    EXPECT_GE(inkContrast(pictureOf(grid, *sync, {0, arrows, 0, 0})), 4.5);
    // A 3-pixel margin on every side keeps the box's frame out of the counted colours.
    EXPECT_GE(inkContrast(pictureOf(grid, *child(grid, "txtSubTotal"), {3, 3, 3, 3})), 4.5);
    grabForALook(grid, QStringLiteral("EditGrid-dark"));

    OneMoment& progress = windows.transfers().oneMoment();
    // Shows the success label instead of the waiting text, so lblSuccess is drawn and can be
    // measured.
    progress.setOneMomentVisible(false);
    progress.setSuccessVisible(true);
    progress.showNonModal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    EXPECT_GE(inkContrast(pictureOf(progress, *child(progress, "lblSuccess"))), 4.5);
    grabForALook(progress, QStringLiteral("OneMoment-dark"));

    QWidget& about = viaMenu("AboutBasketeer", "frmAbout");
    EXPECT_GE(inkContrast(pictureOf(about, *child(about, "lblVersion"))), 4.5);
    // The name in the picture, on the picture's own card.
    EXPECT_GE(inkContrast(pictureOf(about, *child(about, "Image1"), {100, 15, 0, 40})), 4.5);
    grabForALook(about, QStringLiteral("frmAbout-dark"));

    // The splash is checked last, and its version label is measured before the old palette is
    // restored.
    frmSplash splash(folder.applicationFolder(), fake.services(), 60000);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_GE(inkContrast(pictureOf(splash, *child(splash, "lblVersion"))), 4.5);
    QApplication::setPalette(before);
}

} // namespace
