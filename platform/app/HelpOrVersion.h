#pragma once

#include <cstring>

namespace platform {

// True when the command line asks for the program's help or version: those are printed
// before any window system is reached, so that they work in a terminal without a display.
inline bool asksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "--help-all", "-?", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace platform
