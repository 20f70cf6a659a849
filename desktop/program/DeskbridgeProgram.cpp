/*
 * Runs the desktop companion's start-up in order: prepare() enters the application folder,
 * resolves the database path and puts missing sounds in place, and then showWindows() makes the
 * windows once and starts them. Errors are shown in a critical box titled "Basketeer", as "Error
 * <number>: <description>".
 */
#include "desktop/program/DeskbridgeProgram.h"

#include "desktop/ui/CompanionSounds.h"
#include "desktop/ui/CompanionWindows.h"
#include "desktop/ui/DeferredIconStyle.h"
#include "desktop/ui/RoomyButtonStyle.h"
#include "platform/app/GuardedApplication.h"
#include "platform/db/DbError.h"
#include "platform/services/Services.h"

#include <QCoreApplication>

DeskbridgeProgram::DeskbridgeProgram(platform::Services& services, ApplicationFolder folder,
                                     const QString& settingsFile, std::function<void()> endProgram)
    : services_(services), folder_(std::move(folder)), settings_(settingsFile),
      data_(settings_, folder_.path()), endProgram_(std::move(endProgram)) {
    if (!endProgram_)
        endProgram_ = [] { QCoreApplication::exit(0); };
}

DeskbridgeProgram::~DeskbridgeProgram() = default;

bool DeskbridgeProgram::prepare() {
    if (!folder_.makeWorkingFolder()) {
        reportError(0, QStringLiteral("The application folder \"%1\" cannot be made or entered.")
                           .arg(folder_.path()));
        // When the folder cannot be entered, nothing after this step is done.
        return false;
    }
    data_.resolveDatabasePath();
    CompanionSounds::putMissing(folder_);
    return true;
}

void DeskbridgeProgram::showWindows(int splashInterval) {
    DeferredIconStyle::install();
    RoomyButtonStyle::install();
    // The windows are made on the first call only; each call starts them.
    if (!windows_)
        windows_ =
            std::make_unique<CompanionWindows>(data_, services_, endProgram_, splashInterval);
    windows_->start();
}

void DeskbridgeProgram::reportUnhandled(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& dbError) {
        reportError(dbError.code(), dbError.message());
    } catch (...) {
        // An error that is not a db::DbError has no number, so 0 is shown with the description
        // from GuardedApplication.
        reportError(0, platform::GuardedApplication::describe(std::current_exception()));
    }
}

void DeskbridgeProgram::reportError(int number, const QString& description) {
    services_.messageBox.show(QStringLiteral("Error %1: %2").arg(number).arg(description),
                              QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                              platform::MessageIcon::Critical);
}
