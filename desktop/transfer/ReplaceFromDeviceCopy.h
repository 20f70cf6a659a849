#pragma once

#include <QString>
#include <QStringList>

class DataEnvironment1;

// The columns the replace step copies, in this order.
const QStringList& ReplacedColumns();

// Empties the PC table and appends every row of the table ShoppingLists of the handheld copy
// at copyPath, in its stored order, through rsAllFields: afterwards the PC table holds
// exactly the handheld's rows with their IDs. A column the copy lacks (ID1 and ID2 of a table
// made on the handheld) is left empty. Clearing and appending are one transaction: when the
// copy cannot be opened or read to the end, the PC table keeps its former rows and
// db::DbError comes back.
void ReplaceFromDeviceCopy(DataEnvironment1& data, const QString& copyPath);
