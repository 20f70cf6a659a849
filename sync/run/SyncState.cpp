/*
 * Keeps a SyncState as name/value rows in a SyncState table of the given schema. read fills each
 * field whose row it finds and leaves the rest at their defaults, while write empties the table
 * and inserts one row for each field that is set. Column lists are stored as compact JSON arrays,
 * stamps and marks in their own text forms, and counts as numbers. Because write clears the table
 * first, a field that is empty in the state ends up with no row, and the next read finds it empty
 * again.
 */
#include "sync/run/SyncState.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/TableCopy.h"
#include "sync/run/TableAccess.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("SyncState");

// Gives nothing when the text is not a JSON array, which covers empty or malformed text. An
// element that is not a string becomes an empty name rather than being dropped, so the list keeps
// its length.
std::optional<QStringList> columnsFrom(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return std::nullopt;
    QStringList columns;
    for (const QJsonValue& value : document.array())
        columns.append(value.toString());
    return columns;
}

// For example, the columns Name and Phone are stored as ["Name","Phone"], with no spaces.
QString columnsText(const QStringList& columns) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(columns)).toJson(QJsonDocument::Compact));
}

} // namespace

SyncState SyncState::read(db::Connection& connection, const QString& schema) {
    SyncState state;
    // With no table yet (a record that has never been written), every optional stays empty and
    // lastConflicts stays 0.
    if (!TableAccess::hasTable(connection, schema, kTable))
        return state;
    db::Statement rows(
        *connection.handle(),
        QStringLiteral("SELECT Name, Value FROM %1.%2").arg(quoteIdentifier(schema), kTable));
    // Names that none of the branches below know are skipped. A name that appears twice keeps the
    // value of its last row.
    while (rows.step()) {
        const QString name = rows.column(0).toText();
        const QString value = rows.column(1).toText();
        // The generations and the snapshot count are taken through toInteger on the raw value,
        // while LastConflicts goes through toInt on the text, which gives 0 for text that is not a
        // number.
        if (name == QStringLiteral("PcColumns"))
            state.pcColumns = columnsFrom(value);
        else if (name == QStringLiteral("HandheldColumns"))
            state.handheldColumns = columnsFrom(value);
        else if (name == QStringLiteral("PcStamp"))
            state.pcStamp = FileStamp::fromText(value);
        else if (name == QStringLiteral("HandheldStamp"))
            state.handheldStamp = FileStamp::fromText(value);
        else if (name == QStringLiteral("PcLogGeneration"))
            state.pcLogGeneration = rows.column(1).toInteger();
        else if (name == QStringLiteral("HandheldLogGeneration"))
            state.handheldLogGeneration = rows.column(1).toInteger();
        else if (name == QStringLiteral("LastConflicts"))
            state.lastConflicts = value.toInt();
        else if (name == QStringLiteral("PcMarker"))
            state.pcMarker = FileMarker::fromText(value);
        else if (name == QStringLiteral("HandheldMarker"))
            state.handheldMarker = FileMarker::fromText(value);
        else if (name == QStringLiteral("SnapshotRows"))
            state.snapshotRows = rows.column(1).toInteger();
    }
    return state;
}

void SyncState::write(db::Connection& connection, const QString& schema) const {
    const QString table = quoteIdentifier(schema) + u'.' + kTable;
    connection.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Name text PRIMARY KEY, Value text)")
            .arg(table));
    // Clears every earlier row so that a field which is now empty leaves no stale value behind.
    // The caller's transaction keeps the clearing and the inserts together.
    connection.execute(QStringLiteral("DELETE FROM %1").arg(table));
    const QString insert = QStringLiteral("INSERT INTO %1 (Name, Value) VALUES (?, ?)").arg(table);
    if (pcColumns)
        connection.execute(insert, {QStringLiteral("PcColumns"), columnsText(*pcColumns)});
    if (handheldColumns)
        connection.execute(insert,
                           {QStringLiteral("HandheldColumns"), columnsText(*handheldColumns)});
    if (pcStamp)
        connection.execute(insert, {QStringLiteral("PcStamp"), pcStamp->toText()});
    if (handheldStamp)
        connection.execute(insert, {QStringLiteral("HandheldStamp"), handheldStamp->toText()});
    if (pcLogGeneration)
        connection.execute(insert, {QStringLiteral("PcLogGeneration"), *pcLogGeneration});
    if (handheldLogGeneration)
        connection.execute(insert,
                           {QStringLiteral("HandheldLogGeneration"), *handheldLogGeneration});
    // Written even when it is 0, unlike the optional fields.
    connection.execute(insert, {QStringLiteral("LastConflicts"), QString::number(lastConflicts)});
    if (pcMarker)
        connection.execute(insert, {QStringLiteral("PcMarker"), pcMarker->toText()});
    if (handheldMarker)
        connection.execute(insert, {QStringLiteral("HandheldMarker"), handheldMarker->toText()});
    if (snapshotRows)
        connection.execute(insert,
                           {QStringLiteral("SnapshotRows"), QString::number(*snapshotRows)});
}

} // namespace syncservice
