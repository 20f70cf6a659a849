/*
 * Maps handheld program names onto desktop actions. wcesmgr.exe starts basketeer-sync from the
 * program folder, PegHelp.exe opens a device page in the desktop viewer, and other names fail.
 * Processes started by run() are children of running_ and report their exit code and merged output
 * through finished. The destructor waits for those still alive.
 */
#include "platform/services/QtProgramLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

bool isSyncManager(const QString& program) {
    return program.compare(QStringLiteral("wcesmgr.exe"), Qt::CaseInsensitive) == 0;
}

} // namespace

QtProgramLauncher::QtProgramLauncher(DeviceFolder device, QString programFolder)
    : device_(std::move(device)), programFolder_(std::move(programFolder)) {}

QtProgramLauncher::~QtProgramLauncher() {
    // Disconnecting first keeps finished callbacks from firing during teardown; each process then
    // gets up to ten seconds.
    for (QProcess* process : running_.findChildren<QProcess*>()) {
        process->disconnect();
        process->waitForFinished(10000);
    }
}

QString QtProgramLauncher::syncManager() const {
    const QString folder =
        programFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder_;
    const QString manager = folder + QStringLiteral("/basketeer-sync");
    // An empty result means no executable manager, and both start and run treat that as failure.
    return QFileInfo(manager).isExecutable() ? manager : QString();
}

bool QtProgramLauncher::start(const QString& program, const QString& commandLine) {
    if (isSyncManager(program)) {
        const QString manager = syncManager();
        return !manager.isEmpty() &&
               QProcess::startDetached(manager, QProcess::splitCommand(commandLine));
    }
    if (program.compare(QStringLiteral("PegHelp.exe"), Qt::CaseInsensitive) != 0)
        return false;
    // For "help/a.htm#top", the page "help/a.htm" is mapped through the device folder and "top"
    // becomes the fragment of the file URL.
    const qsizetype hash = commandLine.indexOf(u'#');
    const QString page = hash < 0 ? commandLine : commandLine.left(hash);
    const QString local = device_.localPath(page.trimmed());
    if (!QFileInfo(local).isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(local);
    if (hash >= 0)
        url.setFragment(commandLine.mid(hash + 1));
    return QDesktopServices::openUrl(url);
}

bool QtProgramLauncher::run(const QString& program, const QString& commandLine,
                            std::function<void(const ProgramResult&)> finished) {
    // Only the synchronization manager reports back; the help viewer is never waited for.
    if (!isSyncManager(program))
        return start(program, commandLine);
    const QString manager = syncManager();
    if (manager.isEmpty())
        return false;
    auto* process = new QProcess(&running_);
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [process, finished](int exitCode, QProcess::ExitStatus status) {
                         ProgramResult result;
                         // A crashed process reports -1, whatever code it left behind.
                         result.exitCode = status == QProcess::NormalExit ? exitCode : -1;
                         result.output = QString::fromLocal8Bit(process->readAll());
                         // This uses deleteLater rather than delete because the lambda runs inside
                         // the process's own signal.
                         process->deleteLater();
                         if (finished)
                             finished(result);
                     });
    process->start(manager, QProcess::splitCommand(commandLine));
    // A process that does not start within five seconds is deleted with its connection, so its
    // callback can never run.
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    return true;
}

} // namespace platform
