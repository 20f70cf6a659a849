#pragma once

#include <QString>

namespace platform {

// Starts another program without waiting for it; the result says whether it started.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // program is the name the handheld knows (such as "PegHelp.exe"); commandLine is passed
    // on as one text.
    virtual bool start(const QString& program, const QString& commandLine) = 0;
};

} // namespace platform
