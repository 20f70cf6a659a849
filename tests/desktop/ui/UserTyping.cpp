/*
 * Types text into widgets through real mouse and key events, so the widgets' own input handling
 * runs. typeInto brings the field's window to the front and clicks until the focus is in the field
 * or one of its children, then selects all and passes the text to typeKeys. typeKeys sends ASCII
 * characters as key clicks and any other character as a press and release that carry only the
 * text.
 */
#include "tests/desktop/ui/UserTyping.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

void typeInto(QWidget* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    QWidget* window = field->window();
    QWidget* clicked = field;
    // A combo box is clicked in its line edit and a scroll area in its viewport, the parts that
    // take the click.
    if (auto* combo = qobject_cast<QComboBox*>(field))
        clicked = combo->lineEdit();
    else if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
        clicked = area->viewport();
    const auto hasFocus = [field] {
        QWidget* focused = QApplication::focusWidget();
        return focused == field || (focused && field->isAncestorOf(focused));
    };
    // The window the user clicks into is the active one; an activation still on its way to
    // another window is waited for and the click made again, as a user would.
    for (int attempt = 0; attempt < 3 && !hasFocus(); ++attempt) {
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            EXPECT_TRUE(
                QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
                << qPrintable(field->objectName());
        }
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(4, clicked->height() / 2));
        static_cast<void>(QTest::qWaitFor(hasFocus, 200));
    }
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused == field || (focused && field->isAncestorOf(focused)))
        << qPrintable(field->objectName()) << " has the focus: "
        << (focused ? qPrintable(focused->objectName() + QLatin1Char(' ') +
                                 QLatin1String(focused->metaObject()->className()) +
                                 QLatin1Char(' ') + focused->window()->objectName())
                    : "nothing");
    // The keys go to the focused widget, which may be a child of field, such as a combo box's line
    // edit.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(focused, Qt::Key_Delete);
    else
        typeKeys(focused, text);
}

void typeKeys(QWidget* widget, const QString& keys) {
    for (const QChar key : keys) {
        // A character above 0x7F has no key in QTest; for example "é" is sent as key code 0 with
        // the text "é".
        if (key.unicode() < 0x80) {
            QTest::keyClick(widget, key.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(widget, &release);
    }
}
