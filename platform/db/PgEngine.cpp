#include "platform/db/PgEngine.h"
#include "platform/db/ServerAddress.h"

#include "platform/db/DbError.h"
#include "platform/db/PgDialect.h"

#include <QByteArray>
#include <QRegularExpression>

#include <vector>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

namespace db {

namespace {

// Type numbers of the server's built-in types (pg_type), fixed across its versions.
constexpr Oid kBool = 16;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

constexpr int kDefaultLockTimeoutMs = 5000;

// The lock every writing transaction of this program's connections to one database takes
// first, so that they follow each other as on a file: a check of a row and the write after it
// see no other writer's commit in between, and the highest ID read is still the highest at the
// insert. Advisory locks are counted per database: the key needs no name of the database.
constexpr std::int64_t kWriteLockKey = 0x4253'4B54'5752;

// The trigger and its function that tell a table's changes (announceChanges).
const QString kAnnounceName = QStringLiteral("basketeer_announce_change");

// Reads and row writes are run often with other values; statements that change the design or
// the transaction are not kept, nor statements a changed design might leave unplannable.
bool preparedWorthIt(const QString& translated) {
    static const QRegularExpression kept(QStringLiteral(R"(^\s*(SELECT|INSERT|UPDATE|DELETE)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return kept.match(translated).hasMatch();
}

bool startsWriteTransaction(const QString& sql) {
    static const QRegularExpression begin(QStringLiteral(R"(^\s*BEGIN\s+IMMEDIATE\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return begin.match(sql).hasMatch();
}

bool writesRows(const QString& sql) {
    static const QRegularExpression write(QStringLiteral(R"(^\s*(INSERT|UPDATE|DELETE)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return write.match(sql).hasMatch();
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The server's errors in the codes the file engine gives for the same conditions, so that
// callers that tell a busy or read-only database from other faults keep doing so.
int codeFor(const char* sqlState) {
    const QByteArray state(sqlState ? sqlState : "");
    if (state.startsWith("08"))
        return SQLITE_CANTOPEN;
    if (state.startsWith("23"))
        return SQLITE_CONSTRAINT;
    if (state == "40001" || state == "40P01" || state == "55P03")
        return SQLITE_BUSY;
    if (state == "25006")
        return SQLITE_READONLY;
    if (state == "42501")
        return SQLITE_PERM;
    return SQLITE_ERROR;
}

QString trimmed(const char* message) {
    return QString::fromUtf8(message).trimmed();
}

// libpq's connection failures run over several indented lines; a message box shows them as one.
QString oneLine(const char* message) {
    return QString::fromUtf8(message).simplified();
}

Value valueOf(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column))
        return {};
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case kBool:
        return Value(text[0] == 't' ? 1 : 0);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return Value(static_cast<std::int64_t>(QByteArray(text).toLongLong()));
    case kFloat4:
    case kFloat8:
        return Value(QByteArray(text).toDouble());
    case kNumeric: {
        const QByteArray digits(text);
        bool whole = false;
        const qlonglong number = digits.toLongLong(&whole);
        if (whole)
            return Value(static_cast<std::int64_t>(number));
        return Value(digits.toDouble());
    }
    default:
        return Value(QString::fromUtf8(text));
    }
}

} // namespace

void PgEngine::ResultClearer::operator()(pg_result* result) const {
    PQclear(result);
}

PgEngine::PgEngine(const QString& address) : shownAddress_(ServerAddress::withoutPassword(address)) {
    const QByteArray expanded = address.toUtf8();
    // Later entries override earlier ones, so the address's own settings win.
    const char* keywords[] = {"fallback_application_name", "client_encoding", "connect_timeout",
                              "dbname", nullptr};
    const char* values[] = {"basketeer", "UTF8", "10", expanded.constData(), nullptr};
    connection_ = PQconnectdbParams(keywords, values, 1);
    if (!connection_)
        throw DbError(SQLITE_NOMEM, QStringLiteral("The database server cannot be reached."));
    if (PQstatus(connection_) != CONNECTION_OK) {
        const QString reason = oneLine(PQerrorMessage(connection_));
        PQfinish(connection_);
        connection_ = nullptr;
        throw DbError(SQLITE_CANTOPEN,
                      QStringLiteral("The database server %1 cannot be reached: %2")
                          .arg(serverName(), reason));
    }
    // The server's notices ("already exists, skipping") are no news to the user.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    // Our statements are small and short: compiling one to machine code (the server's JIT,
    // which large estimates switch on) costs more than running it, several milliseconds for a
    // sync's update of a few hundred rows.
    run(QStringLiteral("SELECT set_config('lock_timeout', $1, false), set_config('jit', 'off', "
                       "false)"),
        {QString::number(kDefaultLockTimeoutMs)});
}

bool PgEngine::holdsPassword(const QString& address) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), &error);
    if (!options) {
        const QString reason = error ? trimmed(error) : QStringLiteral("out of memory");
        PQfreemem(error);
        throw DbError(SQLITE_MISUSE, reason);
    }
    bool found = false;
    for (const PQconninfoOption* option = options; option->keyword; ++option)
        if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val)
            found = true;
    PQconninfoFree(options);
    return found;
}

PgEngine::~PgEngine() {
    PQfinish(connection_);
}

QString PgEngine::serverName() const {
    return QLatin1Char('"') + shownAddress_ + QLatin1Char('"');
}

void PgEngine::failToReach() const {
    throw DbError(SQLITE_CANTOPEN, QStringLiteral("The database server %1 cannot be reached: %2")
                                       .arg(serverName(), oneLine(PQerrorMessage(connection_))));
}

// A server that ends an idle connection (restart, an administrator) says so on it and closes
// it; that shows only once the connection is read, so it is read before a statement is sent
// rather than failing the statement.
bool PgEngine::closedWhileIdle() {
    const int socket = PQsocket(connection_);
    for (int reads = 0; reads < 4; ++reads) {
        pollfd waiting{socket, POLLIN, 0};
        if (poll(&waiting, 1, 0) <= 0)
            return false;
        if (!PQconsumeInput(connection_) || PQstatus(connection_) != CONNECTION_OK)
            return true;
    }
    return false;
}

// A connection the server dropped (restarted, network gone) is made again before the next
// statement; a statement under way when it went fails with the server's reason.
void PgEngine::ensureConnected() {
    if (PQstatus(connection_) == CONNECTION_OK && !closedWhileIdle())
        return;
    transactionLost_ = transactionLost_ || inTransaction_;
    inTransaction_ = false;
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK)
        failToReach();
    namesRead_ = false;
    tables_.clear();
    prepared_.clear();
    seenOnce_.clear();
    keyedStatements_.clear();
    setBusyTimeout(kDefaultLockTimeoutMs);
}

