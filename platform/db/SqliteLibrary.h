#pragma once

#include <sqlite3.h>

namespace db {

// The functions of the SQLite library, loaded when the first database is opened rather than
// as the program starts: the library binds all of its symbols when it is loaded, a noticeable
// part of the start of a program whose first window needs no database. A program that also
// links the library itself gets the same copy, so both share its file locks.
struct SqliteLibrary {
    decltype(&::sqlite3_bind_double) bind_double;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_bind_null) bind_null;
    decltype(&::sqlite3_bind_parameter_count) bind_parameter_count;
    decltype(&::sqlite3_bind_text16) bind_text16;
    decltype(&::sqlite3_busy_timeout) busy_timeout;
    decltype(&::sqlite3_changes) changes;
    decltype(&::sqlite3_close_v2) close_v2;
    decltype(&::sqlite3_column_bytes16) column_bytes16;
    decltype(&::sqlite3_column_count) column_count;
    decltype(&::sqlite3_column_double) column_double;
    decltype(&::sqlite3_column_int64) column_int64;
    decltype(&::sqlite3_column_name) column_name;
    decltype(&::sqlite3_column_origin_name) column_origin_name;
    decltype(&::sqlite3_column_table_name) column_table_name;
    decltype(&::sqlite3_column_text16) column_text16;
    decltype(&::sqlite3_column_type) column_type;
    decltype(&::sqlite3_db_filename) db_filename;
    decltype(&::sqlite3_db_handle) db_handle;
    decltype(&::sqlite3_db_readonly) db_readonly;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_exec) exec;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_get_autocommit) get_autocommit;
    decltype(&::sqlite3_last_insert_rowid) last_insert_rowid;
    decltype(&::sqlite3_open_v2) open_v2;
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_reset) reset;
    decltype(&::sqlite3_sql) sql;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_stmt_busy) stmt_busy;
    decltype(&::sqlite3_stmt_readonly) stmt_readonly;

    // The library, loaded at the first call; throws DbError when it cannot be loaded.
    static const SqliteLibrary& get();
};

// The loaded library: sqlite().prepare_v2(...) calls sqlite3_prepare_v2.
inline const SqliteLibrary& sqlite() {
    return SqliteLibrary::get();
}

} // namespace db
