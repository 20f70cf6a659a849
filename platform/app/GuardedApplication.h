#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace platform {

// A QApplication that catches exceptions escaping an event handler: the user action that
// raised one ends there, the handler set by the program reports it, and the program keeps
// running.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(std::exception_ptr)>;

    GuardedApplication(int& argc, char** argv);

    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    bool notify(QObject* receiver, QEvent* event) override;

    // The text a user sees for an exception: its own description, or its message.
    static QString describe(std::exception_ptr error);

private:
    ExceptionHandler handler_;
};

} // namespace platform
