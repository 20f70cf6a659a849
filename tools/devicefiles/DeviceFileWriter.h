#pragma once

#include "platform/device/DeviceFolder.h"
#include "tools/devicefiles/DeviceFiles.h"

#include <QStringList>

// Puts the device files in place under a device root. A file that is already there (in any
// letter case) is the user's and is kept, unless replacing is asked for.
class DeviceFileWriter {
  public:
    struct Outcome {
        QStringList written; // local paths
        QStringList kept;    // local paths left as they were
        QString error;       // empty when every file was written or kept
    };

    explicit DeviceFileWriter(platform::DeviceFolder device);

    Outcome write(const QList<devicefiles::DeviceFile>& files, bool replace) const;

  private:
    platform::DeviceFolder device_;
};
