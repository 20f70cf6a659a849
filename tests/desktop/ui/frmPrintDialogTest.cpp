/*
 * Drives the print dialog with clicks and key presses over the fixture's sample list, checking
 * what it offers and what its report previews show. Each test gets a fresh dialog, already shown
 * and exposed, wired to a FakeServices whose recorded messages take the place of message boxes.
 * Previews are found as ReportPreview children of the dialog, and their content is compared as
 * text lines, in which the expected columns are separated by '|'. The tests cover the default and
 * chosen reports, data captured per preview, a broken list or preview library, an empty list,
 * placement on screen, printing to PDF, and layout.
 */
#include "desktop/ui/frmPrintDialog.h"
#include "desktop/ui/ReportPreview.h"
#include "desktop/ui/ReportPreviewModule.h"
#include "tests/desktop/data/DesktopDataFixture.h"
#include "tests/desktop/report/ReportTexts.h"
#include "tests/support/FakeServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class frmPrintDialogTest : public DesktopDataFixture {
  protected:
    // The dialog is shown and exposed before any test body runs, so clicks land on a laid-out
    // window.
    frmPrintDialogTest() {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Finds a child of the dialog by type and object name; a missing one is recorded as a failure
    // and nullptr is returned.
    template <typename Widget> Widget* control(const QString& name) {
        Widget* widget = dialog.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // Clicks a button as a user would: an option on its round mark, a push button in its
    // middle.
    void click(const QString& name) {
        QAbstractButton* button = control<QAbstractButton>(name);
        // A radio button is clicked 8 pixels from its left edge at half its height; every other
        // button is clicked at its centre.
        const QPoint where = qobject_cast<QRadioButton*>(button) ? QPoint(8, button->height() / 2)
                                                                 : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, where);
    }

    // Previews are children of the dialog, and the tests take index 0 as the first one opened.
    QList<ReportPreview*> previews() const { return dialog.findChildren<ReportPreview*>(); }

    static QStringList shown(const ReportPreview* preview) {
        return documentLines(preview->document());
    }

    // fake is declared before dialog, so it is built first and fake.services() is ready when
    // dialog is initialised; data comes from the base fixture, which is built earlier still.
    FakeServices fake;
    frmPrintDialog dialog{data, fake.services()};
};

TEST_F(frmPrintDialogTest, OffersTheThreeReportsWithTheNormalListChosen) {
    EXPECT_EQ(dialog.windowTitle(), "Basketeer");
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(control<QGroupBox>("Frame1")->title(), "Select a report...");
    const QStringList options{"Option1", "Option2", "Option3"};
    QStringList captions;
    for (const QString& name : options)
        captions.append(control<QRadioButton>(name)->text());
    EXPECT_EQ(captions, (QStringList{"Shopping List (Normal, with Notes)",
                                     "Shopping List (Condensed)", "Master Catalog"}));
    EXPECT_TRUE(control<QRadioButton>("Option1")->isChecked());
    EXPECT_EQ(control<QPushButton>("OKButton")->text(), "&Print Preview...");
    EXPECT_TRUE(control<QPushButton>("OKButton")->isDefault());
    EXPECT_EQ(control<QPushButton>("CancelButton")->text(), "Cancel");

    // Clicking Option3 and then Option2 shows that the options exclude one another and that
    // chosenReport follows each click.
    click("Option3");
    EXPECT_FALSE(control<QRadioButton>("Option1")->isChecked());
    EXPECT_EQ(dialog.chosenReport(), ReportKind::MasterCatalog);
    click("Option2");
    EXPECT_FALSE(control<QRadioButton>("Option3")->isChecked());
    EXPECT_EQ(dialog.chosenReport(), ReportKind::ShoppingListCondensed);
}

