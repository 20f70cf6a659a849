#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace db {
class Connection;
}

namespace syncservice {

// How the text columns of copied tables compare: the PC's ignore letter case, the handheld's
// compare exactly.
enum class TextComparison { Exact, IgnoreCase };

// Why tables could not be copied.
class TableCopyError : public std::runtime_error {
public:
    enum class Reason {
        SourceUnreadable, // the source file is missing, not a database, or cannot be read
        NoSuchTable,      // a table that was asked for is not in the source
        TargetUnwritable, // the copy cannot be written
    };
    TableCopyError(Reason reason, const QString& message)
        : std::runtime_error(message.toStdString()), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Copies tables of the database file sourceFile into the database open on target, which must
// not hold tables of those names yet. tables names the tables to copy (letter case ignored);
// an empty list copies every table of the source but the engine's own, in the order they were
// made. Each table gets the source's columns with their declared types, NOT NULL, DEFAULT and
// PRIMARY KEY, and text columns declared to compare as textColumns says; every row is copied
// with its values as stored, in the source's order. Indexes, views and triggers stay behind:
// each program makes its own. The source is read in one transaction, so the copy is a
// consistent picture of it even while another program writes to it. Throws TableCopyError.
void copyTables(db::Connection& target, const QString& sourceFile, const QStringList& tables,
                TextComparison textColumns);

// A table list given as one text: names separated by commas; blanks around them are dropped.
QStringList parseTableList(const QString& text);

// name as an SQL identifier in double quotes, any double quote in it doubled.
QString quoteIdentifier(const QString& name);

} // namespace syncservice
