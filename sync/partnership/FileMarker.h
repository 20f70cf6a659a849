#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace db {
class Connection;
}

namespace syncservice {

// The mark a synchronization leaves inside each list file it writes (table SyncMarker, one row)
// and keeps also in the partnership record: a token that names the file's line of descent and
// a generation raised by every run that writes the file. A file whose mark is missing, carries
// another token or an older generation than the record's is not the file last left in step: it
// was made anew or put back from a copy, and merging it would take every row it lacks for a
// row the user deleted.
struct FileMarker {
    QString token;
    std::int64_t generation = 0;

    static inline const QString kTable = QStringLiteral("SyncMarker");

    // A new line of descent: a random token, generation 1.
    static FileMarker fresh();
    // The mark of the connection's database (a file or a server's); nothing when there is
    // none or it is not one whole row.
    static std::optional<FileMarker> read(db::Connection& connection);
    // The mark a run that writes the file leaves: found's token (a fresh one for a file
    // without) and a generation above both found's and the record's.
    static FileMarker next(const std::optional<FileMarker>& found,
                           const std::optional<FileMarker>& recorded);
    // Whether found is what the record expects: its token, and its generation or a later one
    // (a run stopped before the record's commit leaves either list or both a generation ahead).
    static bool matches(const std::optional<FileMarker>& found, const FileMarker& recorded);

    // Replaces the mark of the connection's database, in the caller's transaction.
    void write(db::Connection& connection) const;

    QString toText() const;
    static std::optional<FileMarker> fromText(const QString& text);

    bool operator==(const FileMarker& other) const = default;
};

} // namespace syncservice
