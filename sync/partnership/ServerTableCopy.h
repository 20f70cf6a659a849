#pragma once

#include "sync/partnership/TableCopy.h"

#include <QString>
#include <QStringList>

namespace syncservice {

class AtomicDatabaseFile;

// copyTables for a source on a PostgreSQL server (the PC list kept there): the tables are read
// in one transaction that sees them as they stood at one moment and written into the new file
// row by row, in the order the rows were added. Each column keeps its declared type (text
// compared without letter case becomes plain text, or NOCASE text for the PC) and NOT NULL;
// the key the server keeps for itself stays behind, and so do the synchronization's own
// tables. Throws TableCopyError.
void copyServerTables(AtomicDatabaseFile& target, const QString& address, const QStringList& tables,
                      TextComparison textColumns);

} // namespace syncservice
