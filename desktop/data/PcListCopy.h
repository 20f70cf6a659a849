#pragma once

#include <QString>
#include <QStringList>

// Copies the whole PC list from one database to another, a file or a server either way, in
// one transaction on the target: all rows or none. A missing target file, or a server
// database without the table, gets the PC table first. A target that holds items is refused
// unless they are to be replaced. Rows that share one ID (older files can hold them) are all
// copied, the later ones with a free ID each.
namespace PcListCopy {

struct Outcome {
    int copied = 0;
    // One line for each row that was given another ID.
    QStringList renumbered;
};

// Throws db::DbError with the reason when either side cannot be used, the target holds items
// and replace is false, or a row cannot be written; the target is then as it was.
Outcome copy(const QString& from, const QString& to, bool replace);

} // namespace PcListCopy
