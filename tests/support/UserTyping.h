#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Typing as a user types: the field gets the focus as a tap gives it, and the keys go to
// whatever widget of the window then has the focus, not to a widget inside the field that the
// user never reaches. A key filter or rule that sits on the wrong widget then fails the test.
namespace user_typing {

// The widget that the user's keys reach once the field has been tapped.
inline QWidget* tapToFocus(QWidget* field) {
    field->setFocus(Qt::MouseFocusReason);
    QWidget* focused = field->window()->focusWidget();
    EXPECT_TRUE(focused && (focused == field || field->isAncestorOf(focused) ||
                            focused->focusProxy() == field))
        << "the field " << qPrintable(field->objectName()) << " did not take the focus";
    return focused ? focused : field;
}

// Types the keys into the field after what it holds.
inline void type(QWidget* field, const QString& keys) {
    QTest::keyClicks(tapToFocus(field), keys);
}

// Replaces what the field holds: everything selected with Ctrl+A, then the keys (or Backspace
// for none).
inline void replace(QWidget* field, const QString& keys) {
    QWidget* focused = tapToFocus(field);
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    if (keys.isEmpty())
        QTest::keyClick(focused, Qt::Key_Backspace);
    else
        QTest::keyClicks(focused, keys);
}

} // namespace user_typing
