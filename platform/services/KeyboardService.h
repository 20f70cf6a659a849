#pragma once

namespace platform {

// The on-screen keyboard of a pen computer: raised while the user types into a field.
class KeyboardService {
public:
    virtual ~KeyboardService() = default;
    virtual void setRaised(bool raised) = 0;
};

} // namespace platform
