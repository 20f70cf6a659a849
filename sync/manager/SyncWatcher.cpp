#include "sync/manager/SyncWatcher.h"

#include "platform/db/ChangeNotices.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteHandle.h"
#include "platform/device/DeviceFolder.h"
#include "sync/run/ListAccess.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

namespace syncservice {

namespace {

constexpr int kMaxBackOffMs = 60000;
const QString kListTable = QStringLiteral("ShoppingLists");

struct Paths {
    QString pcPath;
    QString handheldPath;
    QString deviceRoot;
};

Paths partnershipPaths(const QString& record, const QString& deviceRoot) {
    Paths paths;
    if (!QFileInfo(record).isFile())
        return paths;
    try {
        db::Connection connection;
        connection.open(record);
        connection.setBusyTimeout(1000);
        db::Statement row(*connection.handle(),
                          QStringLiteral("SELECT PcPath, DevicePath, DeviceRoot FROM Partnership"));
        if (!row.step())
            return paths;
        paths.pcPath = row.column(0).toText();
        paths.deviceRoot = deviceRoot.isEmpty() ? row.column(2).toText() : deviceRoot;
        paths.handheldPath =
            platform::DeviceFolder(paths.deviceRoot).localPath(row.column(1).toText());
    } catch (const db::DbError&) {
        // Being replaced this moment: the next change brings it back.
    }
    return paths;
}

// The file as the file system sees it; two states of one file differ whenever it was
// written or replaced. Journals beside it do not count.
QString fileSignature(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2:%3.%4")
        .arg(info.st_ino)
        .arg(info.st_size)
        .arg(info.st_mtim.tv_sec)
        .arg(info.st_mtim.tv_nsec);
}

// The files and folders that are watched: the record, both databases and the folders they
// appear in.
QStringList watchedPaths(const QString& record, const Paths& paths) {
    QStringList watched = {record, QFileInfo(record).absolutePath()};
    if (!paths.pcPath.isEmpty() && !db::Connection::isServerAddress(paths.pcPath))
        watched << paths.pcPath << QFileInfo(paths.pcPath).absolutePath();
    if (!paths.deviceRoot.isEmpty()) {
        // The root appears in its parent when the handheld is put in its cradle.
        watched << paths.deviceRoot << QFileInfo(paths.deviceRoot).absolutePath();
        watched << paths.handheldPath << QFileInfo(paths.handheldPath).absolutePath();
    }
    return watched;
}

} // namespace

SyncWatcher::SyncWatcher(Settings settings, std::function<SyncOutcome(bool)> synchronize,
                         QObject* parent)
    : QObject(parent), settings_(std::move(settings)), synchronize_(std::move(synchronize)) {
    settle_.setSingleShot(true);
    settle_.setInterval(settings_.settleMs);
    periodic_.setInterval(settings_.periodicCheckMs);
    connect(&settle_, &QTimer::timeout, this, &SyncWatcher::runNow);
    connect(&periodic_, &QTimer::timeout, this, &SyncWatcher::changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &SyncWatcher::changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &SyncWatcher::changed);
}

SyncWatcher::~SyncWatcher() = default;

void SyncWatcher::start() {
    periodic_.start();
    rewatch();
    runNow();
}

QString SyncWatcher::signature() const {
    const Paths paths = partnershipPaths(settings_.partnershipFile, settings_.deviceRoot);
    return QStringList({fileSignature(settings_.partnershipFile), fileSignature(paths.pcPath),
                        ListAccess::changeSignature(paths.pcPath),
                        QDir(paths.deviceRoot).exists() ? QStringLiteral("+") : QStringLiteral("-"),
                        fileSignature(paths.handheldPath)})
        .join(u' ');
}

void SyncWatcher::rewatch() {
    const Paths paths = partnershipPaths(settings_.partnershipFile, settings_.deviceRoot);
    listenTo(paths.pcPath);
    QStringList wanted;
    for (const QString& path : watchedPaths(settings_.partnershipFile, paths))
        if (QFileInfo::exists(path) && !wanted.contains(path))
            wanted.append(path);
    const QStringList current = watcher_.files() + watcher_.directories();
    QStringList gone;
    for (const QString& path : current)
        if (!wanted.contains(path))
            gone.append(path);
    if (!gone.isEmpty())
        watcher_.removePaths(gone);
    QStringList added;
    for (const QString& path : wanted)
        if (!current.contains(path))
            added.append(path);
    if (!added.isEmpty())
        watcher_.addPaths(added);
}

void SyncWatcher::listenTo(const QString& pcPath) {
    const QString address = db::Connection::isServerAddress(pcPath) ? pcPath : QString();
    if (address == noticesAddress_)
        return;
    noticesAddress_ = address;
    serverNotices_.reset();
    if (address.isEmpty())
        return;
    announceChangesOf(address);
    serverNotices_ = std::make_unique<db::ChangeNotices>(address, kListTable);
    // A notice of this program's own run comes too: the run's writes change the signature,
    // which costs one more run that finds both sides in step and writes nothing.
    connect(serverNotices_.get(), &db::ChangeNotices::changed, this, &SyncWatcher::changed);
    connect(serverNotices_.get(), &db::ChangeNotices::listeningChanged, this,
            &SyncWatcher::listeningChanged);
    if (!serverNotices_->isListening())
        listeningChanged(false);
}

// A list that no companion has opened yet (one just copied to the server, say) does not tell
// its changes yet: the watcher sets that up as the companion does when it opens the list.
void SyncWatcher::announceChangesOf(const QString& address) {
    try {
        db::Connection connection;
        connection.open(address);
        connection.announceChanges(kListTable, db::ChangeNotices::channelOf(kListTable));
    } catch (const db::DbError&) {
        // A server that cannot be reached now is told by the notices' own connection; its
        // changes are then seen at the periodic check.
    }
}

void SyncWatcher::listeningChanged(bool listening) {
    const QString server = db::Connection::shownAddress(noticesAddress_);
    if (listening)
        emit said(QStringLiteral("Listening again for changes of the PC list on %1.").arg(server),
                  false);
    else
        emit said(QStringLiteral("The server of the PC list (%1) cannot be listened to: its "
                                 "changes are seen at the periodic check until it answers again.")
                      .arg(server),
                  true);
}

int SyncWatcher::nextWaitMs() const {
    const qint64 backOffLeft = sinceLastRun_.isValid() ? backOffMs_ - sinceLastRun_.elapsed() : 0;
    return int(std::max<qint64>(settings_.settleMs, backOffLeft));
}

void SyncWatcher::changed() {
    rewatch();
    // Journals coming and going beside the files, and this program's own runs that found
    // everything in step, leave the signature as it was.
    if (signature() == lastSignature_)
        return;
    if (!settle_.isActive()) {
        pendingSince_.start();
        settle_.start(nextWaitMs());
        return;
    }
    // Steady edits (a tick every second) wait for quiet only until the first of them is
    // maxDelayMs old; then the run comes as planned.
    if (backOffMs_ == 0 && pendingSince_.elapsed() + settings_.settleMs <= settings_.maxDelayMs)
        settle_.start(nextWaitMs());
}

void SyncWatcher::runNow() {
    // Taken before the run: a change made while it runs is seen afterwards. The run's own
    // writes change it too, which costs one more run that finds both sides in step.
    lastSignature_ = signature();
    const bool wholeTables =
        !sinceWholeCompare_.isValid() || sinceWholeCompare_.elapsed() >= settings_.wholeCompareMs;
    if (wholeTables)
        sinceWholeCompare_.start();
    const SyncOutcome outcome = synchronize_(wholeTables);
    sinceLastRun_.start();
    // A handheld out of its cradle or no partnership is a state, not a failure to back off.
    const bool failed = !outcome.succeeded() &&
                        outcome.status != SyncOutcome::Status::DeviceNotConnected &&
                        outcome.status != SyncOutcome::Status::NoPartnership;
    if (failed) {
        backOffMs_ = backOffMs_ == 0 ? std::max(settings_.settleMs, 1000)
                                     : std::min(backOffMs_ * 2, kMaxBackOffMs);
        if (reportedFailure_ != outcome.status) {
            reportedFailure_ = outcome.status;
            SyncOutcome said = outcome;
            said.message += QStringLiteral(" Further runs wait longer after each failure (up "
                                           "to a minute); the next failure of this kind is not "
                                           "reported again.");
            emit synchronized(said);
        }
    } else {
        backOffMs_ = 0;
        reportedFailure_.reset();
        emit synchronized(outcome);
    }
    // Compared at once, not only at the next notice: a file first watched now (the handheld's,
    // say, when it came back) may have been written before its watch began.
    changed();
}

} // namespace syncservice
