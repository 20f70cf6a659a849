/*
 * Makes, reaches and drops a per-test PostgreSQL database through libpq. Every call opens a fresh
 * connection, to the cluster address for admin work or to this database's address derived from it,
 * and closes it on return through the unique_ptr deleters. run turns any status other than a
 * finished command or a row set into std::runtime_error with the server's message. The database
 * name joins the process id and a counter, and the constructor drops any leftover of that name
 * before creating it.
 */
#include "tests/support/PgTestDatabase.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>
#include <stdexcept>

#include <libpq-fe.h>

namespace {

struct ConnectionCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgConnection = std::unique_ptr<PGconn, ConnectionCloser>;
using PgResult = std::unique_ptr<PGresult, ResultClearer>;

PgConnection connect(const QString& address) {
    // PQconnectdb returns a connection object even when connecting fails, so it is owned before
    // the status check and freed if that throws.
    PgConnection connection(PQconnectdb(address.toUtf8().constData()));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error("The PostgreSQL test cluster at " + address.toStdString() +
                                 " cannot be reached: " + PQerrorMessage(connection.get()));
    // Server notices, such as the one DROP DATABASE IF EXISTS gives when there is nothing to drop,
    // are discarded instead of printed.
    PQsetNoticeProcessor(
        connection.get(), [](void*, const char*) {}, nullptr);
    return connection;
}

PgResult run(PGconn* connection, const QString& sql) {
    PgResult result(PQexec(connection, sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.toStdString() + ": " + PQerrorMessage(connection));
    return result;
}

// The address with another database name in its path.
QString withDatabase(const QString& address, const QString& name) {
    const qsizetype authority = address.indexOf(QStringLiteral("://")) + 3;
    const qsizetype path = address.indexOf(QLatin1Char('/'), authority);
    const qsizetype query = address.indexOf(QLatin1Char('?'), authority);
    const qsizetype end = query < 0 ? address.size() : query;
    const qsizetype start = path < 0 || path > end ? end : path;
    return address.left(start) + QLatin1Char('/') + name + address.mid(end);
}

} // namespace

QString PgTestDatabase::clusterAddress() {
    const QString address = qEnvironmentVariable("BASKETEER_TEST_PG");
    if (address.isEmpty())
        throw std::runtime_error("BASKETEER_TEST_PG is not set: the server tests need the "
                                 "PostgreSQL test cluster that CTest starts (run them with ctest)");
    return address;
}

PgTestDatabase::PgTestDatabase() {
    // The counter is atomic, so databases made on several threads of one process get different
    // names; the pid keeps programs running side by side apart.
    static std::atomic<int> counter = 0;
    name_ = QStringLiteral("basketeer_test_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(counter++);
    const PgConnection admin = connect(clusterAddress());
    // WITH (FORCE) ends any sessions still connected to a leftover database of this name, which a
    // plain DROP would fail on.
    run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    run(admin.get(), QStringLiteral("CREATE DATABASE %1").arg(name_));
}

PgTestDatabase::~PgTestDatabase() {
    // No exception may leave the destructor, so any failure here leaves the database to the
    // cluster.
    try {
        const PgConnection admin = connect(clusterAddress());
        run(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (const std::exception&) {
        // The cluster goes away with the run in any case.
    }
}

QString PgTestDatabase::address() const {
    // The cluster address is read from the environment on every call, so this throws just as
    // clusterAddress does.
    return withDatabase(clusterAddress(), name_);
}

void PgTestDatabase::execute(const QString& sql) const {
    const PgConnection connection = connect(address());
    run(connection.get(), sql);
}

QList<QStringList> PgTestDatabase::query(const QString& sql) const {
    const PgConnection connection = connect(address());
    const PgResult result = run(connection.get(), sql);
    QList<QStringList> rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        QStringList values;
        for (int column = 0; column < PQnfields(result.get()); ++column)
            values.append(QString::fromUtf8(PQgetvalue(result.get(), row, column)));
        rows.append(values);
    }
    return rows;
}

void PgTestDatabase::setReachable(bool reachable) const {
    const PgConnection admin = connect(clusterAddress());
    // New connections are refused first, so that none can start after the current ones are ended;
    // pg_terminate_backend waits up to 5000 ms for each, and the admin session's own backend is
    // skipped. The name is bound as a parameter here because it is compared as a value, while the
    // ALTER splices it in as an identifier.
    run(admin.get(), QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                         .arg(name_, reachable ? QStringLiteral("true") : QStringLiteral("false")));
    if (reachable)
        return;
    const QByteArray name = name_.toUtf8();
    const char* values[] = {name.constData()};
    const PgResult ended(
        PQexecParams(admin.get(),
                     "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                     "WHERE datname = $1 AND pid <> pg_backend_pid()",
                     1, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(ended.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("ending the connections: ") +
                                 PQerrorMessage(admin.get()));
}
