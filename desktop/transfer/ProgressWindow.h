#pragma once

#include <QString>

// The progress window (OneMoment) as the transfer routines drive it: its two labels, one of
// which shows at a time, its status line, showing without blocking, hiding and repainting.
class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    // lblOnemoment ("One Moment Please...") and lblSuccess ("Success!").
    virtual void setOneMomentVisible(bool visible) = 0;
    virtual void setSuccessVisible(bool visible) = 0;
    // txtStatus.
    virtual void setStatusText(const QString& text) = 0;
    virtual QString statusText() const = 0;
    // Shows the window without waiting for it to close.
    virtual void showNonModal() = 0;
    virtual void hideWindow() = 0;
    // Paints the window now, before the caller blocks.
    virtual void repaintNow() = 0;
};
