/*
 * Wraps a db::Connection on a handheld file and turns engine errors into return values. It records
 * the last error's text and whether that error was a lock conflict.
 */
#include "handheld/data/CAdoConnection.h"

#include "handheld/data/CAdoException.h"
#include "platform/db/DbError.h"

#include <sqlite3.h>

CAdoConnection::CAdoConnection(platform::DeviceFolder device) : device_(std::move(device)) {}

// Extended engine codes keep the primary code in the low byte, so 517 masks to 5, SQLITE_BUSY.
bool isBusyCode(int engineCode) {
    const int primary = engineCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void CAdoConnection::NoteFailure(const QString& message, int engineCode) {
    lastError_ = message;
    lastFailureWasBusy_ = isBusyCode(engineCode);
}

long CAdoConnection::Open(const QString& handheldPath) {
    // Clears the previous failure so LastError and LastFailureWasBusy describe only this call.
    NoteFailure({}, SQLITE_OK);
    try {
        connection_.open(device_.localPath(handheldPath));
        return 0;
    } catch (const db::DbError& e) {
        NoteFailure(e.message(), e.code());
        return CAdoException::ConnectionOpenFailed;
    }
}

bool CAdoConnection::Execute(const QString& statement, long /*options*/,
                             const QList<db::Value>& params, long* recordsAffected) {
    NoteFailure({}, SQLITE_OK);
    try {
        const int changed = connection_.execute(statement, params);
        if (recordsAffected)
            *recordsAffected = changed;
        return true;
    } catch (const db::DbError& e) {
        NoteFailure(e.message(), e.code());
        return false;
    }
}

void CAdoConnection::Close() { connection_.close(); }