void PgEngine::fail(const pg_result* result) const {
    if (PQstatus(connection_) != CONNECTION_OK)
        failToReach();
    if (!result)
        throw DbError(SQLITE_ERROR, trimmed(PQerrorMessage(connection_)));
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    throw DbError(codeFor(PQresultErrorField(result, PG_DIAG_SQLSTATE)),
                  primary ? trimmed(primary) : trimmed(PQresultErrorMessage(result)));
}

void PgEngine::refuseAfterLostTransaction(const QString& sql) {
    ensureConnected();
    if (!transactionLost_)
        return;
    // The rollback that ends the lost transaction passes; anything else would be written
    // without the writes that went before it.
    static const QRegularExpression rollback(QStringLiteral(R"(^\s*ROLLBACK\s*;?\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral(R"(^\s*(COMMIT|END)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (rollback.match(sql).hasMatch()) {
        transactionLost_ = false;
        return;
    }
    if (commit.match(sql).hasMatch())
        transactionLost_ = false;
    throw DbError(SQLITE_ABORT, QStringLiteral("The connection to the database server %1 was lost "
                                               "during a change; nothing of it was saved.")
                                    .arg(serverName()));
}

PgEngine::Result PgEngine::run(const QString& translated, const QList<Value>& params) {
    ensureConnected();
    std::vector<Oid> types;
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    types.reserve(std::size_t(params.size()));
    texts.reserve(std::size_t(params.size()));
    for (const Value& value : params) {
        switch (value.type()) {
        case Value::Type::Null:
            types.push_back(0);
            texts.emplace_back();
            break;
        case Value::Type::Integer:
            types.push_back(kInt8);
            texts.push_back(QByteArray::number(qlonglong(*value.toInteger())));
            break;
        case Value::Type::Real:
            types.push_back(kFloat8);
            texts.push_back(QByteArray::number(*value.toReal(), 'g', 17));
            break;
        case Value::Type::Text:
            // Left to the server to type from where it stands, as a quoted literal would be.
            types.push_back(0);
            texts.push_back(value.toText().toUtf8());
            break;
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        values.push_back(params[qsizetype(i)].isNull() ? nullptr : texts[i].constData());
    Result result;
    if (preparedWorthIt(translated)) {
        // The server plans a statement once per connection, not at every run: a completion
        // step or a reload would otherwise spend more on planning than on reading.
        QByteArray key = translated.toUtf8();
        for (const Oid type : types)
            key += ';' + QByteArray::number(type);
        auto found = prepared_.find(key);
        // Preparing costs a round trip of its own: a statement run once on this connection
        // (most of a synchronization's) goes unprepared, and is prepared at its second run.
        if (found == prepared_.end() && seenOnce_.insert(key).second) {
            result.reset(PQexecParams(connection_, translated.toUtf8().constData(),
                                      int(params.size()), types.data(), values.data(), nullptr,
                                      nullptr, 0));
        } else if (found == prepared_.end()) {
            const QByteArray name = "basketeer_" + QByteArray::number(++preparedCount_);
            const Result made(PQprepare(connection_, name.constData(),
                                        translated.toUtf8().constData(), int(types.size()),
                                        types.data()));
            if (PQresultStatus(made.get()) != PGRES_COMMAND_OK)
                fail(made.get());
            found = prepared_.emplace(key, name).first;
        }
        if (found != prepared_.end()) {
            result.reset(PQexecPrepared(connection_, found->second.constData(),
                                        int(values.size()), values.data(), nullptr, nullptr, 0));
            // A table whose columns another program changed is planned anew next time.
            if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR)
                prepared_.erase(found);
        }
    } else {
        result.reset(PQexecParams(connection_, translated.toUtf8().constData(), int(params.size()),
                                  types.data(), values.data(), nullptr, nullptr, 0));
    }
    if (PQstatus(connection_) == CONNECTION_OK)
        inTransaction_ = PQtransactionStatus(connection_) != PQTRANS_IDLE;
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result.get());
    return result;
}

const QHash<QString, QString>& PgEngine::names() {
    if (namesRead_)
        return names_;
    names_.clear();
    const Result result =
        run(QStringLiteral(
                "SELECT name FROM (SELECT c.relname::text AS name FROM pg_class c "
                "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND pg_table_is_visible(c.oid) "
                "UNION SELECT a.attname::text FROM pg_attribute a JOIN pg_class c ON c.oid = "
                "a.attrelid WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND "
                "c.relnamespace <> 'pg_catalog'::regnamespace AND "
                "pg_table_is_visible(c.oid) AND a.attnum > 0 AND NOT a.attisdropped) n "
                "WHERE name <> lower(name)"),
            {});
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const QString name = QString::fromUtf8(PQgetvalue(result.get(), row, 0));
        names_.insert(name.toLower(), name);
    }
    namesRead_ = true;
    return names_;
}

QString PgEngine::translate(const QString& sql) {
    return PgDialect::translate(sql, names());
}

void PgEngine::beginWriting() {
    run(QStringLiteral("BEGIN"), {});
    try {
        run(QStringLiteral("SELECT pg_advisory_xact_lock($1)"),
            {Value(static_cast<std::int64_t>(kWriteLockKey))});
    } catch (const DbError&) {
        PQclear(PQexec(connection_, "ROLLBACK"));
        throw;
    }
}

template <typename Step> auto PgEngine::aloneAmongWriters(bool writes, Step step) {
    ensureConnected();
    if (!writes || PQtransactionStatus(connection_) != PQTRANS_IDLE)
        return step();
    beginWriting();
    try {
        auto outcome = step();
        run(QStringLiteral("COMMIT"), {});
        return outcome;
    } catch (const DbError&) {
        if (PQtransactionStatus(connection_) != PQTRANS_IDLE)
            PQclear(PQexec(connection_, "ROLLBACK"));
        throw;
    }
}

int PgEngine::execute(const QString& sql, const QList<Value>& params) {
    refuseAfterLostTransaction(sql);
    if (startsWriteTransaction(sql)) {
        ensureConnected();
        beginWriting();
        return 0;
    }
    const QString translated = translate(sql);
    if (PgDialect::isCreateTable(sql) && translated.contains(QStringLiteral("citext")))
        run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"), {});
    const Result result =
        aloneAmongWriters(writesRows(sql), [&] { return run(translated, params); });
    if (PgDialect::changesSchema(sql)) {
        namesRead_ = false;
        tables_.clear();
        prepared_.clear();
        seenOnce_.clear();
        keyedStatements_.clear();
    }
    return QByteArray(PQcmdTuples(result.get())).toInt();
}

const PgEngine::TableInfo* PgEngine::tableInfo(unsigned oid) {
    if (const auto found = tables_.find(oid); found != tables_.end())
        return &found->second;
    const Result result =
        run(QStringLiteral("SELECT c.relname, a.attnum, a.attname, a.attidentity <> '', "
                           "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND "
                           "i.indisprimary AND i.indnatts = 1 AND i.indkey[0] = a.attnum) "
                           "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                           "WHERE c.oid = $1 AND a.attnum > 0 AND NOT a.attisdropped"),
            {Value(static_cast<std::int64_t>(oid))});
    TableInfo info;
    QString primaryKey;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        info.name = QString::fromUtf8(PQgetvalue(result.get(), row, 0));
        const QString column = QString::fromUtf8(PQgetvalue(result.get(), row, 2));
        info.columns[QByteArray(PQgetvalue(result.get(), row, 1)).toInt()] = column;
        if (column == PgDialect::kRowKey && PQgetvalue(result.get(), row, 3)[0] == 't')
            info.hiddenKey = true;
        if (PQgetvalue(result.get(), row, 4)[0] == 't')
            primaryKey = column;
    }
    info.key = info.hiddenKey ? PgDialect::kRowKey : primaryKey;
    return &tables_.emplace(oid, std::move(info)).first->second;
}

std::optional<KeyedStatement> PgEngine::keyed(const QString& sql) {
    ensureConnected();
    // The answer stands until the design changes: a record set opened again on the same
    // statement (each completion step) asks the server nothing.
    if (const auto known = keyedStatements_.find(sql); known != keyedStatements_.end())
        return known->second;
    // A statement the server cannot prepare would spoil a transaction under way: the probe
    // runs in a savepoint of its own there.
    const bool inTransaction = PQtransactionStatus(connection_) == PQTRANS_INTRANS;
    if (inTransaction)
        run(QStringLiteral("SAVEPOINT basketeer_probe"), {});
    auto describe = [&](const QString& text) -> Result {
        Result prepared(
            PQprepare(connection_, "", translate(text).toUtf8().constData(), 0, nullptr));
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            return nullptr;
        Result described(PQdescribePrepared(connection_, ""));
        if (PQresultStatus(described.get()) != PGRES_COMMAND_OK)
            return nullptr;
        return described;
    };
    std::optional<KeyedStatement> result;
    if (const Result described = describe(sql)) {
        Oid table = InvalidOid;
        bool oneTable = true;
        for (int i = 0; i < PQnfields(described.get()); ++i) {
            const Oid other = PQftable(described.get(), i);
            if (other == InvalidOid)
                continue;
            if (table != InvalidOid && other != table)
                oneTable = false;
            table = other;
        }
        const TableInfo* info = oneTable && table != InvalidOid ? tableInfo(table) : nullptr;
        if (info && !info->key.isEmpty()) {
            static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s)"),
                                                   QRegularExpression::CaseInsensitiveOption);
            QString withKey = sql;
            withKey.replace(select, QStringLiteral("SELECT %1, ").arg(quoted(info->key)));
            withKey = PgDialect::inKeyOrder(withKey);
            if (describe(withKey))
                result = KeyedStatement{withKey, info->name, quoted(info->key)};
        }
    }
    if (inTransaction) {
        if (PQtransactionStatus(connection_) == PQTRANS_INERROR)
            run(QStringLiteral("ROLLBACK TO SAVEPOINT basketeer_probe"), {});
        run(QStringLiteral("RELEASE SAVEPOINT basketeer_probe"), {});
    }
    // A statement on a table not there yet is asked again, once another program may have made it.
    if (result)
        keyedStatements_.emplace(sql, result);
    return result;
}

