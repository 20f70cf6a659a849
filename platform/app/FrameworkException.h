#pragma once

#include <QString>

#include <exception>

namespace platform {

// Base of the program's own exceptions: it knows how to describe itself to the user.
class FrameworkException : public std::exception {
public:
    virtual QString userText() const = 0;
};

} // namespace platform
