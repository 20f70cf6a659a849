#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace syncservice {

// A 64-bit digest of a row's values, taken from the engine's own copies of them, so that the
// rows that did not change since the snapshot are recognized without being read. Two rows with
// equal values (of equal types) always have equal digests; a change shows as another digest
// but for a chance of one in 2^64.
struct RowDigest {
    std::int64_t key = 0;           // the rowid
    std::optional<std::int64_t> id; // the item ID, when it is a number
    bool wholeId = false;           // whether the ID is stored as a whole number
    std::uint64_t digest = 0;       // of the first column list
    std::uint64_t secondDigest = 0; // of the second, when one was asked for

    // The digests of every row of the table over the given columns, in this order; a column
    // that the table lacks counts as NULL in every row. A second column list gives the
    // second digest.
    static std::vector<RowDigest> readAll(db::Connection& connection, const QString& schema,
                                          const QString& table, const QStringList& tableColumns,
                                          const QStringList& columns,
                                          const QStringList& secondColumns = {});

    // The digest readAll takes inside the file's engine, of values read out of any engine:
    // a row read from a server compares with the snapshot's rows digested in the file.
    static std::uint64_t ofValues(const std::vector<db::Value>& values);
};

} // namespace syncservice
