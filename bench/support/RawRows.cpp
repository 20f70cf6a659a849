#include "bench/support/RawRows.h"

RawRows readRawRows(sqlite3_stmt* statement) {
    const int columns = sqlite3_column_count(statement);
    RawRows rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<RawValue> row;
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
                row.emplace_back(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                    sqlite3_column_bytes(statement, i)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
