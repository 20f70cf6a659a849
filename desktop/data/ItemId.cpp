/*
 * Works out the next 16-bit item ID from the table's max(ID), and reads that maximum and the
 * number of rows under one ID, each with a one-off query on the given connection.
 */
#include "desktop/data/ItemId.h"

#include "platform/db/Recordset.h"

namespace ItemId {

std::optional<int> next(const db::Value& highestId) {
    if (highestId.isNull())
        return 1;
    const std::optional<std::int64_t> highest = highestId.toInteger();
    // A maximum that does not read as an integer, or one already at 32767 or above, gives nothing
    // rather than an ID past the limit.
    if (!highest || *highest >= kHighest)
        return std::nullopt;
    // Below 16 bits at the other end any small number is above the highest, so free.
    if (*highest < -32768)
        return 1;
    return int(*highest + 1);
}

db::Value highestId(db::Connection& connection) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("select max(ID) from shoppinglists"));
    return rows.isEof() ? db::Value() : rows.value(0);
}

std::int64_t rowsHolding(db::Connection& connection, int id) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("select count(*) from shoppinglists where id = ?"),
              {db::Value(id)});
    // count(*) yields one row; value_or(0) stands for a count that does not read as an integer.
    return rows.value(0).toInteger().value_or(0);
}

} // namespace ItemId
