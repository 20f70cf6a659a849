#pragma once

#include "platform/device/DeviceFolder.h"
#include "platform/services/Services.h"

#include <memory>

namespace platform {

// How wide a message box may grow: as the desktop's standard box does, or no wider than the
// window it covers (a pocket computer's window is its whole screen).
enum class MessageBoxWidth { Standard, WithinOwner };

// The real services, built on Qt, for the running programs. Every message box sits over the
// window it belongs to and stays on the screen.
class QtServices {
  public:
    explicit QtServices(DeviceFolder device,
                        MessageBoxWidth messageBoxWidth = MessageBoxWidth::Standard);
    ~QtServices();
    QtServices(const QtServices&) = delete;
    QtServices& operator=(const QtServices&) = delete;

    Services& services() { return *services_; }

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Services> services_;
};

} // namespace platform
