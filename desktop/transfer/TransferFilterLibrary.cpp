/*
 * Binds the transfer filter's two entry points from a shared library found by searching folders_
 * in order, loading it on the first call that needs it and holding it in library_ afterwards. Each
 * public call looks its function up by name again, then call() turns the texts into UTF-8 and the
 * flags into 1 or 0 before handing them over. A library that cannot be found, loaded or resolved
 * surfaces as a RunTimeError, never as a null function.
 */
#include "desktop/transfer/TransferFilterLibrary.h"

#include "desktop/transfer/RunTimeError.h"
#include "platform/modules/ModuleFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString libraryFileName() {
    return platform::moduleFileName(transfer_filter::kLibraryName);
}

} // namespace

// The list's order is the search order: the first folder holding the library wins.
TransferFilterLibrary::TransferFilterLibrary(QStringList folders) : folders_(std::move(folders)) {}

TransferFilterLibrary::~TransferFilterLibrary() = default;

QStringList TransferFilterLibrary::defaultFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    // cleanPath folds the "..", so a program in /usr/bin searches /usr/bin, then
    // /usr/lib/basketeer.
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/../lib/basketeer"))};
}

transfer_filter::TransferFunction TransferFilterLibrary::function(const char* name) {
    // library_ is set only after a successful load, so a failed search or load leaves it empty and
    // the next call searches again.
    if (!library_) {
        const QString found = platform::findInFolders(folders_, libraryFileName());
        if (found.isEmpty())
            throw RunTimeError(RunTimeError::kFileNotFound,
                               QStringLiteral("File not found: %1").arg(libraryFileName()));
        auto library = std::make_unique<QLibrary>(found);
        if (!library->load())
            throw RunTimeError(RunTimeError::kDllLoadFailed,
                               QStringLiteral("Error in loading DLL"));
        library_ = std::move(library);
    }
    // The entry point is not cached; each transfer resolves it anew from the loaded library.
    const auto resolved =
        reinterpret_cast<transfer_filter::TransferFunction>(library_->resolve(name));
    if (!resolved)
        throw RunTimeError(RunTimeError::kDllEntryPointMissing,
                           QStringLiteral("Can't find DLL entry point %1 in %2")
                               .arg(QLatin1String(name), libraryFileName()));
    return resolved;
}

std::int32_t TransferFilterLibrary::call(transfer_filter::TransferFunction function,
                                         const QString& desktopPath, const QString& tableList,
                                         bool syncFlag, bool overwriteFlag,
                                         const QString& devicePath) {
    // The filter takes 8-bit texts: UTF-8, so that every name arrives as typed.
    return function(desktopPath.toUtf8().constData(), tableList.toUtf8().constData(),
                    syncFlag ? 1 : 0, overwriteFlag ? 1 : 0, devicePath.toUtf8().constData());
}

std::int32_t TransferFilterLibrary::DESKTOPTODEVICE(const QString& desktopPath,
                                                    const QString& tableList, bool syncFlag,
                                                    bool overwriteFlag, const QString& devicePath) {
    // function() runs while call's arguments are evaluated, so a missing library or entry point
    // throws before anything reaches the filter.
    return call(function(transfer_filter::kDesktopToDevice), desktopPath, tableList, syncFlag,
                overwriteFlag, devicePath);
}

std::int32_t TransferFilterLibrary::DEVICETODESKTOP(const QString& desktopPath,
                                                    const QString& tableList, bool syncFlag,
                                                    bool overwriteFlag, const QString& devicePath) {
    return call(function(transfer_filter::kDeviceToDesktop), desktopPath, tableList, syncFlag,
                overwriteFlag, devicePath);
}
