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
    // Runs one statement with its values bound; true on success.
    bool Execute(const QString& statement, long options = 8, const QList<db::Value>& params = {});
    void Close();

    bool IsOpen() const { return connection_.isOpen(); }
    db::Connection& connection() { return connection_; }
    const platform::DeviceFolder& device() const { return device_; }

private:
    platform::DeviceFolder device_;
    db::Connection connection_;
};