TEST_F(frmPrintDialogTest, PrintPreviewShowsTheChosenReportBesideTheDialog) {
    click("Option2");
    click("OKButton");
    // The click creates the preview at once, but it may become visible later, hence the wait of up
    // to 5 seconds.
    ASSERT_EQ(previews().size(), 1);
    ReportPreview* preview = previews().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->isVisible(); }, 5000));
    EXPECT_EQ(preview->windowTitle(), "Basketeer Shopping List");
    EXPECT_FALSE(preview->isModal());
    // No modal widget is active, so the user can still work in both windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
    // The first three lines: the title, the column headings and the first item row.
    EXPECT_EQ(shown(preview).mid(0, 3), (QStringList{"Shopping List", "Price Per|Subtotal|Cpn?",
                                                     "1|box|Tea|Drinks #1|$4.00|$4.00|0"}));
    // The preview widget's page count must equal the number of pages the report document laid out.
    EXPECT_EQ(preview->findChild<QPrintPreviewWidget*>()->pageCount(),
              int(preview->document().pages.size()));
    EXPECT_TRUE(fake.messages().isEmpty());
}

TEST_F(frmPrintDialogTest, TwoPreviewsKeepTheDataEachReadAtItsOwnPreview) {
    click("OKButton");
    // The data changes between the two previews: apples now have 4 to buy, which adds 4 × $1.25 =
    // $5.00 and takes the total from $15.00 to $20.00.
    data.Connection1().execute("update shoppinglists set qtytobuy = 4 where itemname = 'apples'");
    // Enter presses the default button.
    QTest::keyClick(&dialog, Qt::Key_Return);
    ASSERT_EQ(previews().size(), 2);
    ReportPreview* before = previews()[0];
    ReportPreview* after = previews()[1];
    ASSERT_TRUE(QTest::qWaitFor([&] { return before->isVisible() && after->isVisible(); }, 5000));
    // Laid out again (as on a new page set-up), the first still shows the list of its time.
    before->findChild<QPrintPreviewWidget*>()->updatePreview();
    const auto hasApples = [](const QStringList& lines) {
        return lines.contains("4|lb|apples|Produce|$1.25|$5.00|1");
    };
    // The first preview must still lack the apples row and keep $15.00 after relayout, so its
    // document is fixed when it is made; the second preview shows the change.
    EXPECT_FALSE(hasApples(shown(before)));
    EXPECT_TRUE(shown(before).contains("Estimated total:|$15.00"));
    EXPECT_TRUE(hasApples(shown(after)));
    EXPECT_TRUE(shown(after).contains("Estimated total:|$20.00"));
}

TEST_F(frmPrintDialogTest, CancelHidesTheDialogAndLeavesThePreviewsOpen) {
    click("Option3");
    click("OKButton");
    ASSERT_EQ(previews().size(), 1);
    // Cancel hides the dialog without closing the preview it opened.
    click("CancelButton");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(previews().front()->isVisible());
    EXPECT_EQ(shown(previews().front()).front(), "Master Catalog");

    // Shown again, the dialog is the same one with the choice it had.
    dialog.show();
    EXPECT_TRUE(control<QRadioButton>("Option3")->isChecked());
    // Closing the preview must take it out of the dialog's children within 5 seconds.
    previews().front()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return previews().size() == 0; }, 5000));
}

TEST_F(frmPrintDialogTest, AListThatCannotBeOpenedIsReportedAndNothingIsPreviewed) {
    // A file holding plain text in place of a list; the click must raise one critical message
    // naming that path, open no preview, and leave the dialog up.
    const QString broken = folder.path("broken.mdb");
    folder.writeFile(broken, "not a list");
    data.setDatabasePath(broken);
    click("OKButton");
    EXPECT_TRUE(previews().isEmpty());
    ASSERT_EQ(fake.messages().size(), 1);
    const FakeServices::Message& message = fake.messages().front();
    EXPECT_EQ(message.caption, "Basketeer");
    EXPECT_EQ(message.icon, platform::MessageIcon::Critical);
    EXPECT_TRUE(message.text.startsWith("The report cannot be made."))
        << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(broken));
    EXPECT_TRUE(dialog.isVisible());
}

