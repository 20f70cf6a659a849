#pragma once

#include "platform/db/Value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace db {
class Connection;
}

// Item IDs on the PC are 16-bit: a new item gets the highest ID plus 1, at most 32767.
namespace ItemId {

inline constexpr int kHighest = 32767;

inline const QString kLimitMessage =
    QStringLiteral("No new item can be added: the item numbers of this shopping list have "
                   "reached 32767, the highest number the PC program can give.");

// The ID for a new item after highestId (the table's max(ID)): 1 in an empty table. Nothing
// when highestId is already 32767 or more, or is not a number, so that no ID wraps or repeats.
std::optional<int> next(const db::Value& highestId);

// The list's highest ID (max(ID)): null in an empty list.
db::Value highestId(db::Connection& connection);

// How many rows of the list hold id: more than one where another program put a row under it
// meanwhile, or in older files.
std::int64_t rowsHolding(db::Connection& connection, int id);

} // namespace ItemId
