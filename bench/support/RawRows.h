#pragma once

#include <QString>

#include <sqlite3.h>

#include <string>
#include <variant>
#include <vector>

// What the raw library does when a program reads rows: each value copied out in its own type,
// text as the program keeps it (a QString, or a std::string for the leanest reading).
template <typename Text>
using RawValueOf = std::variant<std::monostate, sqlite3_int64, double, Text>;
template <typename Text> using RawRowsOf = std::vector<std::vector<RawValueOf<Text>>>;

using RawValue = RawValueOf<QString>;
using RawRows = RawRowsOf<QString>;

// Steps the prepared (and bound) statement to its end; the caller finalizes it.
template <typename Text> RawRowsOf<Text> readRawRowsOf(sqlite3_stmt* statement);

inline RawRows readRawRows(sqlite3_stmt* statement) {
    return readRawRowsOf<QString>(statement);
}
