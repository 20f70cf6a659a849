#include "handheld/data/CAdoRecordset.h"

#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoException.h"
#include "platform/db/DbError.h"

// field_ keeps a reference to recordset_, which is declared first and so already exists when the
// field is built.
CAdoRecordset::CAdoRecordset() : field_(recordset_) {}

bool CAdoRecordset::Open(const QString& statement, CAdoConnection* connection, long cursorType,
                         long lockType, long /*options*/, const QList<db::Value>& params) {
    lastFailureWasBusy_ = false;
    // A null connection returns false before any engine call, leaving the busy flag cleared.
    if (!connection)
        return false;
    try {
        recordset_.open(connection->connection(), statement, params,
                        static_cast<db::CursorType>(cursorType), static_cast<db::LockType>(lockType));
        return true;
    } catch (const db::DbError& e) {
        lastFailureWasBusy_ = isBusyCode(e.code());
        return false;
    }
}

CAdoField& CAdoRecordset::Field(int column) {
    field_.Attach(column);
    return field_;
}

void CAdoRecordset::Update() {
    lastFailureWasBusy_ = false;
    try {
        recordset_.update();
    } catch (const db::DbError& e) {
        lastFailureWasBusy_ = isBusyCode(e.code());
        // The flag is set before the throw, so a caller catching -18 can still ask whether a lock
        // caused it.
        throw CAdoException(CAdoException::RowWriteBackFailed, e.message());
    }
}
