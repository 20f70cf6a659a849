#pragma once

#include "desktop/data/ApplicationFolder.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"

#include <QString>

namespace platform {
struct Services;
}

// The desktop companion from its start: the application folder as the working folder, the
// settings, the database path and the connection to the PC database.
class DeskbridgeProgram {
  public:
    DeskbridgeProgram(platform::Services& services, ApplicationFolder folder,
                      const QString& settingsFile);

    // Makes the application folder the working folder, resolves the database path and opens
    // Connection1. When something fails, the user is told in a critical box titled
    // "Basketeer" and false comes back.
    bool start();

    const ApplicationFolder& folder() const { return folder_; }
    DesktopSettings& settings() { return settings_; }
    DataEnvironment1& data() { return data_; }

  private:
    void reportError(int number, const QString& description);

    platform::Services& services_;
    ApplicationFolder folder_;
    DesktopSettings settings_;
    DataEnvironment1 data_;
};
