#pragma once

#include <QString>

#include <functional>

namespace platform {

// How a program that was waited for ended: its exit status (-1 when it did not end by
// itself) and what it printed, both of its output streams together.
struct ProgramResult {
    int exitCode = -1;
    QString output;
};

// Starts another program without waiting for it; the result says whether it started.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // program is the name the handheld knows (such as "PegHelp.exe"); commandLine is passed
    // on as one text.
    virtual bool start(const QString& program, const QString& commandLine) = 0;
    // The same, and finished is called on this thread with the program's result once it has
    // ended; the caller does not wait. False, and finished is never called, when the program
    // could not be started.
    virtual bool run(const QString& program, const QString& commandLine,
                     std::function<void(const ProgramResult&)> finished) = 0;
};

} // namespace platform
