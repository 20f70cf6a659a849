// Plays a wave file through the programs' sound service and ends soon after, as a program
// closed straight after its launch sound does: sound-child <wave file> <milliseconds>.
#include "platform/services/QtServices.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound-child <wave file> <milliseconds>\n");
        return 2;
    }
    platform::QtServices qt(platform::DeviceFolder(QDir::tempPath()));
    qt.services().sound.play(QString::fromLocal8Bit(argv[1]));
    QTimer::singleShot(QByteArray(argv[2]).toInt(), &application, &QCoreApplication::quit);
    return application.exec();
}
