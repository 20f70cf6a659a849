/*
 * Copies every row of a prepared SQLite statement into a vector of variants, one value per column
 * in the type SQLite reports for that value. Text becomes either a QString decoded from UTF-8 or a
 * std::string of the same bytes, and only these two text types are instantiated.
 */
#include "bench/support/RawRows.h"

namespace {

template <typename Text> Text textOf(const char* text, int bytes);

template <> QString textOf<QString>(const char* text, int bytes) {
    return QString::fromUtf8(text, bytes);
}

template <> std::string textOf<std::string>(const char* text, int bytes) {
    return std::string(text, std::size_t(bytes));
}

} // namespace

template <typename Text> RawRowsOf<Text> readRawRowsOf(sqlite3_stmt* statement) {
    const int columns = sqlite3_column_count(statement);
    RawRowsOf<Text> rows;
    // Stepping stops at the first result other than SQLITE_ROW, whether done or an error, and the
    // rows read so far are returned.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<RawValueOf<Text>> row;
        row.reserve(std::size_t(columns));
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                row.emplace_back(sqlite3_column_int64(statement, i));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(statement, i));
                break;
            case SQLITE_NULL:
                row.emplace_back();
                break;
            default:
                // Text and blob values both take this branch and become Text of
                // sqlite3_column_bytes bytes, so embedded zero bytes are kept.
                row.emplace_back(
                    textOf<Text>(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                 sqlite3_column_bytes(statement, i)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

template RawRowsOf<QString> readRawRowsOf<QString>(sqlite3_stmt*);
template RawRowsOf<std::string> readRawRowsOf<std::string>(sqlite3_stmt*);
