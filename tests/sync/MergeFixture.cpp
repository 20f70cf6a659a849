/*
 * Turns compact comma-separated text into the merge code's row sets and back, so tests can write
 * tables and expected results as string lists, and renders conflicts as one-line text.
 * mergeAndApply runs threeWayMerge, applies its three change lists to copies of the input tables,
 * and then checks with EXPECT macros that the outcome is stable. The sides must agree, IDs must be
 * unique, and a repeat merge must change nothing. A rerun from the old snapshot must only bring
 * the record up to date.
 */
#include "tests/sync/MergeFixture.h"

#include "sync/merge/TableChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace merge_fixture {

// Types are tried in a fixed order: empty gives a default Value, then the two-quote literal, then
// a whole number, then a real only if a point is present, else text. So "2" becomes integer 2, and
// "1.5" fails toLongLong and becomes real 1.5. "v1.x" fails both and stays text.
db::Value parseField(const QString& field) {
    if (field.isEmpty())
        return {};
    if (field == QStringLiteral("''"))
        return db::Value(QString());
    bool ok = false;
    if (const qlonglong whole = field.toLongLong(&ok); ok)
        return db::Value(whole);
    if (field.contains(QLatin1Char('.')))
        if (const double real = field.toDouble(&ok); ok)
            return db::Value(real);
    return db::Value(field);
}

syncservice::RowSet table(const QStringList& columns, const QStringList& rows) {
    syncservice::RowSet result;
    result.columns = columns;
    // Row keys count up from 100 in the order given and are separate from any ID column, so the
    // third row gets key 102.
    std::int64_t key = 100;
    for (const QString& text : rows) {
        const QStringList fields = text.split(QLatin1Char(','));
        // A row with the wrong field count fails the test but is still built: missing trailing
        // fields become null and extra fields are dropped.
        EXPECT_EQ(fields.size(), columns.size()) << text.toStdString();
        syncservice::Row row{key++, {}};
        for (int i = 0; i < columns.size(); ++i)
            row.values.push_back(i < fields.size() ? parseField(fields[i]) : db::Value());
        result.rows.push_back(std::move(row));
    }
    return result;
}

QStringList rowsText(const syncservice::RowSet& rows, const QStringList& columns) {
    const int id = rows.columnIndex(QStringLiteral("ID"));
    std::vector<const syncservice::Row*> ordered;
    for (const syncservice::Row& row : rows.rows)
        ordered.push_back(&row);
    // Sorting by the ID column lets two tables holding the same rows in a different stored order
    // give equal lists. A null or non-integer ID sorts as 0, and stable_sort keeps ties in stored
    // order.
    std::stable_sort(
        ordered.begin(), ordered.end(), [id](const syncservice::Row* a, const syncservice::Row* b) {
            return a->values[id].toInteger().value_or(0) < b->values[id].toInteger().value_or(0);
        });
    QStringList result;
    for (const syncservice::Row* row : ordered) {
        QStringList fields;
        // Columns the table lacks are skipped, so passing a list of shared columns compares only
        // what both tables hold.
        for (const QString& column : columns)
            if (const int c = rows.columnIndex(column); c >= 0)
                fields.append(row->values[c].toText());
        result.append(fields.join(QLatin1Char(',')));
    }
    return result;
}

QString conflictText(const syncservice::Conflict& conflict) {
    // The side enum is used directly as an index here, so its values must stay 0, 1 and 2 in this
    // order.
    static const char* const sides[] = {"pc", "handheld", "both"};
    const QString side = QString::fromLatin1(sides[int(conflict.side)]);
    const QString id = conflict.id.toText();
    switch (conflict.kind) {
    case syncservice::Conflict::Kind::ColumnEdited:
        // For example: "3 Store: handheld kept Kroger, lost Safeway".
        return QStringLiteral("%1 %2: %3 kept %4, lost %5")
            .arg(id, conflict.column, side, conflict.kept.toText(), conflict.lost.toText());
    case syncservice::Conflict::Kind::EditOverDelete:
        return QStringLiteral("%1: edit on %2 kept over delete").arg(id, side);
    case syncservice::Conflict::Kind::NewId:
        return QStringLiteral("%1: %2 row had ID %3").arg(id, side, conflict.lost.toText());
    case syncservice::Conflict::Kind::LeftOut:
        return QStringLiteral("%1 %2: left out, %3 holds %4")
            .arg(id, conflict.column, side, conflict.lost.toText());
    }
    // Reached only for a kind outside the four cases, and then gives an empty string.
    return {};
}