RowsRead PgEngine::read(const QString& sql, const QList<Value>& params, bool keyFirst) {
    refuseAfterLostTransaction(sql);
    // Rows that tie in a query's order come in the order they were added on the file; here
    // the row key, read first, breaks the ties.
    if (!keyFirst && PgDialect::ordersOneTable(sql)) {
        // A copy: reading may reconnect, which forgets the remembered statements.
        if (const std::optional<KeyedStatement> withKey = keyed(sql)) {
            RowsRead rows = read(withKey->sql, params, true);
            rows.keys.clear();
            for (QString& origin : rows.originColumns)
                origin.clear();
            return rows;
        }
    }
    const Result result = run(translate(sql), params);
    if (PgDialect::changesSchema(sql)) {
        namesRead_ = false;
        tables_.clear();
        prepared_.clear();
        seenOnce_.clear();
        keyedStatements_.clear();
    }
    PGresult* raw = result.get();
    const int first = keyFirst ? 1 : 0;
    const bool everyColumn = PgDialect::selectsEveryColumn(sql);
    std::vector<int> shown;
    RowsRead rows;
    // Whether result column i is column number of table, as a "*" lists them side by side.
    const auto isColumn = [raw](int i, Oid table, int number) {
        return i >= 0 && i < PQnfields(raw) && PQftable(raw, i) == table &&
               PQftablecol(raw, i) == number;
    };
    // The table behind a column is asked of the server once per table and connection; a
    // plain read needs it only to leave out the hidden key of a "SELECT *".
    const bool needsOrigins = keyFirst || everyColumn;
    for (int i = first; i < PQnfields(raw); ++i) {
        QString origin;
        if (const Oid table = PQftable(raw, i); needsOrigins && table != InvalidOid) {
            const TableInfo* info = tableInfo(table);
            const int number = PQftablecol(raw, i);
            const auto column = info->columns.find(number);
            if (column != info->columns.end())
                origin = column->second;
            // "SELECT *" leaves the hidden row key out, as the file engine leaves out rowid; the
            // key named in the select list itself, or asked for by another name, stays.
            if (everyColumn && info->hiddenKey && origin == PgDialect::kRowKey &&
                QString::fromUtf8(PQfname(raw, i)) == PgDialect::kRowKey &&
                (isColumn(i - 1, table, number - 1) || isColumn(i + 1, table, number + 1)))
                continue;
        }
        shown.push_back(i);
        rows.names.append(QString::fromUtf8(PQfname(raw, i)));
        rows.originColumns.append(keyFirst ? origin : QString());
    }
    const int count = PQntuples(raw);
    rows.rows.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row) {
        if (keyFirst)
            rows.keys.push_back(valueOf(raw, row, 0));
        std::vector<Value> values;
        values.reserve(shown.size());
        for (const int column : shown)
            values.push_back(valueOf(raw, row, column));
        rows.rows.push_back(std::move(values));
    }
    return rows;
}

