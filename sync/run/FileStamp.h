#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace db {
class Connection;
}

namespace syncservice {

// What tells whether a database file was written since it was last seen: the file itself (a
// file replaced by a send is another file) and the change counter that the database engine
// raises with every transaction that writes to it.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t changeCounter = 0;

    // The stamp of the connection's main database, read through the engine's own handle of
    // the file: opening and closing the file anew would drop the locks that the engine holds
    // on it for this process. Nothing when the file cannot be read or keeps its writes in a
    // write-ahead log, where the counter does not move with each write.
    static std::optional<FileStamp> of(db::Connection& connection);

    // The stamp after this program's own transactions that write to the file.
    FileStamp afterWrites(std::uint32_t transactions) const;

    QString toText() const;
    static std::optional<FileStamp> fromText(const QString& text);

    bool operator==(const FileStamp& other) const = default;
};

} // namespace syncservice
