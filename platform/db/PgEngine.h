#pragma once

#include "platform/db/Engine.h"

#include <QHash>

#include <map>
#include <set>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

// A database on a PostgreSQL server through libpq. Every value is bound (PQexecParams), never
// spliced; the statements are rewritten by PgDialect. Rows are found again by the table's
// hidden row key (PgDialect::kRowKey) or, in a table made elsewhere, its one-column primary
// key.
class PgEngine : public Engine {
  public:
    // Connects to the address (libpq's URI or key=value form). Throws DbError naming the server
    // and libpq's reason.
    explicit PgEngine(const QString& address);
    ~PgEngine() override;

    QString translate(const QString& sql) override;
    int execute(const QString& sql, const QList<Value>& params) override;
    std::optional<KeyedStatement> keyed(const QString& sql) override;
    RowsRead read(const QString& sql, const QList<Value>& params, bool keyFirst) override;
    Value insert(const KeyedStatement& target, const QStringList& columns,
                 const QList<Value>& values) override;
    QStringList columnsOf(const QString& table) override;
    bool isReadOnly() override;
    void setBusyTimeout(int milliseconds) override;
    std::int64_t lastInsertRowId() override { return lastKey_; }
    void announceChanges(const QString& table, const QString& channel) override;
    std::int64_t sessionId() override;

    void listen(const QString& channel) override;
    int socket() const override;
    // Reads what the server sent: the sessions whose notices arrived since (one entry for
    // each).
    std::vector<std::int64_t> takeNotices() override;

    // See Connection::addressHoldsPassword.
    static bool holdsPassword(const QString& address);

    // The server as the user gave it, in quotes: its address without a password.
    QString serverName() const;

  private:
    struct ResultClearer {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultClearer>;

    // A table's name, its columns by number and the key its rows are found by.
    struct TableInfo {
        QString name;
        std::map<int, QString> columns;
        QString key;
        bool hiddenKey = false;
    };

    Result run(const QString& translated, const QList<Value>& params);
    // Refuses a statement that would follow a transaction lost with its connection, until the
    // caller ends that transaction.
    void refuseAfterLostTransaction(const QString& sql);
    // Starts a transaction that waits until no other writer of this database has one: what
    // BEGIN IMMEDIATE is on a file.
    void beginWriting();
    // Runs step in a writing transaction of its own unless one is already under way.
    template <typename Step> auto aloneAmongWriters(bool writes, Step step);
    [[noreturn]] void fail(const pg_result* result) const;
    void ensureConnected();
    bool closedWhileIdle();
    const TableInfo* tableInfo(unsigned oid);
    const QHash<QString, QString>& names();

    [[noreturn]] void failToReach() const;

    QString shownAddress_;
    pg_conn* connection_ = nullptr;
    // Whether the last statement left a transaction open, and whether the connection went
    // while one was: its writes are gone, and a statement that would follow them alone on the
    // new connection is refused until the transaction is ended.
    bool inTransaction_ = false;
    bool transactionLost_ = false;
    QHash<QString, QString> names_;
    bool namesRead_ = false;
    std::map<unsigned, TableInfo> tables_;
    // The statements prepared on this connection, by their text and value types.
    std::map<QByteArray, QByteArray> prepared_;
    // The statements run once, unprepared, on this connection.
    std::set<QByteArray> seenOnce_;
    qulonglong preparedCount_ = 0;
    std::map<QString, std::optional<KeyedStatement>> keyedStatements_;
    std::int64_t lastKey_ = 0;
};

} // namespace db
