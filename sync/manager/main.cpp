// basketeer-sync: the synchronization manager. Keeps the PC's shopping list and the
// handheld's in step once a send with synchronization has made them partners.
//   basketeer-sync /syncnow   (also --now) one synchronization; the exit status tells how it
//                             went (0 in step, 2 not set up, 3 handheld not connected, 4 a
//                             database missing, 5 busy, 6 failed)
//   basketeer-sync --watch    synchronizes whenever either side changes; one at a time
//   basketeer-sync --log      prints the conflict log, newest first

#include "platform/app/SystemVersion.h"
#include "platform/syncstatus/SyncLog.h"
#include "sync/manager/SyncWatcher.h"
#include "sync/partnership/Partnership.h"
#include "sync/run/ConflictLog.h"
#include "sync/run/SyncRun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>

namespace {

constexpr int kAlreadyWatching = 7;
constexpr int kUsage = 64;
constexpr const char* kUsageText =
    "Usage: basketeer-sync /syncnow | --now | --watch | --log | --version | --help\n"
    "  /syncnow, --now  synchronize once; the exit status tells how it went\n"
    "  --watch          synchronize whenever either list changes\n"
    "  --log            print the conflict log, newest first";

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

syncservice::SyncRun::Settings runSettings() {
    return {syncservice::Partnership::defaultFile(), synclog::defaultPath(),
            qEnvironmentVariable("BASKETEER_DEVICE_ROOT"), 30000};
}

void report(const syncservice::SyncOutcome& outcome) {
    QTextStream& stream = outcome.succeeded() ? out() : err();
    stream << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  "
           << outcome.message << Qt::endl;
}

int syncNow() {
    const syncservice::SyncOutcome outcome = syncservice::SyncRun(runSettings()).run();
    report(outcome);
    return outcome.exitCode();
}

int printLog() {
    const QString path = synclog::defaultPath();
    if (!QFileInfo(path).isFile()) {
        out() << "No conflicts logged." << Qt::endl;
        return 0;
    }
    try {
        syncservice::ConflictLog log(path);
        const auto entries = log.entries();
        if (entries.empty())
            out() << "No conflicts logged." << Qt::endl;
        for (const auto& entry : entries)
            out() << syncservice::ConflictLog::describe(entry) << Qt::endl;
        return 0;
    } catch (const std::exception& error) {
        err() << "The conflict log cannot be read: " << error.what() << Qt::endl;
        return int(syncservice::SyncOutcome::Status::Failed);
    }
}

int watch(QCoreApplication& application) {
    const QString folder = synclog::defaultFolder();
    QDir().mkpath(folder);
    QLockFile lock(QDir(folder).filePath(QStringLiteral("basketeer-sync.lock")));
    lock.setStaleLockTime(0); // held as long as the watcher runs; a dead owner frees it
    if (!lock.tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString app;
        lock.getLockInfo(&pid, &host, &app);
        err() << "basketeer-sync is already watching (process " << pid << ")." << Qt::endl;
        return kAlreadyWatching;
    }
    syncservice::SyncWatcher watcher(
        {syncservice::Partnership::defaultFile(), qEnvironmentVariable("BASKETEER_DEVICE_ROOT")},
        [] { return syncservice::SyncRun(runSettings()).run(); });
    QObject::connect(&watcher, &syncservice::SyncWatcher::synchronized, &report);
    out() << "Watching the partnership in " << folder << Qt::endl;
    watcher.start();
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("basketeer-sync"));
    const QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.value(0).toLower();
    if (arguments.size() == 1 &&
        (command == QStringLiteral("/syncnow") || command == QStringLiteral("--now")))
        return syncNow();
    if (arguments.size() == 1 && command == QStringLiteral("--watch"))
        return watch(application);
    if (arguments.size() == 1 && command == QStringLiteral("--log"))
        return printLog();
    if (arguments.size() == 1 && command == QStringLiteral("--version")) {
        out() << "basketeer-sync " << platform::SystemVersion::number() << Qt::endl;
        return 0;
    }
    if (arguments.size() == 1 && (command == QStringLiteral("--help") || command == u"-h")) {
        out() << kUsageText << Qt::endl;
        return 0;
    }
    err() << kUsageText << Qt::endl;
    return kUsage;
}
