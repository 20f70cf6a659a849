#pragma once

#include "desktop/data/DesktopSettings.h"

#include <QString>

class DataEnvironment1;

namespace platform {
class MessageBoxService;
}

enum class ApplyOutcome {
    // The typed file does not exist or is no shopping list database: nothing changed.
    Refused,
    // The same database as before: the role is stored and Connection1 is open again.
    Reopened,
    // Another database: the settings are stored and the user was told to restart; the caller
    // ends the program. Connection1 stays closed.
    RestartRequired,
};

// The options window's OK: takes the database path the user typed and the main/remote choice,
// stores them and reopens the connection, or asks for a restart when the path changed. A
// server address is connected to first; an empty server database gets the PC table, one whose
// ShoppingLists has other columns is refused and left alone, and an address carrying a
// password is refused (it would be stored in the settings file). Its
// messages are information boxes titled "Basketeer". Throws db::DbError when Connection1
// cannot be opened again.
ApplyOutcome applyDatabaseSettings(DataEnvironment1& data, platform::MessageBoxService& messages,
                                   const QString& typedPath, DatabaseRole role);

QString missingDatabaseMessage(const QString& installFolder);
QString passwordInAddressMessage();
QString unusableServerMessage(const QString& reason);
QString unusableDatabaseMessage(const QString& reason);
inline const QString kRestartMessage =
    QStringLiteral("Data source changed; this application needs to close.  Please restart "
                   "application.");
