/*
 * A QApplication whose notify catches every exception escaping event delivery. The exception goes
 * to the program's handler when one is set, or otherwise to a critical message box worded by
 * describe.
 */
#include "platform/app/GuardedApplication.h"

#include "platform/app/FrameworkException.h"

#include <QMessageBox>

namespace platform {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (handler_)
            handler_(std::current_exception());
        else
            QMessageBox::critical(nullptr, applicationName(), describe(std::current_exception()));
        // Returning false marks the event as unhandled, and the event loop carries on.
        return false;
    }
}

QString GuardedApplication::describe(std::exception_ptr error) {
    try {
        // Rethrowing sorts the stored exception by type. FrameworkException comes first because it
        // is also a std::exception.
        std::rethrow_exception(error);
    } catch (const FrameworkException& e) {
        return e.userText();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("An unexpected error occurred.");
    }
}

} // namespace platform
