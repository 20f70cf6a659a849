/*
 * Carries a Reason beside the message, so callers can tell Unwritable from Busy.
 */
#include "sync/partnership/FileReplaceError.h"

namespace syncservice {

FileReplaceError::FileReplaceError(Reason reason, const QString& message)
    : std::runtime_error(message.toStdString()), reason_(reason) {}

} // namespace syncservice
