/*
 * Starts the handheld program, or handles a one-off command-line request and exits. Help and
 * version are answered by a windowless core application. Every other run parses the same options
 * again under the guarded GUI application. The new-device-database option makes the database and
 * returns before any font or window is set up. Otherwise the services and the application object
 * are built over the device folder, and the program runs through InitInstance.
 */
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/program/BasketeerProgram.h"
#include "platform/app/GuardedApplication.h"
#include "platform/app/HelpOrVersion.h"
#include "platform/app/SystemVersion.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/services/QtServices.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Makes an empty device database for a handheld that has never received one.
int createDeviceDatabase(const platform::DeviceFolder& device) {
    // The database path lies under the device folder given by the environment.
    const QString path = device.localPath(ShoppingListTable::kDatabasePath);
    // An existing file is never overwritten; the command fails with exit code 1.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "basketeer: %s already exists; it was left as it is.\n",
                     qPrintable(path));
        return 1;
    }
    // Creates the missing parent folders, so a device that has never had data can still receive
    // the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        db::Connection::createDatabase(path, ShoppingListTable::newDatabaseStatements());
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "basketeer: cannot create %s: %s\n", qPrintable(path),
                     qPrintable(e.message()));
        return 1;
    }
    std::printf("Created the empty shopping list %s\n", qPrintable(path));
    return 0;
}

// Both parsers are described by this one function, so the early help text and the full parse
// accept the same options.
void describeOptions(QCommandLineParser& parser, const QCommandLineOption& newDatabase) {
    parser.setApplicationDescription(QStringLiteral("Basketeer, the shopping list for the store."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(newDatabase);
}

} // namespace

int main(int argc, char** argv) {
    const QCommandLineOption newDatabase(
        QStringLiteral("new-device-database"),
        QStringLiteral("Create an empty shopping list on the device when it has none, then exit."));
    // Help and version need no display.
    if (platform::asksForHelpOrVersion(argc, argv)) {
        // QCommandLineParser::process prints the help or version and exits the process, so this
        // branch never reaches the GUI application below.
        QCoreApplication information(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Basketeer"));
        QCoreApplication::setApplicationVersion(platform::SystemVersion::number());
        QCommandLineParser parser;
        describeOptions(parser, newDatabase);
        parser.process(information);
    }

    // Built only after the help check, so a run without a display still gets its help or version.
    platform::GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Basketeer"));
    QApplication::setApplicationVersion(platform::SystemVersion::number());

    QCommandLineParser parser;
    describeOptions(parser, newDatabase);
    // Unknown options end the program here with the parser's error message.
    parser.process(application);

    const platform::DeviceFolder device = platform::DeviceFolder::fromEnvironment();
    // Checked before the font and services are set up, since making the database needs neither.
    if (parser.isSet(newDatabase))
        return createDeviceDatabase(device);

    QApplication::setFont(CShopApp::HandheldFont());
    platform::QtServices services(device, platform::MessageBoxWidth::WithinOwner);
    CShopApp app(services.services(), device, basketeerParts());
    app.InitInstance();
    // The exit code is 0 once InitInstance returns.
    return 0;
}
