#pragma once

#include "desktop/data/ApplicationFolder.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/ui/frmSplash.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class CompanionWindows;

namespace platform {
struct Services;
}

// The desktop companion from its start: the application folder as the working folder, the
// settings, the database path, the sounds, and then its windows.
class DeskbridgeProgram {
  public:
    // endProgram ends the program at once; by default it leaves the application's event loop.
    DeskbridgeProgram(platform::Services& services, ApplicationFolder folder,
                      const QString& settingsFile, std::function<void()> endProgram = {});
    ~DeskbridgeProgram();

    // Makes the application folder the working folder, resolves the database path (the
    // database is not opened: the first window that needs it reports a missing or unusable
    // file) and puts the companion's sounds there when they are missing. False, after telling
    // the user in a critical box, when the folder cannot be made or entered.
    bool prepare();
    // Shows the splash window; the main window follows when the splash's timer fires.
    void showWindows(int splashInterval = frmSplash::kInterval);

    // The box shown for an error that no handler caught: the error's number, when it has
    // one, and its description.
    void reportUnhandled(std::exception_ptr error);

    const ApplicationFolder& folder() const { return folder_; }
    DesktopSettings& settings() { return settings_; }
    DataEnvironment1& data() { return data_; }
    // The windows, once showWindows() has made them.
    CompanionWindows* windows() const { return windows_.get(); }

  private:
    void reportError(int number, const QString& description);

    platform::Services& services_;
    ApplicationFolder folder_;
    DesktopSettings settings_;
    DataEnvironment1 data_;
    std::function<void()> endProgram_;
    std::unique_ptr<CompanionWindows> windows_;
};
