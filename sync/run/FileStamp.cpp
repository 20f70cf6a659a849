/*
 * Identifies the state of a database file so it can be compared later: the file's device and
 * inode, plus the change counter from its SQLite header, read straight from the open file.
 * afterWrites predicts the counter after the caller's own write transactions, and toText and
 * fromText keep a stamp as colon-separated text.
 */
#include "sync/run/FileStamp.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteHandle.h"

#include <QStringList>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>

namespace syncservice {

namespace {
constexpr int kHeaderSize = 100;
constexpr int kWriteVersionOffset = 18;
constexpr int kWalVersion = 2;
constexpr int kChangeCounterOffset = 24;
} // namespace

std::optional<FileStamp> FileStamp::of(db::Connection& connection) {
    sqlite3* handle = connection.handle()->get();
    sqlite3_file* file = nullptr;
    // The connection's own file handle lets the header be read from the file itself rather than
    // through the page cache.
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return std::nullopt;
    char header[kHeaderSize] = {};
    if (file->pMethods->xRead(file, header, kHeaderSize, 0) != SQLITE_OK ||
        std::memcmp(header, "SQLite format 3", 16) != 0)
        return std::nullopt;
    // A write version of 2 means WAL mode, where the header's change counter does not follow each
    // commit, so no stamp is given.
    if (static_cast<unsigned char>(header[kWriteVersionOffset]) == kWalVersion)
        return std::nullopt;
    // stat() looks the file up without opening it.
    struct stat info {};
    const char* path = sqlite3_db_filename(handle, "main");
    if (path == nullptr || ::stat(path, &info) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.device = std::uint64_t(info.st_dev);
    stamp.inode = std::uint64_t(info.st_ino);
    // The counter is stored big-endian: the bytes 0, 0, 1, 2 give 258.
    for (int i = 0; i < 4; ++i)
        stamp.changeCounter = (stamp.changeCounter << 8) |
                              static_cast<unsigned char>(header[kChangeCounterOffset + i]);
    return stamp;
}

FileStamp FileStamp::afterWrites(std::uint32_t transactions) const {
    FileStamp after = *this;
    after.changeCounter += transactions; // wraps as the engine's does
    return after;
}

QString FileStamp::toText() const {
    return QStringLiteral("%1:%2:%3").arg(device).arg(inode).arg(changeCounter);
}

std::optional<FileStamp> FileStamp::fromText(const QString& text) {
    const QStringList parts = text.split(u':');
    // For example, "66306:1234:7" gives device 66306, inode 1234 and counter 7. Any other number
    // of parts, or any part that is not a number, gives nothing.
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[3] = {};
    FileStamp stamp;
    stamp.device = parts[0].toULongLong(&ok[0]);
    stamp.inode = parts[1].toULongLong(&ok[1]);
    stamp.changeCounter = parts[2].toUInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return stamp;
}

} // namespace syncservice
