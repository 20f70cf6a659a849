#pragma once

#include <QString>

#include <stdexcept>

namespace syncservice {

// Why a new database file could not be put in its target's place.
class FileReplaceError : public std::runtime_error {
  public:
    enum class Reason {
        Unwritable, // the folder or the target cannot be written
        Busy,       // another program kept the target locked past the timeout
    };

    FileReplaceError(Reason reason, const QString& message);

    Reason reason() const { return reason_; }
    QString message() const { return QString::fromStdString(what()); }

  private:
    Reason reason_;
};

} // namespace syncservice
