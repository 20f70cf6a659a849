#include "sync/partnership/AtomicDatabaseFile.h"

#include "platform/db/DbError.h"
#include "sync/partnership/FileReplaceError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace syncservice {

namespace {

using Reason = FileReplaceError::Reason;

// The temporary name carries the id of the process that writes it, so that a later run can
// tell a leftover of a stopped process from a file another process is still writing.
QString temporaryPrefix(const QString& target) {
    const QFileInfo info(target);
    return QStringLiteral(".%1.").arg(info.fileName());
}
const QString kTemporarySuffix = QStringLiteral(".part");

bool processIsAlive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

void removeLeftovers(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString prefix = temporaryPrefix(target);
    const QStringList entries =
        folder.entryList({prefix + u'*' + kTemporarySuffix}, QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        const QString middle =
            entry.mid(prefix.size(), entry.size() - prefix.size() - kTemporarySuffix.size());
        bool isNumber = false;
        const qint64 pid = middle.toLongLong(&isNumber);
        if (isNumber && !processIsAlive(pid))
            QFile::remove(folder.filePath(entry));
    }
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// Pushes a file's or folder's contents to the disk.
bool syncToDisk(const QString& path, bool isFolder) {
    const int fd = ::open(nativePath(path).constData(), isFolder ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteCloser>;

int run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a statement to its first row; the first column's text goes to text when asked.
int step(sqlite3* db, const char* sql, QByteArray* text) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && text)
            *text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return rc;
}

// Holds the exclusive lock of the target database while it is replaced. A target that is not
// a database (missing, damaged, some other file) has no lock to take; its journal files, if
// any, belong to nobody and would be applied to the new file, so they are removed.
class TargetLock {
  public:
    TargetLock(const QString& target, int timeoutMs) {
        if (!QFileInfo(target).isFile())
            return;
        sqlite3* raw = nullptr;
        const int opened =
            sqlite3_open_v2(nativePath(target).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(raw);
        if (opened != SQLITE_OK) {
            db_.reset();
            return;
        }
        sqlite3_busy_timeout(raw, timeoutMs);
        // Reading the schema needs a shared lock and the file's header: it waits for a
        // writer, and tells a database from any other file.
        int rc = step(raw, "SELECT count(*) FROM sqlite_master", nullptr);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw busy(target);
        if (rc != SQLITE_ROW) {
            // Not a database: nothing can be writing to it.
            db_.reset();
            removeJournals(target);
            return;
        }
        // A database in write-ahead mode keeps rows in its -wal file, which would outlive
        // the rename; bring it back to a plain journal first (this waits for its users).
        QByteArray journalMode;
        if (step(raw, "PRAGMA journal_mode", &journalMode) != SQLITE_ROW)
            throw busy(target);
        if (journalMode.compare("wal", Qt::CaseInsensitive) == 0 &&
            run(raw, "PRAGMA journal_mode=DELETE") != SQLITE_OK)
            throw busy(target);
        rc = run(raw, "BEGIN EXCLUSIVE");
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw busy(target);
        if (rc != SQLITE_OK)
            throw FileReplaceError(Reason::Unwritable,
                                   QStringLiteral("\"%1\" cannot be locked: %2")
                                       .arg(target, QString::fromUtf8(sqlite3_errmsg(raw))));
        locked_ = true;
    }

    ~TargetLock() {
        if (locked_)
            run(db_.get(), "ROLLBACK");
    }

    static void removeJournals(const QString& target) {
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(target + QLatin1String(suffix));
    }

  private:
    static FileReplaceError busy(const QString& target) {
        return FileReplaceError(
            Reason::Busy, QStringLiteral("\"%1\" stayed in use by another program.").arg(target));
    }

    SqlitePtr db_;
    bool locked_ = false;
};

} // namespace

AtomicDatabaseFile::AtomicDatabaseFile(QString target)
    : target_(QFileInfo(target).absoluteFilePath()) {
    const QString folder = QFileInfo(target_).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileReplaceError(Reason::Unwritable,
                               QStringLiteral("The folder \"%1\" cannot be made.").arg(folder));
    removeLeftovers(target_);
    temporary_ = QDir(folder).filePath(temporaryPrefix(target_) + QString::number(::getpid()) +
                                       kTemporarySuffix);
    QFile::remove(temporary_);
    {
        QFile file(temporary_);
        if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            throw FileReplaceError(
                Reason::Unwritable,
                QStringLiteral("\"%1\" cannot be written: %2").arg(temporary_, file.errorString()));
    }
    openScratch();
}

void AtomicDatabaseFile::openScratch() {
    try {
        connection_.open(temporary_);
        connection_.execute(QStringLiteral("PRAGMA journal_mode=OFF"));
        connection_.execute(QStringLiteral("PRAGMA synchronous=OFF"));
        connection_.execute(QStringLiteral("PRAGMA cache_size=-262144"));
        connection_.execute(QStringLiteral("PRAGMA mmap_size=268435456"));
    } catch (const db::DbError& error) {
        connection_.close();
        QFile::remove(temporary_);
        throw FileReplaceError(Reason::Unwritable, error.message());
    }
}

void AtomicDatabaseFile::copyFrom(const QString& sourceFile) {
    connection_.close();
    QFile::remove(temporary_);
    // A plain copy: the new file is synced to the disk once, at commit, after the changes
    // made to it (QFile::copy syncs its copy on its own).
    std::error_code failure;
    std::filesystem::copy_file(nativePath(sourceFile).toStdString(),
                               nativePath(temporary_).toStdString(), failure);
    if (failure)
        throw FileReplaceError(
            Reason::Unwritable,
            QStringLiteral("\"%1\" cannot be copied to \"%2\": %3")
                .arg(sourceFile, temporary_, QString::fromLocal8Bit(failure.message().c_str())));
    // The copy is ours to write, whatever the source allowed.
    QFile::setPermissions(temporary_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    openScratch();
}

AtomicDatabaseFile::~AtomicDatabaseFile() {
    if (!committed_) {
        connection_.close();
        QFile::remove(temporary_);
    }
}

void AtomicDatabaseFile::commit(int lockTimeoutMs) {
    connection_.close();
    if (!syncToDisk(temporary_, false))
        throw FileReplaceError(Reason::Unwritable,
                               QStringLiteral("\"%1\" cannot be synced to disk: %2")
                                   .arg(temporary_, QString::fromLocal8Bit(std::strerror(errno))));
    {
        TargetLock lock(target_, lockTimeoutMs);
        std::error_code failure;
        std::filesystem::rename(nativePath(temporary_).toStdString(),
                                nativePath(target_).toStdString(), failure);
        if (failure)
            throw FileReplaceError(Reason::Unwritable,
                                   QStringLiteral("\"%1\" cannot be replaced: %2")
                                       .arg(target_, QString::fromStdString(failure.message())));
        committed_ = true;
    }
    // The rename itself lasts only once the folder is on the disk too.
    syncToDisk(QFileInfo(target_).absolutePath(), true);
}

} // namespace syncservice
