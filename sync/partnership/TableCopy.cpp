#include "sync/partnership/TableCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/AtomicDatabaseFile.h"
#include "sync/partnership/FileReplaceError.h"
#include "sync/partnership/ServerTableCopy.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace syncservice {

namespace {

using Reason = TableCopyError::Reason;

const QString kSource = QStringLiteral("transfer_source");

struct SourceTable {
    QString name;
    bool withoutRowid = false;
};

struct Column {
    QString name;
    QString declaredType;
    bool notNull = false;
    QString defaultValue; // the default's SQL text; empty when none
    int keyPosition = 0;  // 1 and up for the columns of the primary key
    QString collation;    // as declared in the source; BINARY when none
};

// The engine's own rule for a declared type that stores text.
bool hasTextAffinity(const QString& declaredType) {
    const QString type = declaredType.toUpper();
    if (type.contains(QStringLiteral("INT")))
        return false;
    return type.contains(QStringLiteral("CHAR")) || type.contains(QStringLiteral("CLOB")) ||
           type.contains(QStringLiteral("TEXT"));
}

// A default as the engine reports it: a literal stands as it is, an expression goes back
// between the parentheses the engine took off.
QString defaultClause(const QString& value) {
    static const QRegularExpression literal(
        QStringLiteral(R"(^('([^']|'')*'|[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?|[xX]'[0-9a-fA-F]*'|)"
                       R"(NULL|TRUE|FALSE|CURRENT_TIME|CURRENT_DATE|CURRENT_TIMESTAMP)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return literal.match(value).hasMatch() ? value : u'(' + value + u')';
}

QList<SourceTable> sourceTables(db::Connection& target, const QString& schema) {
    static const QRegularExpression withoutRowid(QStringLiteral(R"(\)\s*WITHOUT\s+ROWID\s*;?\s*$)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    db::Recordset rows;
    rows.open(target, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' "
                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                          .arg(schema));
    QList<SourceTable> tables;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
        tables.append(
            {rows.value(0).toText(), withoutRowid.match(rows.value(1).toText()).hasMatch()});
    return tables;
}

QList<Column> columnsOf(db::Connection& target, const QString& schema, const QString& table) {
    db::Recordset rows;
    rows.open(target,
              QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                             "FROM pragma_table_info(?, ?) ORDER BY cid"),
              {table, schema});
    QList<Column> columns;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        Column column{rows.value(0).toText(),
                      rows.value(1).toText(),
                      rows.value(2).toInteger().value_or(0) != 0,
                      rows.value(3).toText(),
                      int(rows.value(4).toInteger().value_or(0)),
                      QStringLiteral("BINARY")};
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(target.handle()->get(), schema.toUtf8().constData(),
                                          table.toUtf8().constData(),
                                          column.name.toUtf8().constData(), nullptr, &collation,
                                          nullptr, nullptr, nullptr) == SQLITE_OK &&
            collation)
            column.collation = QString::fromUtf8(collation);
        columns.append(column);
    }
    return columns;
}

enum class Collations { AsInSource, Converted };

// The table's definition, with the source's collations or converted to textColumns. The name
// is left unqualified, as the engine keeps it in its schema.
QString createStatement(const SourceTable& table, const QList<Column>& columns,
                        Collations collations, TextComparison textColumns) {
    QStringList definitions;
    QList<const Column*> key;
    for (const Column& column : columns) {
        QString definition = quoteIdentifier(column.name);
        if (!column.declaredType.isEmpty())
            definition += u' ' + column.declaredType;
        if (column.notNull)
            definition += QStringLiteral(" NOT NULL");
        if (!column.defaultValue.isEmpty())
            definition += QStringLiteral(" DEFAULT ") + defaultClause(column.defaultValue);
        QString collation = column.collation;
        if (collations == Collations::Converted)
            collation =
                textColumns == TextComparison::IgnoreCase && hasTextAffinity(column.declaredType)
                    ? QStringLiteral("NOCASE")
                    : QStringLiteral("BINARY");
        if (collation.compare(QStringLiteral("BINARY"), Qt::CaseInsensitive) != 0)
            definition += QStringLiteral(" COLLATE ") + collation;
        definitions.append(definition);
        if (column.keyPosition > 0)
            key.append(&column);
    }
    if (!key.isEmpty()) {
        std::sort(key.begin(), key.end(),
                  [](const Column* a, const Column* b) { return a->keyPosition < b->keyPosition; });
        QStringList names;
        for (const Column* column : key)
            names.append(quoteIdentifier(column->name));
        definitions.append(
            QStringLiteral("PRIMARY KEY (%1)").arg(names.join(QStringLiteral(", "))));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)%3")
        .arg(quoteIdentifier(table.name), definitions.join(QStringLiteral(", ")),
             table.withoutRowid ? QStringLiteral(" WITHOUT ROWID") : QString());
}

// Every row with its values as stored. With the same columns, collations and defaults on both
// sides, the engine copies the stored records as they are, in the source's order and with
// their row ids, which is close to the speed of copying the file.
QString insertStatement(const SourceTable& table) {
    return QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1")
        .arg(quoteIdentifier(table.name), kSource);
}

// Gives the copied tables their converted definitions. Only the collations of columns differ,
// the tables have no indexes, and collations do not change how rows are stored, so the
// definitions are rewritten in the schema itself; its version is raised so that every
// connection reads it anew.
void rewriteDefinitions(db::Connection& target, const QList<QPair<QString, QString>>& definitions) {
    if (definitions.isEmpty())
        return;
    db::Recordset version;
    version.open(target, QStringLiteral("PRAGMA main.schema_version"));
    const qint64 schemaVersion = version.value(0).toInteger().value_or(0);
    version.close();
    target.execute(QStringLiteral("BEGIN"));
    target.execute(QStringLiteral("PRAGMA main.writable_schema = ON"));
    for (const auto& [name, sql] : definitions)
        target.execute(QStringLiteral("UPDATE main.sqlite_master SET sql = ? WHERE type = 'table' "
                                      "AND name = ?"),
                       {sql, name});
    target.execute(QStringLiteral("PRAGMA main.schema_version = %1").arg(schemaVersion + 1));
    target.execute(QStringLiteral("PRAGMA main.writable_schema = OFF"));
    target.execute(QStringLiteral("COMMIT"));
}

// Which source tables to copy, in the source's order, with their own spelling.
QList<SourceTable> chooseTables(const QList<SourceTable>& all, const QStringList& wanted) {
    if (wanted.isEmpty())
        return all;
    QList<SourceTable> chosen;
    for (const QString& name : wanted) {
        const auto found = std::find_if(all.begin(), all.end(), [&name](const SourceTable& t) {
            return t.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == all.end())
            throw TableCopyError(Reason::NoSuchTable,
                                 QStringLiteral("The source has no table \"%1\".").arg(name));
        if (std::none_of(chosen.begin(), chosen.end(),
                         [&found](const SourceTable& t) { return t.name == found->name; }))
            chosen.append(*found);
    }
    std::sort(chosen.begin(), chosen.end(), [&all](const SourceTable& a, const SourceTable& b) {
        const auto position = [&all](const SourceTable& t) {
            return std::find_if(all.begin(), all.end(),
                                [&t](const SourceTable& s) { return s.name == t.name; }) -
                   all.begin();
        };
        return position(a) < position(b);
    });
    return chosen;
}

// Detaches the source whatever happens, and ends the transaction that reads it.
class AttachedSource {
  public:
    AttachedSource(db::Connection& target, const QString& file) : target_(target) {
        target_.execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(kSource),
                        {QFileInfo(file).absoluteFilePath()});
        target_.execute(QStringLiteral("PRAGMA %1.mmap_size = 268435456").arg(kSource));
    }
    ~AttachedSource() {
        try {
            if (sqlite3_get_autocommit(target_.handle()->get()) == 0)
                target_.execute(QStringLiteral("ROLLBACK"));
            target_.execute(QStringLiteral("DETACH DATABASE %1").arg(kSource));
        } catch (const db::DbError&) {
            // Closing the connection lets the file go in any case.
        }
    }
    AttachedSource(const AttachedSource&) = delete;
    AttachedSource& operator=(const AttachedSource&) = delete;

  private:
    db::Connection& target_;
};

} // namespace

QString quoteIdentifier(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QStringList parseTableList(const QString& text) {
    QStringList names;
    for (const QString& part : text.split(u','))
        if (!part.trimmed().isEmpty())
            names.append(part.trimmed());
    return names;
}

namespace {

// The engine's own objects and each table's converted definition, for the tables kept.
QList<QPair<QString, QString>> convertedDefinitions(db::Connection& connection,
                                                    const QString& schema,
                                                    const QList<SourceTable>& tables,
                                                    TextComparison textColumns) {
    QList<QPair<QString, QString>> converted;
    for (const SourceTable& table : tables) {
        const QList<Column> columns = columnsOf(connection, schema, table.name);
        const QString asInSource =
            createStatement(table, columns, Collations::AsInSource, textColumns);
        const QString wanted = createStatement(table, columns, Collations::Converted, textColumns);
        if (wanted != asInSource)
            converted.append({table.name, wanted});
    }
    return converted;
}

// Each table copied row by row, in one read transaction: for a source in write-ahead mode,
// which keeps rows outside its file, and for one whose indexes would make up much of a whole
// copy.
void copyRowByRow(db::Connection& target, const QString& sourceFile, const QStringList& tables,
                  TextComparison textColumns) {
    QList<SourceTable> chosen;
    std::unique_ptr<AttachedSource> source;
    try {
        // Large pages: the new file is written with a sixteenth of the writes.
        target.execute(QStringLiteral("PRAGMA main.page_size = 65536"));
        source = std::make_unique<AttachedSource>(target, sourceFile);
        target.execute(QStringLiteral("BEGIN"));
        chosen = chooseTables(sourceTables(target, kSource), tables);
    } catch (const db::DbError& error) {
        throw TableCopyError(
            Reason::SourceUnreadable,
            QStringLiteral("\"%1\" cannot be read: %2").arg(sourceFile, error.message()));
    }
    QList<QPair<QString, QString>> converted;
    for (const SourceTable& table : chosen) {
        QList<Column> columns;
        try {
            columns = columnsOf(target, kSource, table.name);
        } catch (const db::DbError& error) {
            throw TableCopyError(Reason::SourceUnreadable, error.message());
        }
        const QString asInSource =
            createStatement(table, columns, Collations::AsInSource, textColumns);
        const QString wanted = createStatement(table, columns, Collations::Converted, textColumns);
        try {
            target.execute(asInSource);
        } catch (const db::DbError& error) {
            throw TableCopyError(Reason::TargetUnwritable, error.message());
        }
        if (wanted != asInSource)
            converted.append({table.name, wanted});
        try {
            target.execute(insertStatement(table));
        } catch (const db::DbError& error) {
            const int primary = error.code() & 0xff;
            const bool sourceFault =
                primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_BUSY;
            throw TableCopyError(sourceFault ? Reason::SourceUnreadable : Reason::TargetUnwritable,
                                 error.message());
        }
    }
    try {
        target.execute(QStringLiteral("COMMIT"));
        source.reset();
        rewriteDefinitions(target, converted);
    } catch (const db::DbError& error) {
        throw TableCopyError(Reason::TargetUnwritable, error.message());
    }
}

bool hasObjectsToDrop(db::Connection& source) {
    db::Recordset objects;
    objects.open(source, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type IN "
                                        "('index', 'view', 'trigger') AND name NOT LIKE "
                                        "'sqlite\\_autoindex\\_%' ESCAPE '\\'"));
    return objects.value(0).toInteger().value_or(0) > 0;
}

// The indexes the engine makes for a table's own keys follow the columns' new collations.
void reindexKeptKeys(db::Connection& copy) {
    db::Recordset tables;
    tables.open(copy, QStringLiteral("SELECT DISTINCT tbl_name FROM main.sqlite_master WHERE "
                                     "type = 'index'"));
    QStringList names;
    for (tables.moveFirst(); !tables.isEof(); tables.moveNext())
        names.append(tables.value(0).toText());
    tables.close();
    for (const QString& name : names)
        copy.execute(QStringLiteral("REINDEX main.%1").arg(quoteIdentifier(name)));
}

} // namespace

void copyTables(AtomicDatabaseFile& target, const QString& sourceFile, const QStringList& tables,
                TextComparison textColumns) {
    if (db::Connection::isServerAddress(sourceFile)) {
        copyServerTables(target, sourceFile, tables, textColumns);
        return;
    }
    if (!QFileInfo(sourceFile).isFile())
        throw TableCopyError(
            Reason::SourceUnreadable,
            QStringLiteral("The database file \"%1\" does not exist.").arg(sourceFile));
    QList<SourceTable> chosen;
    {
        // The source's file is copied whole while a read lock keeps every writer out, so the
        // copy is the database as it stood at one moment.
        db::Connection source;
        try {
            source.open(sourceFile);
            db::Recordset mode;
            mode.open(source, QStringLiteral("PRAGMA journal_mode"));
            if (mode.value(0).toText().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0) {
                mode.close();
                source.close();
                copyRowByRow(target.connection(), sourceFile, tables, textColumns);
                return;
            }
            mode.close();
            source.execute(QStringLiteral("BEGIN"));
            const QList<SourceTable> all = sourceTables(source, QStringLiteral("main"));
            chosen = chooseTables(all, tables);
            // Copying the file pays off when little of it stays behind; a file with indexes
            // (the PC's) is cheaper to copy row by row than to copy whole and trim.
            if (chosen.size() != all.size() || hasObjectsToDrop(source)) {
                source.close();
                copyRowByRow(target.connection(), sourceFile, tables, textColumns);
                return;
            }
        } catch (const db::DbError& error) {
            throw TableCopyError(
                Reason::SourceUnreadable,
                QStringLiteral("\"%1\" cannot be read: %2").arg(sourceFile, error.message()));
        }
        try {
            target.copyFrom(sourceFile);
        } catch (const FileReplaceError& error) {
            throw TableCopyError(Reason::TargetUnwritable, error.message());
        }
    }
    db::Connection& copy = target.connection();
    try {
        rewriteDefinitions(copy,
                           convertedDefinitions(copy, QStringLiteral("main"), chosen, textColumns));
        reindexKeptKeys(copy);
    } catch (const db::DbError& error) {
        throw TableCopyError(Reason::TargetUnwritable, error.message());
    }
}

} // namespace syncservice
