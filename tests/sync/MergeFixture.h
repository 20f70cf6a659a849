#pragma once

#include "sync/merge/Conflict.h"
#include "sync/merge/RowSet.h"
#include "sync/merge/ThreeWayMerge.h"
#include "tests/support/QtPrinters.h"

#include <QString>
#include <QStringList>

#include <ostream>

#include <vector>

namespace db {
inline void PrintTo(const Value& value, std::ostream* out) {
    static const char* const types[] = {"null", "integer", "real", "text"};
    *out << types[int(value.type())] << ' ' << value.toText().toStdString();
}
} // namespace db

// Rows written as text for the merge tests: "5,Milk,2,Safeway" gives 5, 'Milk', 2, 'Safeway';
// an empty field is NULL, '' the empty text, a field with a point a real number.
namespace merge_fixture {

db::Value parseField(const QString& field);
syncservice::RowSet table(const QStringList& columns, const QStringList& rows);
// Rows as text, ordered by ID, in the columns given (those the table has).
QStringList rowsText(const syncservice::RowSet& rows, const QStringList& columns);
QString conflictText(const syncservice::Conflict& conflict);
QStringList conflictsText(const std::vector<syncservice::Conflict>& conflicts);

// The three tables after a merge's changes are applied.
struct Synced {
    syncservice::RowSet snapshot;
    syncservice::RowSet pc;
    syncservice::RowSet handheld;
    syncservice::MergeResult result;
};

// Merges, applies the changes in memory, and checks what must hold after every
// synchronization: both sides equal in their shared columns, the snapshot equal to them, IDs
// unique, a second merge changing nothing, and one against the snapshot of before (a run
// stopped before the record's commit) writing neither list. Failures are reported through
// GoogleTest.
Synced mergeAndApply(const syncservice::MergeInput& input);

} // namespace merge_fixture
