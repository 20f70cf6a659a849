#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"

namespace db {

// IMMEDIATE takes the write lock at once, so two writers wait for each other (busy timeout)
// instead of one failing half-way.
Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            connection_.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // The engine has already rolled back when a statement failed hard.
        }
    }
}

void Transaction::commit() {
    connection_.execute(QStringLiteral("COMMIT"));
    done_ = true;
}

} // namespace db