QStringList conflictsText(const std::vector<syncservice::Conflict>& conflicts) {
    QStringList result;
    for (const syncservice::Conflict& conflict : conflicts)
        result.append(conflictText(conflict));
    return result;
}

Synced mergeAndApply(const syncservice::MergeInput& input) {
    // The synced tables are copies of the input's, so input stays untouched for the settling check
    // further down.
    Synced synced{input.snapshot, input.pc, input.handheld, syncservice::threeWayMerge(input)};
    syncservice::applyChanges(synced.pc, synced.result.pc);
    syncservice::applyChanges(synced.handheld, synced.result.handheld);
    syncservice::applyChanges(synced.snapshot, synced.result.snapshot);

    // Only columns present on both sides are compared, since either side may carry columns the
    // other lacks.
    QStringList shared;
    for (const QString& column : synced.pc.columns)
        if (synced.handheld.columnIndex(column) >= 0)
            shared.append(column);
    EXPECT_EQ(rowsText(synced.pc, shared), rowsText(synced.handheld, shared));
    // The snapshot must equal the PC side in every PC column, so the next merge starts from the
    // agreed state.
    EXPECT_EQ(rowsText(synced.pc, synced.pc.columns), rowsText(synced.snapshot, synced.pc.columns));

    const int id = synced.pc.columnIndex(QStringLiteral("ID"));
    std::set<std::int64_t> ids;
    for (const syncservice::Row& row : synced.pc.rows) {
        const std::optional<std::int64_t> value = row.values[id].toInteger();
        // Every PC row needs an integer ID not seen before; insert returns false in second on a
        // repeat.
        EXPECT_TRUE(value && ids.insert(*value).second)
            << "ID " << row.values[id].toText().toStdString() << " missing or repeated";
    }

    // The merged tables, with their current columns as the columns at snapshot and no IDs in use,
    // must merge to no changes and no conflicts.
    syncservice::MergeInput again{synced.snapshot,         synced.pc,
                                  synced.handheld,         synced.pc.columns,
                                  synced.handheld.columns, {}};
    const syncservice::MergeResult second = syncservice::threeWayMerge(again);
    EXPECT_FALSE(second.changesAnyTable()) << "a second merge still changes the tables";
    EXPECT_TRUE(second.conflicts.empty());

    // A run stopped after both lists committed but before the record: the next one merges the
    // merged lists against the snapshot of before, without logs. Their identical changes are
    // agreed (no row written to either list, no conflict), and only the record catches up.
    syncservice::MergeInput stopped{input.snapshot,
                                    synced.pc,
                                    synced.handheld,
                                    input.pcColumnsAtSnapshot,
                                    input.handheldColumnsAtSnapshot,
                                    input.idsInUse};
    const syncservice::MergeResult settled = syncservice::threeWayMerge(stopped);
    EXPECT_TRUE(settled.pc.isEmpty()) << "the settling run writes the PC list";
    EXPECT_TRUE(settled.handheld.isEmpty()) << "the settling run writes the handheld list";
    EXPECT_TRUE(settled.conflicts.empty());
    // Applying the settling run's snapshot changes to the old snapshot must reproduce the merged
    // PC rows.
    syncservice::RowSet caughtUp = input.snapshot;
    syncservice::applyChanges(caughtUp, settled.snapshot);
    EXPECT_EQ(rowsText(caughtUp, synced.pc.columns), rowsText(synced.pc, synced.pc.columns));
    return synced;
}

} // namespace merge_fixture
