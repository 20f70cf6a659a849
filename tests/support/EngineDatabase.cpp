/*
 * Gives a test one empty database on either engine, found by a file path in its temporary folder
 * or by the address of a server database of its own.
 */
#include "tests/support/EngineDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

EngineDatabase::EngineDatabase(DbEngine engine, const QString& fileName) : engine_(engine) {
    if (engine == DbEngine::File) {
        location_ = dir_.filePath(fileName);
    } else {
        server_ = std::make_unique<PgTestDatabase>();
        location_ = server_->address();
    }
}

void EngineDatabase::create(const QStringList& statements) const {
    if (engine_ == DbEngine::File) {
        db::Connection::createDatabase(location_, statements);
        return;
    }
    db::Connection connection;
    connection.open(location_);
    // On the server the statements run inside one transaction, committed only after the last one.
    db::Transaction transaction(connection);
    for (const QString& sql : statements)
        connection.execute(sql);
    transaction.commit();
}
