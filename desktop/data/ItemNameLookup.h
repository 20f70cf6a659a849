#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>

class ResultSet;

// Finds the item that completes a name typed into the grid editor's add box: the first row
// in the table's natural (stored) order whose ItemName begins with the typed text, ASCII
// letters in either case - the row that "select ... from shoppinglists where itemname like
// 'typed%'" returns first.
//
// Walking the table until a name matches reads all of it when none does. The statement here
// first looks among the first rows stored, where a typed name is usually found; failing that,
// it reads only the run of the item-name index that holds the names beginning with the typed
// text (the PC table's names compare without regard to case, and so does its index) and takes
// the lowest rowid among them. Either way the first match in natural order is found.
namespace ItemNameLookup {

inline const QString kStatement = QStringLiteral(
    "select rowid as rowid, id, itemname, unitofpurchase, qtytobuy from shoppinglists where "
    "rowid = coalesce((select min(rowid) from (select rowid, itemname from shoppinglists order "
    "by rowid limit 256) as firstrows where itemname like ?3 escape '\\'), (select min(rowid) from "
    "shoppinglists where itemname >= ?1 and itemname < ?2 and itemname like ?3 escape '\\'))");

// The values bound to kStatement for typed: the lowest and an upper bound of the names that
// begin with it, and the LIKE pattern with the user's own %, _ and \ escaped.
QList<db::Value> parameters(const QString& typed);

// Opens rows on the item that completes typed; true when a row matched, and rows stands on
// it with the columns of kStatement. Letters beyond ASCII are compared by Unicode case
// folding ("äp" completes "Äpfel"). Throws db::DbError.
bool find(ResultSet& rows, const QString& typed);

} // namespace ItemNameLookup
