/*
 * Computes a 64-bit digest of a row's values in two ways that must give equal results: a SQL
 * function registered on the SQLite connection hashes the engine's own values while a query steps
 * through the rows, and ofValues hashes db::Value objects held in memory. Both start from the same
 * seed and, for each value, mix a word of its type number plus 0x100 times its position, then its
 * contents. Rows with more than 99 values are chained, each piece's digest leading the next.
 * readAll registers the function, then runs one SELECT that yields each row's rowid, ID and two
 * digests.
 */
#include "sync/run/RowDigest.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/TableCopy.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace syncservice {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// The xor-shift after the multiply folds the product's high bits into its low ones, so every bit
// of the result depends on the whole word.
std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash ^= word;
    hash *= kMultiplier;
    return hash ^ (hash >> 29);
}

std::uint64_t mixBytes(std::uint64_t hash, const unsigned char* bytes, int size) {
    // The length goes in first, since the tail is padded with zero bytes: without it "ab" and
    // "ab\0" would mix the same words. An 11-byte text mixes its length, one 8-byte word, then a
    // tail of 3 bytes and 5 zeros.
    hash = mix(hash, std::uint64_t(size));
    int i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        // memcpy reads unaligned bytes in the machine's byte order, so digests compare only
        // between machines of one byte order.
        std::memcpy(&word, bytes + i, 8);
        hash = mix(hash, word);
    }
    std::uint64_t tail = 0;
    if (size > i)
        std::memcpy(&tail, bytes + i, std::size_t(size - i));
    return mix(hash, tail);
}

