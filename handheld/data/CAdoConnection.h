#pragma once

#include "platform/db/Connection.h"
#include "platform/device/DeviceFolder.h"

#include <QList>
#include <QString>

// A connection to a database file of the handheld, named by its handheld path.
class CAdoConnection {
public:
    static constexpr long kUnspecifiedOptions = -1;

    explicit CAdoConnection(platform::DeviceFolder device);

    // Kept for the shape of every caller: connections are always creatable here.
    void Create() {}
    // 0 on success, -13 when the file cannot be opened. Raises nothing.
    long Open(const QString& handheldPath);
    // Runs one statement with its values bound; true on success. The number of rows it
    // changed goes to recordsAffected when given.
    bool Execute(const QString& statement, long options = 8, const QList<db::Value>& params = {},
                 long* recordsAffected = nullptr);
    void Close();

    bool IsOpen() const { return connection_.isOpen(); }
    // True while open on a file that cannot be written.
    bool IsReadOnly() const { return connection_.isReadOnly(); }
    // Why the last Open or Execute failed, in the engine's words; and whether another
    // program's lock held it up past the busy timeout.
    const QString& LastError() const { return lastError_; }
    bool LastFailureWasBusy() const { return lastFailureWasBusy_; }
    db::Connection& connection() { return connection_; }
    const platform::DeviceFolder& device() const { return device_; }

private:
    platform::DeviceFolder device_;
    db::Connection connection_;
    void NoteFailure(const QString& message, int engineCode);

    QString lastError_;
    bool lastFailureWasBusy_ = false;
};

// True for the engine's codes of a database locked by another connection.
bool isBusyCode(int engineCode);
