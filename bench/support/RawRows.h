#pragma once

#include <QString>

#include <sqlite3.h>

#include <variant>
#include <vector>

// What the raw library does when a program reads rows: each value copied out in its own type.
using RawValue = std::variant<std::monostate, sqlite3_int64, double, QString>;
using RawRows = std::vector<std::vector<RawValue>>;

// Steps the prepared (and bound) statement to its end; the caller finalizes it.
RawRows readRawRows(sqlite3_stmt* statement);
