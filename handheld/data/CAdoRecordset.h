#pragma once

#include "handheld/data/CAdoField.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>

class CAdoConnection;

// The rows of one statement on a CAdoConnection.
class CAdoRecordset {
public:
    enum CursorType : long { adOpenForwardOnly = 0, adOpenKeyset = 1 };
    enum LockType : long { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3 };
    static constexpr long adCmdUnknown = 8;

    CAdoRecordset();
    CAdoRecordset(const CAdoRecordset&) = delete;
    CAdoRecordset& operator=(const CAdoRecordset&) = delete;

    void Create() {}
    // True when the statement ran; false when it or the connection failed.
    bool Open(const QString& statement, CAdoConnection* connection, long cursorType,
              long lockType, long options, const QList<db::Value>& params = {});
    bool IsOpen() const { return recordset_.isOpen(); }
    bool IsEOF() const { return recordset_.isEof(); }
    bool MoveFirst() { return recordset_.moveFirst(); }
    bool MoveNext() { return recordset_.moveNext(); }
    bool MoveLast() { return recordset_.moveLast(); }
    // -1 when the record set is not open.
    long GetRecordCount() const { return recordset_.recordCount(); }
    long GetFieldCount() const { return recordset_.fieldCount(); }
    // The field for column n of the current row; valid until the next Field call.
    CAdoField& Field(int column);
    // Writes the current row's changed values back; raises -18 when that fails.
    void Update();
    void Close() { recordset_.close(); }
    // Whether the last Open or Update failed because another program's lock held it up past
    // the busy timeout.
    bool LastFailureWasBusy() const { return lastFailureWasBusy_; }

private:
    db::Recordset recordset_;
    CAdoField field_;
    bool lastFailureWasBusy_ = false;
};
