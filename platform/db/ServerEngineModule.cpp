/*
 * Loads the server engine's module the first time it is needed and hands out its table of
 * functions. Both open() and holdsPassword() go through entry(), which loads under the mutex and
 * keeps the table in entry_. A missing module, a module of another interface version or one
 * without the entry function throws DbError with SQLITE_CANTOPEN and leaves entry_ null, so the
 * next call tries to load again.
 */
#include "platform/db/ServerEngineModule.h"

#include "platform/db/DbError.h"
#include "platform/modules/ModuleFolders.h"

#include <QMutexLocker>

#include <sqlite3.h>

namespace db {

namespace {

QString moduleFileName() {
    return platform::moduleFileName(server_engine::kModuleName);
}

} // namespace

ServerEngineModule::ServerEngineModule(QStringList folders) : folders_(std::move(folders)) {}

QStringList ServerEngineModule::defaultFolders() {
    return platform::moduleFolders(QStringLiteral(BASKETEER_DB_BUILD_DIR));
}

// A function-local static, built once on the first call even when several threads call at once.
ServerEngineModule& ServerEngineModule::programModule() {
    static ServerEngineModule module(defaultFolders());
    return module;
}

std::unique_ptr<Engine> ServerEngineModule::open(const QString& address) {
    return entry().open(address);
}

bool ServerEngineModule::holdsPassword(const QString& address) {
    return entry().holdsPassword(address);
}

void ServerEngineModule::fail(const QString& reason) {
    throw DbError(
        SQLITE_CANTOPEN,
        QStringLiteral("The server engine %1 cannot be loaded: %2").arg(moduleFileName(), reason));
}

const server_engine::Entry& ServerEngineModule::entry() {
    // Connections may open on several threads at once; the module is loaded by one of them.
    const QMutexLocker locked(&loading_);
    // Each call takes the lock, even once the module is loaded.
    if (entry_)
        return *entry_;
    QString reason;
    const auto entryFunction =
        reinterpret_cast<server_engine::EntryFunction>(platform::loadModuleFunction(
            library_, folders_, moduleFileName(), server_engine::kEntryName, reason));
    if (!entryFunction)
        fail(reason);
    const server_engine::Entry* entry = entryFunction();
    // The version is checked before entry_ is set, so no table of another shape is ever kept.
    if (entry && entry->interfaceVersion == server_engine::kInterfaceVersion) {
        entry_ = entry;
        return *entry_;
    }
    const QString found = library_.fileName();
    // A file put right later is then loaded afresh, not found loaded already.
    library_.unload();
    fail(entry ? QStringLiteral("%1 was built for another version of this program.").arg(found)
               : QStringLiteral("%1 has no function %2.")
                     .arg(found, QLatin1String(server_engine::kEntryName)));
}

} // namespace db
