#pragma once

#include <QString>

namespace db {

// A server address as it may be shown and logged: without a password, in either of libpq's
// forms (a postgresql:// address or key=value pairs). Plain text work, so that showing an
// address never needs the server engine's module.
class ServerAddress {
  public:
    static QString withoutPassword(const QString& address);
};

} // namespace db
