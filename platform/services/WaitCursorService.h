#pragma once

namespace platform {

// Shows the busy cursor while a long action runs. Calls nest.
class WaitCursorService {
public:
    virtual ~WaitCursorService() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
};

// Shows the busy cursor for the lifetime of the object.
class WaitCursor {
public:
    explicit WaitCursor(WaitCursorService& service) : service_(service) { service_.begin(); }
    ~WaitCursor() { service_.end(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    WaitCursorService& service_;
};

} // namespace platform
