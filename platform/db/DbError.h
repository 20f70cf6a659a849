#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// A failure of the database engine: its result code and its own message.
class DbError : public std::runtime_error {
public:
    DbError(int sqliteCode, const QString& message)
        : std::runtime_error(message.toStdString()), code_(sqliteCode), message_(message) {}

    int code() const { return code_; }
    const QString& message() const { return message_; }

private:
    int code_;
    QString message_;
};

} // namespace db