// Without its previews' library the dialog says which file is missing and why, and stays usable.
TEST_F(frmPrintDialogTest, APreviewLibraryThatCannotBeLoadedIsNamedWithTheReason) {
    const QString empty = folder.path("empty");
    const QString broken = folder.path("broken");
    QDir().mkpath(empty);
    // One folder is empty; the other holds a file with the library's name but no library in it.
    folder.writeFile(broken + "/libbasketeer-report-preview.so", "not a library");
    const struct {
        QString folder;
        // reason is the text each message must contain: for the empty folder, the list of folders
        // searched; for the broken file, its full path.
        QString reason;
    } cases[] = {{empty, "it is in none of the folders " + empty + "."},
                 {broken, broken + "/libbasketeer-report-preview.so"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.folder.toStdString());
        FakeServices services;
        // The module searches only the case's folder, and it is passed to this dialog.
        ReportPreviewModule module({each.folder});
        frmPrintDialog without(data, services.services(), module);
        without.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&without));
        QPushButton* preview = without.findChild<QPushButton*>("OKButton");
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
        // No QDialog child means no preview was opened.
        EXPECT_TRUE(without.findChildren<QDialog*>().isEmpty());
        ASSERT_EQ(services.messages().size(), 1);
        const FakeServices::Message& message = services.messages().front();
        EXPECT_EQ(message.caption, "Basketeer");
        EXPECT_EQ(message.icon, platform::MessageIcon::Critical);
        EXPECT_TRUE(message.text.startsWith(
            "The report preview libbasketeer-report-preview.so cannot be loaded: "))
            << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(each.reason)) << message.text.toStdString();
        EXPECT_TRUE(without.isVisible());
        // Tried again, it says so again and still opens nothing.
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
        // A second click gives a second message, so a failed load is tried and reported on every
        // click.
        EXPECT_EQ(services.messages().size(), 2);
        EXPECT_TRUE(without.findChildren<QDialog*>().isEmpty());
    }
}

TEST_F(frmPrintDialogTest, AnEmptyListIsSaidAndPreviewedWithANoughtTotal) {
    // With the list cleared, the click gives an information message and still opens a preview
    // holding only the title, a $0.00 total and the page footer.
    data.ClearList();
    click("OKButton");
    EXPECT_EQ(fake.messageTexts(), QStringList{"There are no items on the shopping list."});
    EXPECT_EQ(fake.messages().front().icon, platform::MessageIcon::Information);
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(shown(previews().front()),
              (QStringList{"Shopping List", "Estimated total:|$0.00", "Page 1 of 1"}));
}

TEST_F(frmPrintDialogTest, ThePreviewOpensInsideTheScreenOfTheDialog) {
    // The dialog in the screen's far corner: the preview, larger, still opens inside.
    const QRect screen = dialog.screen()->availableGeometry();
    // A QRect's right() is its last pixel, so right() + 1 minus the frame width puts the frame
    // flush with the edge. On a 1920-wide screen starting at 0, a 400-wide frame starts at x 1520
    // and ends at 1919; the bottom edge is treated the same way.
    dialog.move(screen.right() + 1 - dialog.frameGeometry().width(),
                screen.bottom() + 1 - dialog.frameGeometry().height());
    click("OKButton");
    ASSERT_EQ(previews().size(), 1);
    ReportPreview* preview = previews().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    // The preview must open on the dialog's own screen and fit wholly inside that screen's
    // available area.
    EXPECT_EQ(preview->screen(), dialog.screen());
    EXPECT_TRUE(screen.contains(preview->frameGeometry()))
        << qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                          .arg(preview->frameGeometry().x())
                          .arg(preview->frameGeometry().y())
                          .arg(preview->frameGeometry().width())
                          .arg(preview->frameGeometry().height())
                          .arg(screen.width())
                          .arg(screen.height()));
    // Where the screen has room, a whole page at a readable size.
    EXPECT_GE(preview->width(), std::min(700, screen.width() / 2));
}

