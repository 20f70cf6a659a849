#include "desktop/program/DeskbridgeProgram.h"

#include "platform/db/DbError.h"
#include "platform/services/Services.h"

DeskbridgeProgram::DeskbridgeProgram(platform::Services& services, ApplicationFolder folder,
                                     const QString& settingsFile)
    : services_(services), folder_(std::move(folder)), settings_(settingsFile),
      data_(settings_, folder_.path()) {}

bool DeskbridgeProgram::start() {
    if (!folder_.makeWorkingFolder()) {
        reportError(0, QStringLiteral("The application folder \"%1\" cannot be made or entered.")
                           .arg(folder_.path()));
        return false;
    }
    data_.resolveDatabasePath();
    try {
        data_.Connection1().ensureOpen();
    } catch (const db::DbError& error) {
        reportError(error.code(), error.message());
        return false;
    }
    return true;
}

void DeskbridgeProgram::reportError(int number, const QString& description) {
    services_.messageBox.show(QStringLiteral("Error %1: %2").arg(number).arg(description),
                              QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                              platform::MessageIcon::Critical);
}
