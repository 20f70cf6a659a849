/*
 * Starts the desktop program. A request for help or the version is answered first, by a bare core
 * application: the parser's process() prints the text and ends the program there. Otherwise font
 * configuration is started and the offscreen platform chosen for a report, and only then is the
 * application object made, since both must happen before it. The copy-list and report commands run
 * from the parsed options and return their status without any window. Only after that are the
 * services and the program built, the application's unhandled exceptions routed to the program,
 * and its windows shown.
 */
#include "desktop/program/CopyListCommand.h"
#include "desktop/program/DeskbridgeProgram.h"
#include "desktop/program/ReportCommand.h"
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/CompanionVersion.h"
#include "platform/app/FontConfiguration.h"
#include "platform/app/GuardedApplication.h"
#include "platform/app/HelpOrVersion.h"
#include "platform/device/DeviceFolder.h"
#include "platform/services/QtServices.h"

#include <QCommandLineParser>

namespace {

// Called again after the second application object is made, so that both the help parser and the
// main parser see the same names and version.
void nameProgram() {
    QCoreApplication::setOrganizationName(QStringLiteral("Basketeer"));
    QCoreApplication::setApplicationName(QStringLiteral("Basketeer PC Companion"));
    QCoreApplication::setApplicationVersion(CompanionVersion::number());
}

// Both parsers get the same options, so the help text lists the report and copy-list options along
// with help and version.
void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("deskbridge, the Basketeer PC Companion: edit, print and send the "
                       "shopping list on the desktop."));
    parser.addHelpOption();
    parser.addVersionOption();
    ReportCommand::addOptions(parser);
    CopyListCommand::addOptions(parser);
}

} // namespace

int main(int argc, char** argv) {
    if (platform::asksForHelpOrVersion(argc, argv)) {
        QCoreApplication information(argc, argv);
        nameProgram();
        QCommandLineParser parser;
        describeOptions(parser);
        parser.process(information);
    }

    // Read before the window system is reached, so that fontconfig is set up by us alone.
    platform::startFontConfiguration();
    // Must come before the application object on the next line is made, because the platform is
    // fixed when that object is created.
    ReportCommand::preferOffscreen(argc, argv);
    platform::GuardedApplication application(argc, argv);
    nameProgram();
    QApplication::setDesktopFileName(QStringLiteral("deskbridge"));
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(application);

    // deskbridge --copy-list FROM TO copies the list and ends, without any window.
    if (const std::optional<int> status = CopyListCommand::runIfRequested(parser))
        return *status;
    // deskbridge --report NAME --pdf FILE writes a report and ends, without any window.
    if (const std::optional<int> status = ReportCommand::runIfRequested(parser))
        return *status;

    // Reached only when neither command-line command ran, so a report or a list copy never builds
    // the services or the program.
    platform::QtServices services(platform::DeviceFolder::fromEnvironment());
    DeskbridgeProgram program(services.services(), ApplicationFolder::fromEnvironment(),
                              DesktopSettings::userFile());
    // The handler keeps a reference to program, which lives until main returns and so outlasts
    // application.exec().
    application.setExceptionHandler(
        [&program](std::exception_ptr error) { program.reportUnhandled(error); });
    // A failed preparation ends with status 1 before any window is shown.
    if (!program.prepare())
        return 1;

    QApplication::setWindowIcon(CompanionArt::windowIcon());
    program.showWindows();
    return application.exec();
}
