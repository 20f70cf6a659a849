/*
 * Reads, compares and writes the mark a synchronization leaves in a list file, and turns it into
 * text and back for the partnership record. read accepts only a single whole row with a text token
 * and an integer generation. next and matches compare a found mark against the recorded one. write
 * rewrites a readable mark in place and otherwise makes the table anew.
 */
#include "sync/partnership/FileMarker.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QRandomGenerator>

#include <algorithm>

namespace syncservice {

// The token is two random 64-bit numbers in hexadecimal without zero padding, so its length varies
// from 2 to 32 characters.
FileMarker FileMarker::fresh() {
    QRandomGenerator* random = QRandomGenerator::system();
    return {QString::number(random->generate64(), 16) + QString::number(random->generate64(), 16),
            1};
}

// Checking the columns first lets a file without the table yield nothing instead of failing on the
// SELECT.
std::optional<FileMarker> FileMarker::read(db::Connection& connection) {
    if (connection.columnsOf(kTable).isEmpty())
        return std::nullopt;
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT Token, Generation FROM %1").arg(kTable));
    if (rows.recordCount() != 1)
        return std::nullopt;
    const db::Value token = rows.value(0);
    const std::optional<std::int64_t> generation = rows.value(1).toInteger();
    if (token.type() != db::Value::Type::Text || !generation)
        return std::nullopt;
    return FileMarker{token.toText(), *generation};
}

// Example: found {T,3} with recorded {T,5} gives {T,6}. With a recorded token other than T, the
// record is ignored and the result is {T,4}. Without found, the result is a fresh token at
// generation 1.
FileMarker FileMarker::next(const std::optional<FileMarker>& found,
                            const std::optional<FileMarker>& recorded) {
    if (!found)
        return fresh();
    std::int64_t generation = found->generation;
    if (recorded && recorded->token == found->token)
        generation = std::max(generation, recorded->generation);
    return {found->token, generation + 1};
}

// Example: recorded {T,5} matches found {T,5} or {T,6}. It does not match {T,4}, a found mark with
// another token, or no found mark.
bool FileMarker::matches(const std::optional<FileMarker>& found, const FileMarker& recorded) {
    return found && found->token == recorded.token && found->generation >= recorded.generation;
}

// A mark counts as present only when read accepts it. A table holding no rows, several rows or
// wrongly typed values is dropped and made again.
void FileMarker::write(db::Connection& connection) const {
    // The usual case, the mark of the run before: rewritten in place (a new table would change
    // the database's schema, which every reader then reads again).
    if (read(connection)) {
        connection.execute(QStringLiteral("UPDATE %1 SET Token = ?, Generation = ?").arg(kTable),
                           {token, generation});
        return;
    }
    connection.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kTable));
    connection.execute(
        QStringLiteral("CREATE TABLE %1 (Token text NOT NULL, Generation integer NOT NULL)")
            .arg(kTable));
    connection.execute(
        QStringLiteral("INSERT INTO %1 (Token, Generation) VALUES (?, ?)").arg(kTable),
        {token, generation});
}

QString FileMarker::toText() const {
    return token + u':' + QString::number(generation);
}

// The last colon splits the text, so a token that holds colons still parses. For example, "ab:c:7"
// gives token "ab:c" and generation 7. Both ":7" (empty token) and "abc:" (no number) give
// nothing.
std::optional<FileMarker> FileMarker::fromText(const QString& text) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const std::int64_t generation = text.mid(colon + 1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return FileMarker{text.left(colon), generation};
}

} // namespace syncservice
