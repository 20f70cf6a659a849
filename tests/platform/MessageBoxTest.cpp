#include "platform/services/QtServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kLongText = QStringLiteral(
    "The shopping list cannot be opened, so it is shown empty.\n\nFile: "
    "/home/someone/.local/share/basketeer/device/Windows/shoplistdata.cdb\nReason: It holds no "
    "shopping list.");

// Shows a box with the real services while a window the user has moved is active; looks at
// the box while it is open and closes it with its first button.
QRect showBox(platform::MessageBoxWidth width, platform::MessageAnswer* answer = nullptr) {
    platform::QtServices qt(platform::DeviceFolder(QDir::tempPath()), width);
    QRect seen;
    QTimer::singleShot(0, [&seen] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        seen = box->frameGeometry();
        if (const QString folder = qEnvironmentVariable("BASKETEER_SNAPSHOT_DIR");
            !folder.isEmpty())
            box->grab().save(QDir(folder).filePath(box->objectName() + QStringLiteral(".png")));
        // Every wrapped line of the text shows.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"))) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        }
        if (auto* standard = qobject_cast<QMessageBox*>(box))
            standard->button(QMessageBox::Yes)->click();
        else
            QTest::keyClick(box, Qt::Key_Return);
    });
    const platform::MessageAnswer given = qt.services().messageBox.show(
        kLongText, QStringLiteral("Basketeer"), platform::MessageButtons::YesNo,
        platform::MessageIcon::Warning);
    if (answer)
        *answer = given;
    return seen;
}

TEST(MessageBox, AHandheldBoxSitsOverItsMovedWindowAndIsNoWiderThanIt) {
    QWidget window;
    window.setFixedSize(240, 320);
    window.move(500, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    platform::MessageAnswer answer = platform::MessageAnswer::Cancel;
    const QRect box = showBox(platform::MessageBoxWidth::WithinOwner, &answer);
    ASSERT_TRUE(box.isValid());
    EXPECT_LE(box.width(), window.frameGeometry().width());
    EXPECT_LE(std::abs(box.center().x() - window.frameGeometry().center().x()), 2);
    EXPECT_TRUE(window.screen()->availableGeometry().contains(box));
    // Enter takes the first button.
    EXPECT_EQ(answer, platform::MessageAnswer::Yes);
}

TEST(MessageBox, AHandheldBoxBeforeAnyWindowShowsKeepsAPocketWidth) {
    const QRect box = showBox(platform::MessageBoxWidth::WithinOwner);
    ASSERT_TRUE(box.isValid());
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // Pocket-sized, not the screen's width.
    EXPECT_LE(box.width(), 400);
    EXPECT_LT(box.width(), screen.width());
    EXPECT_LE(std::abs(box.center().x() - screen.center().x()), 2);
}

TEST(MessageBox, AStandardBoxSitsOverItsMovedWindowAndStaysOnTheScreen) {
    QWidget window;
    window.resize(400, 300);
    window.move(380, 280);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const QRect box = showBox(platform::MessageBoxWidth::Standard);
    ASSERT_TRUE(box.isValid());
    EXPECT_TRUE(window.screen()->availableGeometry().contains(box));
    EXPECT_TRUE(window.frameGeometry().intersects(box));
}

// Enter gives the default answer: Yes for a plain question, No where No is the safe one; on
// both kinds of box.
TEST(MessageBox, EnterGivesNoOnAQuestionWhoseDefaultIsNo) {
    const struct {
        platform::MessageBoxWidth width;
        platform::MessageButtons buttons;
        platform::MessageAnswer byEnter;
    } cases[] = {
        {platform::MessageBoxWidth::Standard, platform::MessageButtons::YesNo,
         platform::MessageAnswer::Yes},
        {platform::MessageBoxWidth::Standard, platform::MessageButtons::YesNoDefaultNo,
         platform::MessageAnswer::No},
        {platform::MessageBoxWidth::WithinOwner, platform::MessageButtons::YesNoDefaultNo,
         platform::MessageAnswer::No},
    };
    for (const auto& c : cases) {
        platform::QtServices qt(platform::DeviceFolder(QDir::tempPath()), c.width);
        bool seen = false;
        QTimer::singleShot(0, [&seen] {
            QWidget* box = QApplication::activeModalWidget();
            seen = box != nullptr;
            if (box)
                QTest::keyClick(box, Qt::Key_Return);
        });
        const platform::MessageAnswer answer = qt.services().messageBox.show(
            QStringLiteral("Replace the list?"), QStringLiteral("Basketeer"), c.buttons,
            platform::MessageIcon::Warning);
        EXPECT_TRUE(seen) << int(c.buttons);
        EXPECT_EQ(answer, c.byEnter) << int(c.width) << " " << int(c.buttons);
    }
}

} // namespace
