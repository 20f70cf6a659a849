/*
 * Drives the clipboard service of QtServices against the real Qt clipboard. The service is used in
 * steps: open, empty, setText, then close. Without open, both empty and setText return false and
 * leave the clipboard as it was.
 */
#include "platform/services/QtServices.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(QtClipboardService, PutsTheTextOnTheSystemClipboardInItsSteps) {
    platform::QtServices qt(platform::DeviceFolder(QDir::tempPath()));
    platform::ClipboardService& clipboard = qt.services().clipboard;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // A two-line list with CRLF endings and an empty string go through the same steps; the empty
    // one shows that setting no text still succeeds.
    for (const QString& text :
         {QStringLiteral("2 pkg Milk (Dairy)\r\n1  Bread (Bakery)\r\n"), QString()}) {
        ASSERT_TRUE(clipboard.open());
        // empty() clears the text put there earlier, as the next check shows.
        ASSERT_TRUE(clipboard.empty());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
        ASSERT_TRUE(clipboard.setText(text));
        clipboard.close();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    }
}

TEST(QtClipboardService, StepsFailWhileTheClipboardIsClosed) {
    platform::QtServices qt(platform::DeviceFolder(QDir::tempPath()));
    platform::ClipboardService& clipboard = qt.services().clipboard;
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // open() was never called, so both steps fail and the earlier text is kept.
    EXPECT_FALSE(clipboard.empty());
    EXPECT_FALSE(clipboard.setText(QStringLiteral("lost")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

} // namespace
