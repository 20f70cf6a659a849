// deskbridge-startup-probe: starts the companion as deskbridge does, with the splash's timer at
// once, and ends when the main window has painted itself.
#include "desktop/program/DeskbridgeProgram.h"
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/CompanionVersion.h"
#include "desktop/ui/UploadDownloadDialog.h"
#include "platform/app/FontConfiguration.h"
#include "platform/app/GuardedApplication.h"
#include "platform/device/DeviceFolder.h"
#include "platform/services/QtServices.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

// The measurement ends here, at the first paint; what follows is the program's ending.
void reportShown() {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// Ends the program at the first paint of a window of the given class.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(const char* className) : className_(className) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->inherits(className_))
            reportShown();
        return false;
    }

  private:
    const char* className_;
};

} // namespace

int main(int argc, char** argv) {
    platform::startFontConfiguration();
    platform::GuardedApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Basketeer"));
    QApplication::setApplicationName(QStringLiteral("Basketeer PC Companion"));
    QApplication::setApplicationVersion(CompanionVersion::number());
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(application);

    FirstPaint mainWindowPainted("UploadDownloadDialog");
    application.installEventFilter(&mainWindowPainted);
    platform::QtServices services(platform::DeviceFolder::fromEnvironment());
    DeskbridgeProgram program(services.services(), ApplicationFolder::fromEnvironment(),
                              DesktopSettings::userFile());
    if (!program.prepare())
        return 1;
    QApplication::setWindowIcon(CompanionArt::windowIcon());
    program.showWindows(0);
    return application.exec();
}
