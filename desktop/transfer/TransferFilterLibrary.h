#pragma once

#include "desktop/transfer/TransferFilter.h"
#include "platform/filter/TransferFilterApi.h"

#include <QLibrary>
#include <QStringList>

#include <memory>

// The transfer filter library, bound by name on first use. It is looked for in the given
// folders in order: beside the program in the build tree, <prefix>/lib/basketeer when
// installed.
class TransferFilterLibrary final : public TransferFilter {
  public:
    explicit TransferFilterLibrary(QStringList folders = defaultFolders());
    ~TransferFilterLibrary() override;

    // The program's own folder, then ../lib/basketeer beside it.
    static QStringList defaultFolders();

    std::int32_t DESKTOPTODEVICE(const QString& desktopPath, const QString& tableList,
                                 bool syncFlag, bool overwriteFlag,
                                 const QString& devicePath) override;
    std::int32_t DEVICETODESKTOP(const QString& desktopPath, const QString& tableList,
                                 bool syncFlag, bool overwriteFlag,
                                 const QString& devicePath) override;

  private:
    // Throws RunTimeError 53 when no folder holds the library, 48 when it cannot be loaded,
    // 453 when it lacks the function.
    transfer_filter::TransferFunction function(const char* name);
    static std::int32_t call(transfer_filter::TransferFunction function, const QString& desktopPath,
                             const QString& tableList, bool syncFlag, bool overwriteFlag,
                             const QString& devicePath);

    QStringList folders_;
    std::unique_ptr<QLibrary> library_;
};
