// The face of libbasketeer-pg-engine.so: the server engine on libpq, loaded by the programs at
// their first server address.
#include "platform/db/PgEngine.h"
#include "platform/db/ServerEngineEntry.h"

#include <QtGlobal>

namespace {

std::unique_ptr<db::Engine> openEngine(const QString& address) {
    return std::make_unique<db::PgEngine>(address);
}

bool holdsPassword(const QString& address) {
    return db::PgEngine::holdsPassword(address);
}

constexpr db::server_engine::Entry kEntry{db::server_engine::kInterfaceVersion, &openEngine,
                                          &holdsPassword};

} // namespace

extern "C" Q_DECL_EXPORT const db::server_engine::Entry* basketeer_server_engine() {
    return &kEntry;
}
