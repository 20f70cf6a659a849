#include "handheld/data/CAdoConnection.h"

#include "handheld/data/CAdoException.h"
#include "platform/db/DbError.h"

CAdoConnection::CAdoConnection(platform::DeviceFolder device) : device_(std::move(device)) {}

long CAdoConnection::Open(const QString& handheldPath) {
    try {
        connection_.open(device_.localPath(handheldPath));
        return 0;
    } catch (const db::DbError&) {
        return CAdoException::ConnectionOpenFailed;
    }
}

bool CAdoConnection::Execute(const QString& statement, long /*options*/,
                             const QList<db::Value>& params) {
    try {
        connection_.execute(statement, params);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void CAdoConnection::Close() { connection_.close(); }