// Each value's type and exact contents, in order, as the engine holds them.
std::uint64_t digestOf(int count, sqlite3_value** values) {
    std::uint64_t hash = 0x243F6A8885A308D3ull;
    for (int i = 0; i < count; ++i) {
        sqlite3_value* value = values[i];
        const int type = sqlite3_value_type(value);
        // Adding the position keeps two swapped values from giving the same digest; the type
        // numbers stay below 0x100.
        hash = mix(hash, std::uint64_t(type) + 0x100u * std::uint64_t(i));
        switch (type) {
        case SQLITE_INTEGER:
            hash = mix(hash, std::uint64_t(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT: {
            const double real = sqlite3_value_double(value);
            std::uint64_t bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            hash = mix(hash, bits);
            break;
        }
        case SQLITE_TEXT:
            // The function is registered for UTF-8, so text arrives as the UTF-8 bytes that
            // digestOfValues also mixes.
            hash = mixBytes(hash, sqlite3_value_text(value), sqlite3_value_bytes(value));
            break;
        case SQLITE_BLOB:
            hash = mixBytes(hash, static_cast<const unsigned char*>(sqlite3_value_blob(value)),
                            sqlite3_value_bytes(value));
            break;
        // A NULL adds only its type word.
        default:
            break;
        }
    }
    return hash;
}

// The engine's type numbers, which the digest mixes in.
std::uint64_t typeNumber(const db::Value& value) {
    // Maps to the engine's own type constants, so both paths mix the same type words.
    switch (value.type()) {
    case db::Value::Type::Integer:
        return SQLITE_INTEGER;
    case db::Value::Type::Real:
        return SQLITE_FLOAT;
    case db::Value::Type::Text:
        return SQLITE_TEXT;
    case db::Value::Type::Null:
        break;
    }
    return SQLITE_NULL;
}

// digestOf over values held outside the engine.
std::uint64_t digestOfValues(const db::Value* values, std::size_t count) {
    std::uint64_t hash = 0x243F6A8885A308D3ull;
    for (std::size_t i = 0; i < count; ++i) {
        const db::Value& value = values[i];
        hash = mix(hash, typeNumber(value) + 0x100u * std::uint64_t(i));
        switch (value.type()) {
        case db::Value::Type::Integer:
            hash = mix(hash, std::uint64_t(*value.toInteger()));
            break;
        case db::Value::Type::Real: {
            const double real = *value.toReal();
            std::uint64_t bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            hash = mix(hash, bits);
            break;
        }
        case db::Value::Type::Text: {
            const QByteArray text = value.toText().toUtf8();
            hash = mixBytes(hash, reinterpret_cast<const unsigned char*>(text.constData()),
                            int(text.size()));
            break;
        }
        case db::Value::Type::Null:
            break;
        }
    }
    return hash;
}

// The digest taken inside the engine, while it steps through the rows: one call per row
// rather than several per value, each of which would take the connection's lock.
void digestFunction(sqlite3_context* context, int count, sqlite3_value** values) {
    // The unsigned digest is returned as a signed 64-bit integer; readAll and ofValues cast it
    // back bit for bit.
    sqlite3_result_int64(context, sqlite3_int64(digestOf(count, values)));
}

const char* const kDigestFunction = "basketeer_row_digest";

// The engine takes at most this many arguments to a function; wider rows are digested in
// pieces, each piece's digest fed to the next.
constexpr int kMaxArguments = 100;

QString digestExpression(const QStringList& values) {
    if (values.isEmpty())
        return QStringLiteral("%1()").arg(QLatin1String(kDigestFunction));
    QString expression;
    // Pieces of 99 leave room for the previous digest as the 100th argument. With 150 values:
    // f(v0..v98), then f(that, v99..v149) with 52 arguments. No values give f(), which returns the
    // seed.
    for (qsizetype i = 0; i < values.size(); i += kMaxArguments - 1) {
        QStringList arguments = values.mid(i, kMaxArguments - 1);
        if (!expression.isEmpty())
            arguments.prepend(expression);
        expression = QStringLiteral("%1(%2)").arg(QLatin1String(kDigestFunction),
                                                  arguments.join(QStringLiteral(", ")));
    }
    return expression;
}

} // namespace

std::uint64_t RowDigest::ofValues(const std::vector<db::Value>& values) {
    // As digestExpression nests the engine's calls: each piece's digest leads the next piece.
    if (values.empty())
        return digestOfValues(nullptr, 0);
    std::optional<std::uint64_t> digest;
    const std::size_t piece = kMaxArguments - 1;
    for (std::size_t i = 0; i < values.size(); i += piece) {
        std::vector<db::Value> arguments;
        if (digest)
            arguments.emplace_back(std::int64_t(*digest));
        const std::size_t end = std::min(values.size(), i + piece);
        arguments.insert(arguments.end(), values.begin() + std::ptrdiff_t(i),
                         values.begin() + std::ptrdiff_t(end));
        digest = digestOfValues(arguments.data(), arguments.size());
    }
    // Set at least once, since values is not empty here.
    return *digest;
}

namespace {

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
    sqlite3* handle = connection.handle()->get();
    // Registered on every call, variadic (-1); SQLITE_DIRECTONLY keeps the function out of
    // triggers and views stored in the schema.
    connection.handle()->check(sqlite3_create_function_v2(
        handle, kDigestFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
        nullptr, digestFunction, nullptr, nullptr, nullptr));
    // Without an ID column the query selects NULL in its place.
    const bool withId = tableColumns.contains(QStringLiteral("ID"), Qt::CaseInsensitive);
    db::Statement statement(*connection.handle(),
                            QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4.%5 ORDER BY rowid")
                                .arg(withId ? QStringLiteral("ID") : QStringLiteral("NULL"),
                                     digestExpression(selected(tableColumns, columns)),
                                     digestExpression(selected(tableColumns, secondColumns)),
                                     quoteIdentifier(schema), quoteIdentifier(table)));
    sqlite3_stmt* raw = statement.get();
    std::vector<RowDigest> rows;
    while (statement.step()) {
        RowDigest row;
        row.key = sqlite3_column_int64(raw, 0);
        // Only a value stored as an integer counts as whole; any other type is left to db::Value's
        // conversion.
        row.wholeId = sqlite3_column_type(raw, 1) == SQLITE_INTEGER;
        row.id = row.wholeId ? std::optional<std::int64_t>(sqlite3_column_int64(raw, 1))
                             : statement.column(1).toInteger();
        // Read back as the unsigned digest that digestFunction returned as a signed value.
        row.digest = std::uint64_t(sqlite3_column_int64(raw, 2));
        row.secondDigest = std::uint64_t(sqlite3_column_int64(raw, 3));
        rows.push_back(row);
    }
    return rows;
}

} // namespace syncservice
