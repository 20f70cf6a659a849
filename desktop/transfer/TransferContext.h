#pragma once

#include <QString>

class DataEnvironment1;
class ProgressWindow;
class TransferFilter;

namespace platform {
struct Services;
}

// What the transfer routines work with: the data environment (current database path,
// application folder, settings), the services for messages and sounds, the progress window,
// the filter and the main window's device path (txtPPCDB).
struct TransferContext {
    DataEnvironment1& data;
    platform::Services& services;
    ProgressWindow& progress;
    TransferFilter& filter;
    QString devicePath = QStringLiteral("\\Windows\\shoplistdata.cdb");
};
