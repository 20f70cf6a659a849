#pragma once

// The application's one main window, run modally; the program ends when it closes.
class ModalMainWindow {
public:
    virtual ~ModalMainWindow() = default;
    // Initialises the window and runs it; returns 1 for OK, 0 for Cancel.
    virtual int DoModal() = 0;
};
