#pragma once

#include "platform/device/DeviceFolder.h"

#include <QString>

class DataEnvironment1;
class ProgressWindow;
class TransferFilter;

namespace platform {
struct Services;
}

// What the transfer routines work with: the data environment (current database path,
// application folder, settings), the services for messages and sounds, the progress window,
// the filter, the main window's device path (txtPPCDB) and the device folder.
struct TransferContext {
    DataEnvironment1& data;
    platform::Services& services;
    ProgressWindow& progress;
    TransferFilter& filter;
    QString devicePath = QStringLiteral("\\Windows\\shoplistdata.cdb");
    // Where the handheld's files are, to read its list before a send replaces it and to name
    // its files in messages; the filter finds the same folder.
    platform::DeviceFolder device = platform::DeviceFolder::fromEnvironment();
};
