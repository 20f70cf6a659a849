#pragma once

#include "platform/device/DeviceFolder.h"
#include "platform/services/Services.h"

#include <memory>

namespace platform {

// The real services, built on Qt, for the running programs.
class QtServices {
public:
    explicit QtServices(DeviceFolder device);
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
