#include "desktop/program/DeskbridgeProgram.h"
#include "desktop/program/ReportCommand.h"
#include "platform/app/GuardedApplication.h"
#include "platform/db/Recordset.h"
#include "platform/device/DeviceFolder.h"
#include "platform/services/QtServices.h"

#include <cstdio>

int main(int argc, char** argv) {
    ReportCommand::preferOffscreen(argc, argv);
    platform::GuardedApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Basketeer"));
    QApplication::setApplicationName(QStringLiteral("Basketeer"));
    QApplication::setApplicationVersion(QStringLiteral("4.0"));

    // deskbridge --report NAME --pdf FILE writes a report and ends, without any window.
    if (const std::optional<int> status = ReportCommand::runFromArguments(application.arguments()))
        return *status;

    platform::QtServices services(platform::DeviceFolder::fromEnvironment());
    DeskbridgeProgram program(services.services(), ApplicationFolder::fromEnvironment(),
                              DesktopSettings::userFile());
    if (!program.start())
        return 1;

    // The windows come later; until then the program says which list it opened.
    db::Recordset count;
    count.open(program.data().Connection1().database(),
               QStringLiteral("select count(*) from shoppinglists"));
    std::printf("deskbridge: %s holds %lld items\n",
                qPrintable(program.data().currentDatabasePath()),
                static_cast<long long>(count.value(0).toInteger().value_or(0)));
    return 0;
}
