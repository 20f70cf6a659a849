#pragma once

#include <QString>

class QWidget;

// Replaces a field's text as a user does: a click into the field, Ctrl+A, then the keys
// (Delete for an empty text), each sent to the widget that has the focus, so that the
// field's typing rules see what a user's keys give them. Fails the test when the click does
// not give the field the focus.
void typeInto(QWidget* field, const QString& text);

// Types the keys into the widget, one press and release each; a letter that the test's
// keyboard has no key for arrives as the text of a key press, as an input method gives it.
void typeKeys(QWidget* widget, const QString& keys);
