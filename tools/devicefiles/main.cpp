// basketeer-device-files: puts the handheld's logo, sounds and help page into
// <device-root>/Windows. Files already there are kept unless --force is given.
#include "tools/devicefiles/DeviceFileWriter.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll strips every --force wherever it appears, leaving only the positional arguments.
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    // Exactly one argument must remain and it may not look like an option, so an unknown flag such
    // as -f gives the usage text and exit code 2.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: basketeer-device-files <device-root> [--force]\n"
                             "Writes the logo, sounds and help page into <device-root>/Windows;\n"
                             "files already there are kept unless --force is given.\n");
        return 2;
    }

    const DeviceFileWriter writer{platform::DeviceFolder(args.first())};
    const DeviceFileWriter::Outcome outcome = writer.write(devicefiles::deviceFiles(), force);
    for (const QString& path : outcome.written)
        std::printf("wrote %s\n", qPrintable(path));
    for (const QString& path : outcome.kept)
        std::printf("kept %s (already there; --force replaces it)\n", qPrintable(path));
    // Files written before a failure are still printed above the error; exit 1 marks the failure,
    // and 0 is returned even when files were kept.
    if (!outcome.error.isEmpty()) {
        std::fprintf(stderr, "basketeer-device-files: %s\n", qPrintable(outcome.error));
        return 1;
    }
    return 0;
}
