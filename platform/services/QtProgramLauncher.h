#pragma once

#include "platform/device/DeviceFolder.h"
#include "platform/services/ProgramLauncher.h"

#include <QObject>

namespace platform {

// Stands in for the programs the two sides start. The help viewer "PegHelp.exe" opens its
// page (a handheld path with an optional #anchor) in the desktop's HTML viewer; the
// synchronization manager "wcesmgr.exe" is our basketeer-sync, found in the program folder
// (beside the running program unless another folder is given), started with the same command
// line.
class QtProgramLauncher final : public ProgramLauncher {
  public:
    explicit QtProgramLauncher(DeviceFolder device, QString programFolder = {});
    // Programs still running that were started by run() are waited for a while, then ended.
    ~QtProgramLauncher() override;

    bool start(const QString& program, const QString& commandLine) override;
    bool run(const QString& program, const QString& commandLine,
             std::function<void(const ProgramResult&)> finished) override;

  private:
    QString syncManager() const;

    DeviceFolder device_;
    QString programFolder_;
    // The parent of the processes that run() waits for.
    QObject running_;
};

} // namespace platform
