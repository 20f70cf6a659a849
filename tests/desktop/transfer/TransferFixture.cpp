/*
 * Sets up transfer tests and takes them down again. The constructor saves three environment
 * variables, then points the device root and the sync folder at the fixture's temporary folders
 * and sets a 300 ms lock timeout. It then picks the library filter. The destructor puts each
 * variable back as it was. useFilter replaces the filter and builds a new context over it, so
 * every change of filter comes with a fresh context.
 */
#include "tests/desktop/transfer/TransferFixture.h"

#include <QDir>
#include <QFile>

namespace {

// qgetenv gives a null array for an unset variable, so null means the variable was absent before
// the fixture; it is then removed rather than set to an empty value.
void restore(const char* name, const QByteArray& value) {
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace

TransferFixture::TransferFixture(DbEngine engine)
    : DesktopDataBase(engine), savedDeviceRoot_(qgetenv("BASKETEER_DEVICE_ROOT")),
      savedSyncDir_(qgetenv("BASKETEER_SYNC_DIR")),
      savedTimeout_(qgetenv("BASKETEER_TRANSFER_LOCK_TIMEOUT_MS")) {
    // The filter library reads these variables, so the transfers run against the fixture's device
    // and sync folders.
    qputenv("BASKETEER_DEVICE_ROOT", QFile::encodeName(device.device().root()));
    qputenv("BASKETEER_SYNC_DIR", QFile::encodeName(folder.path(QStringLiteral("sync"))));
    qputenv("BASKETEER_TRANSFER_LOCK_TIMEOUT_MS", "300");
    useFilter(FilterKind::Library);
}

TransferFixture::~TransferFixture() {
    restore("BASKETEER_DEVICE_ROOT", savedDeviceRoot_);
    restore("BASKETEER_SYNC_DIR", savedSyncDir_);
    restore("BASKETEER_TRANSFER_LOCK_TIMEOUT_MS", savedTimeout_);
}

void TransferFixture::useFilter(FilterKind kind) {
    switch (kind) {
    case FilterKind::Library:
        filter = std::make_unique<TransferFilterLibrary>(
            QStringList{folder.path(QStringLiteral("nowhere")), QStringLiteral(FILTER_FOLDER)});
        break;
    case FilterKind::MissingLibrary:
        filter = std::make_unique<TransferFilterLibrary>(QStringList{folder.applicationFolder()});
        break;
    case FilterKind::SmallStatus:
        filter = std::make_unique<ScriptedFilter>(3);
        break;
    }
    // The context is built after the filter, because it is built from the filter that was just
    // chosen.
    context_ = std::make_unique<TransferContext>(
        TransferContext{data, fake.services(), progress, *filter});
}

void TransferFixture::removeDevice() {
    // Deletes the device root with everything in it, so later transfers find no device.
    QDir(device.device().root()).removeRecursively();
}

void TransferFixture::writeConfirmSound() {
    // Only the file's presence in the application folder is set up; its content is four bytes, not
    // a whole wave file.
    folder.writeFile(QDir(folder.applicationFolder()).filePath(QStringLiteral("syncconfirm.wav")),
                     QByteArray("RIFF"));
}
