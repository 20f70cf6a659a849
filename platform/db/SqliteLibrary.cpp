/*
 * Loads the SQLite shared library at run time and fills a table with one pointer for each engine
 * function the db code calls. load() opens the library by its base name and soname version, then
 * resolves each symbol into its field of a SqliteLibrary. If the library or any one symbol is
 * missing, it throws DbError with SQLITE_CANTOPEN, naming the file and the reason. get() runs
 * load() once through a function-local static, so each later sqlite() call gets the same table.
 */
#include "platform/db/SqliteLibrary.h"

#include "platform/db/DbError.h"

#include <QLibrary>

namespace db {

namespace {

constexpr int kSonameVersion = 0;

[[noreturn]] void fail(const QLibrary& library, const QString& reason) {
    // SQLITE_CANTOPEN is the engine's own code, so callers handle a missing library like a
    // database file that cannot be opened.
    throw DbError(SQLITE_CANTOPEN, QStringLiteral("The SQLite library %1 cannot be loaded: %2")
                                       .arg(library.fileName(), reason));
}

template <typename Function> void bind(QLibrary& library, const char* name, Function& function) {
    // QLibrary::resolve gives a generic function pointer; the cast gives it the exact type that
    // decltype took from the engine's declaration.
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        fail(library, QStringLiteral("it has no function %1.").arg(QLatin1String(name)));
}

SqliteLibrary load() {
    // Kept loaded for the rest of the program: record sets and connections outlive any owner.
    QLibrary library(QStringLiteral("sqlite3"), kSonameVersion);
    // QLibrary's destructor does not unload, so the resolved pointers stay valid after library
    // goes out of scope at the return.
    if (!library.load())
        fail(library, library.errorString());
    // Value-initialised, so every pointer starts null until bind fills it.
    SqliteLibrary api{};
    // A single missing symbol throws, and no partly filled table is ever returned.
    bind(library, "sqlite3_bind_double", api.bind_double);
    bind(library, "sqlite3_bind_int64", api.bind_int64);
    bind(library, "sqlite3_bind_null", api.bind_null);
    bind(library, "sqlite3_bind_parameter_count", api.bind_parameter_count);
    bind(library, "sqlite3_bind_text16", api.bind_text16);
    bind(library, "sqlite3_busy_timeout", api.busy_timeout);
    bind(library, "sqlite3_changes", api.changes);
    bind(library, "sqlite3_close_v2", api.close_v2);
    bind(library, "sqlite3_column_bytes16", api.column_bytes16);
    bind(library, "sqlite3_column_count", api.column_count);
    bind(library, "sqlite3_column_double", api.column_double);
    bind(library, "sqlite3_column_int64", api.column_int64);
    bind(library, "sqlite3_column_name", api.column_name);
    bind(library, "sqlite3_column_origin_name", api.column_origin_name);
    bind(library, "sqlite3_column_table_name", api.column_table_name);
    bind(library, "sqlite3_column_text16", api.column_text16);
    bind(library, "sqlite3_column_type", api.column_type);
    bind(library, "sqlite3_db_filename", api.db_filename);
    bind(library, "sqlite3_db_handle", api.db_handle);
    bind(library, "sqlite3_db_readonly", api.db_readonly);
    bind(library, "sqlite3_errmsg", api.errmsg);
    bind(library, "sqlite3_exec", api.exec);
    bind(library, "sqlite3_extended_result_codes", api.extended_result_codes);
    bind(library, "sqlite3_finalize", api.finalize);
    bind(library, "sqlite3_get_autocommit", api.get_autocommit);
    bind(library, "sqlite3_last_insert_rowid", api.last_insert_rowid);
    bind(library, "sqlite3_open_v2", api.open_v2);
    bind(library, "sqlite3_prepare_v2", api.prepare_v2);
    bind(library, "sqlite3_reset", api.reset);
    bind(library, "sqlite3_sql", api.sql);
    bind(library, "sqlite3_step", api.step);
    bind(library, "sqlite3_stmt_busy", api.stmt_busy);
    bind(library, "sqlite3_stmt_readonly", api.stmt_readonly);
    return api;
}

} // namespace

const SqliteLibrary& SqliteLibrary::get() {
    // Loaded once, by whichever thread opens the first database; a failure is thrown again at
    // the next attempt, which loads afresh.
    static const SqliteLibrary library = load();
    return library;
}

} // namespace db
