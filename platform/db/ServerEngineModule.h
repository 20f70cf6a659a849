#pragma once

#include "platform/db/ServerEngineEntry.h"

#include <QLibrary>
#include <QMutex>
#include <QStringList>

namespace db {

// The server engine, which lives in a module of its own (libbasketeer-pg-engine.so) loaded at
// the first use of a server address: libpq and the libraries it brings would add half again to
// the libraries every start loads, and most starts use a file. The module is looked for in the
// given folders in order and, once loaded, stays for the rest of the run: its engines may live
// as long.
class ServerEngineModule {
  public:
    explicit ServerEngineModule(QStringList folders);
    ServerEngineModule(const ServerEngineModule&) = delete;
    ServerEngineModule& operator=(const ServerEngineModule&) = delete;

    // Beside the program, <prefix>/lib/basketeer beside an installed program, and last the
    // build tree, where the tests and benchmarks find it.
    static QStringList defaultFolders();
    // The module of this program's connections, looked for in the default folders.
    static ServerEngineModule& programModule();

    // Both throw DbError, as a server that cannot be reached does, when the module is missing
    // or cannot be loaded, naming it and the reason.
    std::unique_ptr<Engine> open(const QString& address);
    bool holdsPassword(const QString& address);

  private:
    const server_engine::Entry& entry();
    [[noreturn]] static void fail(const QString& reason);

    const QStringList folders_;
    QMutex loading_;
    QLibrary library_;
    const server_engine::Entry* entry_ = nullptr;
};

} // namespace db
