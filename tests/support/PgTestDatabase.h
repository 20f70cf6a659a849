#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A database of its own on the PostgreSQL test cluster, made for one test and dropped after
// it, so that test programs running side by side never see each other's tables. The cluster's
// address comes from $BASKETEER_TEST_PG (set by CTest); without it, or without a server
// there, making one throws: the server tests fail, they are never skipped.
//
// The helper talks to the server through libpq itself, not through the database service the
// tests check.
class PgTestDatabase {
  public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    // The cluster's address as the tests receive it (its maintenance database).
    static QString clusterAddress();

    const QString& name() const { return name_; }
    // The connection address of this database: postgresql://user@/name?host=...
    QString address() const;

    // Runs statements in this database; throws std::runtime_error with the server's message.
    void execute(const QString& sql) const;
    // Runs a query in this database; each row's values as text (null as the empty text).
    QList<QStringList> query(const QString& sql) const;
    // Makes the database refuse new connections and ends those it has, as a server that goes
    // down does to its users; true lets it take connections again.
    void setReachable(bool reachable) const;

  private:
    QString name_;
};
