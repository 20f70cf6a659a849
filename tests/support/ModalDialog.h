#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs action, during which a modal dialog of type Dialog opens (in the action's own event
// loop, as a real exec() does); user acts on it and closes it. A dialog the user left open
// fails the test and is closed. Returns whether the dialog was seen.
template <typename Dialog>
bool actOnModalDialog(const std::function<void()>& action,
                      const std::function<void(Dialog&)>& user) {
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        shown = true;
        user(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->reject();
        }
    });
    poll.start();
    action();
    poll.stop();
    return shown;
}
