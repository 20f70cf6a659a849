#include "sync/run/RowDigest.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/TableCopy.h"

#include <sqlite3.h>

#include <cstring>

namespace syncservice {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash ^= word;
    hash *= kMultiplier;
    return hash ^ (hash >> 29);
}

std::uint64_t mixBytes(std::uint64_t hash, const unsigned char* bytes, int size) {
    hash = mix(hash, std::uint64_t(size));
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        hash = mix(hash, word);
    }
    std::uint64_t tail = 0;
    if (size > i)
        std::memcpy(&tail, bytes + i, std::size_t(size - i));
    return mix(hash, tail);
}

// Each value's type and exact contents, in order, as the engine holds them.
std::uint64_t digestOf(sqlite3_stmt* statement, int first, int count) {
    std::uint64_t hash = 0x243F6A8885A308D3ull;
    for (int i = 0; i < count; ++i) {
        const int column = first + i;
        const int type = sqlite3_column_type(statement, column);
        hash = mix(hash, std::uint64_t(type) + 0x100u * std::uint64_t(i));
        switch (type) {
        case SQLITE_INTEGER:
            hash = mix(hash, std::uint64_t(sqlite3_column_int64(statement, column)));
            break;
        case SQLITE_FLOAT: {
            const double real = sqlite3_column_double(statement, column);
            std::uint64_t bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            hash = mix(hash, bits);
            break;
        }
        case SQLITE_TEXT:
            hash = mixBytes(hash, sqlite3_column_text(statement, column),
                            sqlite3_column_bytes(statement, column));
            break;
        case SQLITE_BLOB:
            hash = mixBytes(
                hash, static_cast<const unsigned char*>(sqlite3_column_blob(statement, column)),
                sqlite3_column_bytes(statement, column));
            break;
        default:
            break;
        }
    }
    return hash;
}

QStringList selected(const QStringList& tableColumns, const QStringList& columns) {
    QStringList list;
    for (const QString& column : columns)
        list.append(tableColumns.contains(column, Qt::CaseInsensitive) ? quoteIdentifier(column)
                                                                       : QStringLiteral("NULL"));
    return list;
}

} // namespace

std::vector<RowDigest> RowDigest::readAll(db::Connection& connection, const QString& schema,
                                          const QString& table, const QStringList& tableColumns,
                                          const QStringList& columns,
                                          const QStringList& secondColumns) {
    const bool withId = tableColumns.contains(QStringLiteral("ID"), Qt::CaseInsensitive);
    const QStringList first = selected(tableColumns, columns);
    const QStringList second = selected(tableColumns, secondColumns);
    db::Statement statement(*connection.handle(),
                            QStringLiteral("SELECT rowid, %1, %2 FROM %3.%4 ORDER BY rowid")
                                .arg(withId ? QStringLiteral("ID") : QStringLiteral("NULL"),
                                     (first + second).join(QStringLiteral(", ")),
                                     quoteIdentifier(schema), quoteIdentifier(table)));
    sqlite3_stmt* raw = statement.get();
    std::vector<RowDigest> rows;
    while (statement.step()) {
        RowDigest row;
        row.key = sqlite3_column_int64(raw, 0);
        row.id = sqlite3_column_type(raw, 1) == SQLITE_INTEGER
                     ? std::optional<std::int64_t>(sqlite3_column_int64(raw, 1))
                     : statement.column(1).toInteger();
        row.digest = digestOf(raw, 2, int(first.size()));
        row.secondDigest = digestOf(raw, 2 + int(first.size()), int(second.size()));
        rows.push_back(row);
    }
    return rows;
}

} // namespace syncservice
