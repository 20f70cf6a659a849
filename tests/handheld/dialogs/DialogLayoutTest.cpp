/*
 * Shows three dialogs (arranging departments, renaming and settings) after OnInitDialog and checks
 * each against a 240 x 268 size. For every direct child it checks two things. First, the child's
 * geometry must lie inside the dialog. Second, its text must fit: width for plain labels and
 * buttons, height for word-wrapped labels, and the size hint for radio buttons. SetUp passes four
 * items in three stores to the fixture's store(), so the dialogs have data to show.
 */
#include "handheld/dialogs/CArrangeDeptsDlg.h"
#include "handheld/dialogs/CRenameDlg.h"
#include "handheld/dialogs/CSettingsDlg.h"
#include "tests/handheld/dialogs/ShopDialogFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

namespace {

// Every dialog fills the handheld's client area, and every caption can be read in full.
class DialogLayoutTest : public ShopDialogFixture {
  protected:
    void SetUp() override {
        store({{"Apples", "Produce", "Safeway"},
               {"Milk", "Dairy", "Trader Joe's"},
               {"Baguette", "Bread and Rolls", "Safeway"},
               {"Soap", "Household", "Kroger"}});
    }

    void checkLayout(QDialog& dialog) {
        SCOPED_TRACE(qPrintable(dialog.objectName()));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.size(), QSize(240, 268));
        // Only direct children are checked; widgets nested inside a container child are not
        // visited.
        for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString name = control->objectName();
            SCOPED_TRACE(qPrintable(name));
            EXPECT_TRUE(dialog.rect().contains(control->geometry()));
            if (auto* label = qobject_cast<QLabel*>(control)) {
                // A wrapped label needs its height-for-width at its current width, while an
                // unwrapped label needs the pixel width of its text on one line.
                const int needed = label->wordWrap()
                                       ? label->heightForWidth(label->width())
                                       : label->fontMetrics().horizontalAdvance(label->text());
                EXPECT_LE(needed, label->wordWrap() ? label->height() : label->width())
                    << qPrintable(label->text());
            } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
                EXPECT_LE(radio->sizeHint().width(), radio->width()) << qPrintable(radio->text());
            } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                // A button must be at least 8 pixels wider than its text.
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8,
                          button->width())
                    << qPrintable(button->text());
            }
            // Every visible control other than a label must be at least one line of its font tall.
            if (control->isVisible() && !qobject_cast<QLabel*>(control)) {
                EXPECT_GE(control->height(), control->fontMetrics().height());
            }
        }
        // A person looks at the pictures when BASKETEER_GRAB_DIR names a folder.
        const QString grabDir = qEnvironmentVariable("BASKETEER_GRAB_DIR");
        if (!grabDir.isEmpty()) {
            // The file is named after the dialog's object name, so each dialog writes its own
            // picture.
            EXPECT_TRUE(dialog.grab().save(QDir(grabDir).filePath(dialog.objectName() + ".png")));
        }
    }
};

TEST_F(DialogLayoutTest, ArrangeDepartments) {
    CArrangeDeptsDlg dialog(app_);
    dialog.OnInitDialog();
    checkLayout(dialog);
}

TEST_F(DialogLayoutTest, Rename) {
    CRenameDlg dialog(app_);
    dialog.OnInitDialog();
    checkLayout(dialog);
}

TEST_F(DialogLayoutTest, Settings) {
    // The values are set before the dialog is built and initialised.
    setRegistryValue(QStringLiteral("dftViewOnLoad"), 0);
    setRegistryValue(QStringLiteral("dftFontSize"), 14);
    setRegistryValue(QStringLiteral("SoundOnLaunch"), 1);
    CSettingsDlg dialog(app_);
    dialog.OnInitDialog();
    checkLayout(dialog);
}

} // namespace
