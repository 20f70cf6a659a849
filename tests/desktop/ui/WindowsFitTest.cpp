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
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <functional>

namespace {

QString text(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Writes a picture of the window to $BASKETEER_GRAB_DIR, when set, for a person to look a
void grabForALook(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("BASKETEER_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    window.grab().save(QDir(folder).filePath(name + QStringLiteral("-x") + scale + ".png"));
}

// The window opens inside the available screen, and nothing in it is cut: every control
// lies inside the window, and every button is at least as wide as its caption asks.
void expectFits(QWidget& window, const QString& name) {
    ASSERT_TRUE(window.isVisible()) << name.toStdString();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << name.toStdString() << ": " << text(window.frameGeometry()).toStdString() << " in "
        << text(available).toStdString();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->window() != &window || !control->isVisibleTo(&window))
            continue;
        const bool button = qobject_cast<QAbstractButton*>(control);
        if (!button && !qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control) &&
            !qobject_cast<QLabel*>(control))
            continue;
        // What a scrolling view holds is cut on purpose: it scrolls.
        bool scrolled = false;
        for (QWidget* up = control->parentWidget(); up && up != &window; up = up->parentWidget())
            scrolled = scrolled || up->objectName() == QStringLiteral("qt_scrollarea_viewport");
        if (scrolled)
            continue;
        const QString what = name + QLatin1Char('/') + control->metaObject()->className() +
                             QLatin1Char(' ') + control->objectName() + QLatin1Char(' ') +
                             control->property("text").toString();
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        EXPECT_TRUE(window.rect().contains(inWindow))
            << what.toStdString() << ": " << text(inWindow).toStdString() << " in "
            << text(window.rect()).toStdString();
        if (button) {
            EXPECT_LE(control->sizeHint().width(), control->width()) << what.toStdString();
        }
        // A label's words are all there: none cut at its side, no line cut at its foot.
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << what.toStdString();
            } else {
                EXPECT_LE(label->sizeHint().width(), label->width()) << what.toStdString();
            }
        }
    }
    grabForALook(window, name);
}

// Every window of the companion, opened as the user opens it, over the sample catalog.
class WindowsFitTest : public CompanionFixture {
  protected:
    WindowsFitTest() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        settings.setSync(QStringLiteral("Cancelled"));
        // The program's own style, as it runs.
        DeferredIconStyle::install();
        RoomyButtonStyle::install();
    }
    ~WindowsFitTest() override { QLocale::setDefault(QLocale()); }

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
    QWidget& viaMenu(const char* item, const char* window) {
        UploadDownloadDialog& main = shownMainWindow();
        action(main, item)->trigger();
        QWidget* shown = child(main, window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
        return *shown;
    }
};

TEST_F(WindowsFitTest, EveryWindowOpensInsideTheScreenWithNothingCut) {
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
             OneMoment& progress = windows.transfers().oneMoment();
             progress.setStatusText(QStringLiteral("Sending the list to the handheld"));
             progress.showNonModal();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
             check(progress, "OneMoment");
         }},
        {"frmPrintDialog",
         [&] {
             UploadDownloadDialog& main = shownMainWindow();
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
             filter->setCurrentIndex(filter->findText(QStringLiteral("Produce")));
             ASSERT_TRUE(child(grid, "btnAllItems")->isVisible());
             check(grid, "EditGrid-department");
         }},
        {"frmAddNewItem",
         [&] {
             EditGrid& grid = openGridEditor();
             auto* addBox = child<QLineEdit>(grid, "Text1");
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
        SCOPED_TRACE(c.name);
        c.openAndCheck();
        // The next case starts from the main window alone.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != windows.mainWindowIfMade())
                window->close();
    }
}

} // namespace
