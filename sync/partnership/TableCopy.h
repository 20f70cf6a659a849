#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace syncservice {

class AtomicDatabaseFile;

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

// Copies tables of the database file sourceFile into the new file target, which must be empty.
// tables names the tables to copy (letter case ignored); an empty list copies every table of
// the source but the engine's own. Each table keeps its columns with their declared types,
// NOT NULL, DEFAULT and PRIMARY KEY, its rows with their values as stored and in their order,
// and its text columns are declared to compare as textColumns says. Indexes, views and
// triggers stay behind: each program makes its own. The copy is the source as it stood at one
// moment, even while another program writes to it: a source with nothing to leave behind is
// copied whole under its read lock and its definitions converted; any other (with indexes,
// tables not asked for, or in write-ahead mode) is copied row by row in one read transaction.
// A source on a server (an address) is copied by copyServerTables. Throws TableCopyError.
void copyTables(AtomicDatabaseFile& target, const QString& sourceFile, const QStringList& tables,
                TextComparison textColumns);

// A table list given as one text: names separated by commas; blanks around them are dropped.
QStringList parseTableList(const QString& text);

// name as an SQL identifier in double quotes, any double quote in it doubled.
QString quoteIdentifier(const QString& name);

} // namespace syncservice
