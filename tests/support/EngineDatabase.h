#pragma once

#include "tests/support/PgTestDatabase.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// The two engines the database service speaks: a file, and a database on the PostgreSQL test
// cluster. Tests that must hold on both take it as their parameter.
enum class DbEngine { File, Server };

inline std::ostream& operator<<(std::ostream& out, DbEngine engine) {
    return out << (engine == DbEngine::File ? "File" : "Server");
}

// For INSTANTIATE_TEST_SUITE_P: names the cases "File" and "Server".
struct DbEngineName {
    template <typename Info> std::string operator()(const Info& info) const {
        return info.param == DbEngine::File ? "File" : "Server";
    }
};

// A new, empty database on one engine for one test: a file in a temporary folder, or a
// database of its own on the test cluster.
class EngineDatabase {
  public:
    explicit EngineDatabase(DbEngine engine, const QString& fileName = QStringLiteral("list.db"));

    DbEngine engine() const { return engine_; }
    // What a Connection opens: the file's path or the server database's address.
    const QString& location() const { return location_; }
    // Makes the database with statements, all or nothing.
    void create(const QStringList& statements) const;
    // The server database; null on a file.
    const PgTestDatabase* server() const { return server_.get(); }

  private:
    DbEngine engine_;
    QTemporaryDir dir_;
    std::unique_ptr<PgTestDatabase> server_;
    QString location_;
};
