#include "sync/partnership/TableCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteHandle.h"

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
};

// The engine's own rule for a declared type that stores text.
bool hasTextAffinity(const QString& declaredType) {
    const QString type = declaredType.toUpper();
    if (type.contains(QStringLiteral("INT")))
        return false;
    return type.contains(QStringLiteral("CHAR")) || type.contains(QStringLiteral("CLOB")) ||
           type.contains(QStringLiteral("TEXT"));
}

QList<SourceTable> sourceTables(db::Connection& target) {
    static const QRegularExpression withoutRowid(QStringLiteral(R"(\)\s*WITHOUT\s+ROWID\s*;?\s*$)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    db::Recordset rows;
    rows.open(target, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' "
                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                          .arg(kSource));
    QList<SourceTable> tables;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
        tables.append({rows.value(0).toText(), withoutRowid.match(rows.value(1).toText()).hasMatch()});
    return tables;
}

QList<Column> columnsOf(db::Connection& target, const QString& table) {
    db::Recordset rows;
    rows.open(target,
              QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                             "FROM pragma_table_info(?, '%1') ORDER BY cid")
                  .arg(kSource),
              {table});
    QList<Column> columns;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
        columns.append({rows.value(0).toText(), rows.value(1).toText(),
                        rows.value(2).toInteger().value_or(0) != 0, rows.value(3).toText(),
                        int(rows.value(4).toInteger().value_or(0))});
    return columns;
}

QString createStatement(const SourceTable& table, const QList<Column>& columns,
                        TextComparison textColumns) {
    QStringList definitions;
    QList<const Column*> key;
    for (const Column& column : columns) {
        QString definition = quoteIdentifier(column.name);
        if (!column.declaredType.isEmpty())
            definition += u' ' + column.declaredType;
        if (column.notNull)
            definition += QStringLiteral(" NOT NULL");
        if (!column.defaultValue.isEmpty())
            definition += QStringLiteral(" DEFAULT (%1)").arg(column.defaultValue);
        if (textColumns == TextComparison::IgnoreCase && hasTextAffinity(column.declaredType))
            definition += QStringLiteral(" COLLATE NOCASE");
        definitions.append(definition);
        if (column.keyPosition > 0)
            key.append(&column);
    }
    if (!key.isEmpty()) {
        std::sort(key.begin(), key.end(), [](const Column* a, const Column* b) {
            return a->keyPosition < b->keyPosition;
        });
        QStringList names;
        for (const Column* column : key)
            names.append(quoteIdentifier(column->name));
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(names.join(QStringLiteral(", "))));
    }
    return QStringLiteral("CREATE TABLE main.%1 (%2)%3")
        .arg(quoteIdentifier(table.name), definitions.join(QStringLiteral(", ")),
             table.withoutRowid ? QStringLiteral(" WITHOUT ROWID") : QString());
}

QString insertStatement(const SourceTable& table, const QList<Column>& columns) {
    QStringList names;
    for (const Column& column : columns)
        names.append(quoteIdentifier(column.name));
    const QString list = names.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1%4")
        .arg(quoteIdentifier(table.name), list, kSource,
             table.withoutRowid ? QString() : QStringLiteral(" ORDER BY rowid"));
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

void copyTables(db::Connection& target, const QString& sourceFile, const QStringList& tables,
                TextComparison textColumns) {
    if (!QFileInfo(sourceFile).isFile())
        throw TableCopyError(Reason::SourceUnreadable,
                             QStringLiteral("The database file \"%1\" does not exist.").arg(sourceFile));
    QList<SourceTable> chosen;
    std::unique_ptr<AttachedSource> source;
    try {
        source = std::make_unique<AttachedSource>(target, sourceFile);
        // One read transaction: every table as it stood at one moment.
        target.execute(QStringLiteral("BEGIN"));
        chosen = chooseTables(sourceTables(target), tables);
    } catch (const db::DbError& error) {
        throw TableCopyError(Reason::SourceUnreadable,
                             QStringLiteral("\"%1\" cannot be read: %2").arg(sourceFile, error.message()));
    }
    for (const SourceTable& table : chosen) {
        QList<Column> columns;
        try {
            columns = columnsOf(target, table.name);
        } catch (const db::DbError& error) {
            throw TableCopyError(Reason::SourceUnreadable, error.message());
        }
        try {
            target.execute(createStatement(table, columns, textColumns));
        } catch (const db::DbError& error) {
            throw TableCopyError(Reason::TargetUnwritable, error.message());
        }
        try {
            target.execute(insertStatement(table, columns));
        } catch (const db::DbError& error) {
            const int primary = error.code() & 0xff;
            const bool sourceFault = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
                                     primary == SQLITE_BUSY;
            throw TableCopyError(sourceFault ? Reason::SourceUnreadable : Reason::TargetUnwritable,
                                 error.message());
        }
    }
    try {
        target.execute(QStringLiteral("COMMIT"));
    } catch (const db::DbError& error) {
        throw TableCopyError(Reason::TargetUnwritable, error.message());
    }
}

} // namespace syncservice
