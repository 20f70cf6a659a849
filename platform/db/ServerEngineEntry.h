#pragma once

#include "platform/db/Engine.h"

#include <QString>

#include <memory>

// What the server engine's module (libbasketeer-pg-engine.so) offers the programs that load it.
namespace db::server_engine {

// The module's base name, as QLibrary takes it ("lib" and ".so" are added).
inline constexpr const char* kModuleName = "basketeer-pg-engine";
// extern "C" const Entry* basketeer_server_engine(): the module's functions.
inline constexpr const char* kEntryName = "basketeer_server_engine";
// Raised whenever Engine or Entry changes, so that a module left from another build is refused
// rather than called through a table of another shape.
inline constexpr int kInterfaceVersion = 2;

struct Entry {
    int interfaceVersion;
    // A new engine connected to the address. Throws DbError naming the server and the reason.
    std::unique_ptr<Engine> (*open)(const QString& address);
    // See Connection::addressHoldsPassword.
    bool (*holdsPassword)(const QString& address);
};

using EntryFunction = const Entry* (*)();

} // namespace db::server_engine