// The user prints the preview to a PDF file: the print button of the preview's toolbar opens
// the print dialog, where they choose printing to a file, name it and print.
TEST_F(frmPrintDialogTest, APdfIsWrittenFromThePreviewWindow) {
    click("Option3");
    click("OKButton");
    ASSERT_EQ(previews().size(), 1);
    // A QPointer becomes null once the preview is destroyed, which the test waits for after
    // printing.
    QPointer<ReportPreview> preview = previews().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    const QString pdf = folder.path("catalog.pdf");

    // fault starts as a failure and is cleared only when the timer has filled in the dialog, so a
    // print dialog that never appears still fails the test.
    QString fault = "the print dialog did not open";
    // The print dialog runs modally and blocks the click that opens it; a 50 ms timer keeps firing
    // inside its event loop, finds it as the active modal widget and answers it.
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* printDialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!printDialog)
            return;
        // Polling stops as soon as the dialog is found, so it is answered only once.
        answer.stop();
        auto* printers = printDialog->findChild<QComboBox*>("printers");
        auto* fileName = printDialog->findChild<QLineEdit*>("filename");
        auto* buttons = printDialog->findChild<QDialogButtonBox*>();
        // The printer list, the file name field and the button box are looked up by type and
        // object name; without the PDF entry or either control, the dialog is rejected and the
        // fault says why.
        const int toFile = printers ? printers->findText("Print to File (PDF)") : -1;
        if (toFile < 0 || !fileName || !buttons) {
            fault = "the print dialog offers no PDF file";
            printDialog->reject();
            return;
        }
        printers->setFocus();
        // Home, then Down until the PDF entry is current, chooses it by keys as a user would.
        QTest::keyClick(printers, Qt::Key_Home);
        while (printers->currentIndex() < toFile)
            QTest::keyClick(printers, Qt::Key_Down);
        // The typed path replaces whatever file name the dialog proposed.
        QTest::mouseDClick(fileName, Qt::LeftButton);
        fileName->selectAll();
        QTest::keyClicks(fileName, pdf);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        fault.clear();
    });
    answer.start();
    QAction* print = nullptr;
    // The toolbar's Print action is found by its text, and its button is then clicked to open the
    // print dialog.
    for (QAction* action : preview->findChildren<QAction*>())
        if (action->text() == "Print")
            print = action;
    ASSERT_NE(print, nullptr);
    QWidget* button = preview->findChild<QToolBar*>()->widgetForAction(print);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();

    // Printed, the preview closes; the file holds the catalog under its own title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.isNull(); }, 5000));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Master Catalog")) << text.toStdString();
    // simplified collapses the PDF text's whitespace, so the first item row can be matched as one
    // line with single spaces.
    EXPECT_TRUE(text.simplified().contains("1 box Tea Drinks #1 $4.00")) << text.toStdString();
    EXPECT_EQ(pdfTitle(pdf), "Master Catalog");
}

TEST_F(frmPrintDialogTest, LooksLikeADialog) {
    // When BASKETEER_GRAB_DIR is set, pictures of the dialog and its preview are saved there for
    // inspection.
    const QString grabDir = qEnvironmentVariable("BASKETEER_GRAB_DIR");
    click("OKButton");
    ASSERT_EQ(previews().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return previews().front()->isVisible(); }, 5000));
    // Every control lies inside the dialog and no two overlap.
    const QList<QWidget*> controls{control<QWidget>("Frame1"), control<QWidget>("OKButton"),
                                   control<QWidget>("CancelButton")};
    // geometry is in each control's parent coordinates and is checked against the dialog's own
    // rect.
    for (QWidget* widget : controls)
        EXPECT_TRUE(dialog.rect().contains(widget->geometry()))
            << widget->objectName().toStdString();
    EXPECT_FALSE(controls[0]->geometry().intersects(controls[1]->geometry()));
    EXPECT_FALSE(controls[1]->geometry().intersects(controls[2]->geometry()));
    if (!grabDir.isEmpty()) {
        dialog.grab().save(grabDir + "/frmPrintDialog.png");
        previews().front()->grab().save(grabDir + "/ReportPreview.png");
    }
}

} // namespace