Value PgEngine::insert(const KeyedStatement& target, const QStringList& columns,
                       const QList<Value>& values) {
    refuseAfterLostTransaction(QStringLiteral("INSERT"));
    QString sql = QStringLiteral("INSERT INTO %1 ").arg(quoted(target.table));
    if (columns.isEmpty()) {
        sql += QStringLiteral("DEFAULT VALUES");
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        sql += QStringLiteral("(%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));
    }
    sql += QStringLiteral(" RETURNING ") + target.key;
    const QString translated = translate(sql);
    const Result result = aloneAmongWriters(true, [&] { return run(translated, values); });
    Value key = PQntuples(result.get()) > 0 ? valueOf(result.get(), 0, 0) : Value();
    lastKey_ = key.toInteger().value_or(0);
    return key;
}

QStringList PgEngine::columnsOf(const QString& table) {
    const Result result = run(
        QStringLiteral("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = "
                       "a.attrelid WHERE lower(c.relname) = lower($1) AND c.relkind IN ('r', "
                       "'v', 'm', 'p', 'f') AND pg_table_is_visible(c.oid) AND a.attnum > 0 AND "
                       "NOT a.attisdropped AND NOT (a.attname = $2 AND a.attidentity <> '') "
                       "ORDER BY a.attnum"),
        {table, PgDialect::kRowKey});
    QStringList columns;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        columns.append(QString::fromUtf8(PQgetvalue(result.get(), row, 0)));
    return columns;
}

bool PgEngine::isReadOnly() {
    const Result result =
        run(QStringLiteral("SELECT current_setting('transaction_read_only')"), {});
    return QByteArray(PQgetvalue(result.get(), 0, 0)) == "on";
}

void PgEngine::announceChanges(const QString& table, const QString& channel) {
    // Under the writers' lock, so that two programs opening an older table at once do not
    // both make the trigger.
    try {
        aloneAmongWriters(true, [&] {
            const Result found =
                run(QStringLiteral("SELECT c.relname, EXISTS (SELECT 1 FROM pg_trigger t WHERE "
                                   "t.tgrelid = c.oid AND t.tgname = $2) FROM pg_class c WHERE "
                                   "lower(c.relname) = lower($1) AND c.relkind IN ('r', 'p') AND "
                                   "pg_table_is_visible(c.oid)"),
                    {table, kAnnounceName});
            if (PQntuples(found.get()) == 0 || PQgetvalue(found.get(), 0, 1)[0] == 't')
                return 0;
            const QString name = QString::fromUtf8(PQgetvalue(found.get(), 0, 0));
            // The channel goes in as the trigger's argument: a statement that makes a trigger
            // takes no bound values.
            static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
            if (!plain.match(channel).hasMatch())
                throw DbError(SQLITE_MISUSE,
                              QStringLiteral("\"%1\" is not a channel name.").arg(channel));
            run(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE "
                               "plpgsql AS $body$ BEGIN PERFORM pg_notify(TG_ARGV[0], ''); "
                               "RETURN NULL; END $body$")
                    .arg(kAnnounceName),
                {});
            run(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE "
                               "ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %1('%3')")
                    .arg(kAnnounceName, quoted(name), channel),
                {});
            return 0;
        });
    } catch (const DbError& error) {
        // A user who may read and write the list but not change its design still uses it;
        // only the other PCs' changes are then not seen at once.
        if (error.code() == SQLITE_CANTOPEN || error.code() == SQLITE_MISUSE)
            throw;
    }
}

std::int64_t PgEngine::sessionId() {
    return PQbackendPID(connection_);
}

void PgEngine::listen(const QString& channel) {
    run(QStringLiteral("LISTEN ") + quoted(channel), {});
}

int PgEngine::socket() const {
    return PQsocket(connection_);
}

std::vector<std::int64_t> PgEngine::takeNotices() {
    if (!PQconsumeInput(connection_) || PQstatus(connection_) != CONNECTION_OK)
        throw DbError(SQLITE_CANTOPEN,
                      QStringLiteral("The database server %1 cannot be reached: %2")
                          .arg(serverName(), trimmed(PQerrorMessage(connection_))));
    std::vector<std::int64_t> sessions;
    while (PGnotify* notice = PQnotifies(connection_)) {
        sessions.push_back(notice->be_pid);
        PQfreemem(notice);
    }
    return sessions;
}

void PgEngine::setBusyTimeout(int milliseconds) {
    run(QStringLiteral("SELECT set_config('lock_timeout', $1, false)"),
        {QString::number(milliseconds)});
}

} // namespace db
