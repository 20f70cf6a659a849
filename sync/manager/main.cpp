// basketeer-sync: the synchronization manager. Keeps the PC's shopping list and the
// handheld's in step once a send with synchronization has made them partners.
//   basketeer-sync /syncnow   (also --now) one synchronization; the exit status tells how it
//                             went (0 in step, 2 not set up, 3 handheld not connected, 4 a
//                             database missing, 5 busy, 6 failed, 8 a list is not the one
//                             last synchronized, 9 deletes held back, 10 partnership record
//                             damaged)
//   basketeer-sync --now --allow-deletes   one synchronization that may delete many items
//   basketeer-sync --watch    synchronizes whenever either side changes; one at a time
//   basketeer-sync --log      prints the conflict log, newest first

#include "platform/app/SystemVersion.h"
#include "platform/syncstatus/SyncLog.h"
#include "sync/manager/InstanceLock.h"
#include "sync/manager/SyncWatcher.h"
#include "sync/partnership/Partnership.h"
#include "sync/run/ConflictLog.h"
#include "sync/run/SyncRun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The exit status when another watcher already holds the lock; 7 is not among the run's exit
// statuses listed above.
constexpr int kAlreadyWatching = 7;
// The exit status for arguments that match no command.
constexpr int kUsage = 64;
constexpr const char* kUsageText =
    "Usage: basketeer-sync /syncnow | --now [--allow-deletes] | --watch | --log | --version | "
    "--help\n"
    "  /syncnow, --now  synchronize once; the exit status tells how it went\n"
    "  --allow-deletes  let this run delete many items that one side no longer has\n"
    "  --watch          synchronize whenever either list changes\n"
    "  --log            print the conflict log, newest first";

// A function-local static: one stream per standard channel, made on first use and shared by every
// caller.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Every run reads the same partnership record and log path; the device root comes from the
// environment and is empty when the variable is unset.
syncservice::SyncRun::Settings runSettings(bool allowDeletes = false) {
    return {syncservice::Partnership::defaultFile(), synclog::defaultPath(),
            qEnvironmentVariable("BASKETEER_DEVICE_ROOT"), 30000, allowDeletes};
}

// Trouble goes to stderr and everything else to stdout, each line led by the local time to the
// second.
void say(const QString& message, bool trouble) {
    (trouble ? err() : out()) << QDateTime::currentDateTime().toString(
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              << "  " << message << Qt::endl;
}

void report(const syncservice::SyncOutcome& outcome) {
    say(outcome.message, !outcome.succeeded());
}

// The process exits with the outcome's own exit code, so a caller can tell the cases listed above
// apart.
int syncNow(bool allowDeletes) {
    const syncservice::SyncOutcome outcome = syncservice::SyncRun(runSettings(allowDeletes)).run();
    report(outcome);
    return outcome.exitCode();
}

int printLog() {
    const QString path = synclog::defaultPath();
    // A log file that does not exist yet is not an error: it reads as an empty log and exits 0.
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
        // A log that cannot be read exits with the Failed status as its number.
        return int(syncservice::SyncOutcome::Status::Failed);
    }
}

int watch(QCoreApplication& application) {
    const QString folder = synclog::defaultFolder();
    QDir().mkpath(folder);
    const QString lockPath = QDir(folder).filePath(QStringLiteral("basketeer-sync.lock"));
    syncservice::InstanceLock lock(lockPath);
    // tryLock fails for two reasons: the lock file cannot be opened (error is set) or another
    // process holds it.
    if (!lock.tryLock()) {
        if (!lock.error().isEmpty()) {
            err() << "The watcher's lock file " << lockPath << " cannot be opened: " << lock.error()
                  << Qt::endl;
            return int(syncservice::SyncOutcome::Status::Failed);
        }
        // The holder's process ID may be unknown; it is printed only when positive.
        const qint64 pid = lock.holder();
        err() << "basketeer-sync is already watching"
              << (pid > 0 ? QStringLiteral(" (process %1)").arg(pid) : QString()) << "."
              << Qt::endl;
        return kAlreadyWatching;
    }
    // The other watcher settings keep their defaults; the callback builds fresh run settings for
    // each run and passes wholeTables through.
    syncservice::SyncWatcher watcher(
        {syncservice::Partnership::defaultFile(), qEnvironmentVariable("BASKETEER_DEVICE_ROOT")},
        [](bool wholeTables) {
            syncservice::SyncRun::Settings settings = runSettings();
            settings.compareWholeTables = wholeTables;
            return syncservice::SyncRun(settings).run();
        });
    // Both are free functions, so each outcome and each notice is printed as it is emitted, with
    // no object to outlive.
    QObject::connect(&watcher, &syncservice::SyncWatcher::synchronized, &report);
    QObject::connect(&watcher, &syncservice::SyncWatcher::said, &say);
    out() << "Watching the partnership in " << folder << Qt::endl;
    watcher.start();
    // The lock lives on this stack frame, so it stays held until the event loop ends.
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("basketeer-sync"));
    // mid(1) drops the program's own name, leaving only the user's arguments.
    const QStringList arguments = application.arguments().mid(1);
    // Lower-cased so /SyncNow or --NOW also match; value(0) is empty when there are no arguments.
    const QString command = arguments.value(0).toLower();
    if (arguments.size() == 1 &&
        (command == QStringLiteral("/syncnow") || command == QStringLiteral("--now")))
        return syncNow(false);
    // --allow-deletes is accepted only as the second argument after a synchronize-once command.
    if (arguments.size() == 2 &&
        (command == QStringLiteral("/syncnow") || command == QStringLiteral("--now")) &&
        arguments[1].toLower() == QStringLiteral("--allow-deletes"))
        return syncNow(true);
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
    // Anything else, no arguments included, prints the usage to stderr and exits 64.
    err() << kUsageText << Qt::endl;
    return kUsage;
}
