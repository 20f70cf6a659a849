#include "handheld/data/RewriteRows.h"

#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoException.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

// Opens its own connection to the shopping-list database and selects rows inside a transaction. It
// applies change to each row, writes the row back, and commits only after every row is written.
// NotRead means nothing was read. Failed means an update or engine error stopped the work before
// the commit.
RewriteOutcome rewriteRows(const platform::DeviceFolder& device, const QString& select,
                           const QList<db::Value>& params,
                           const std::function<void(CAdoRecordset& row)>& change) {
    CAdoConnection connection(device);
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0)
        return RewriteOutcome::NotRead;
    try {
        db::Transaction transaction(connection.connection());
        CAdoRecordset rows;
        if (!rows.Open(select, &connection, CAdoRecordset::adOpenKeyset,
                       CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown, params))
            return RewriteOutcome::NotRead;
        // Visits as many rows as the count reports: with 3 rows, change and Update each run 3
        // times, moving forward after each write.
        for (long i = 0; i < rows.GetRecordCount(); ++i) {
            change(rows);
            rows.Update();
            rows.MoveNext();
        }
        rows.Close();
        transaction.commit();
    } catch (const CAdoException&) {
        return RewriteOutcome::Failed;
    } catch (const db::DbError&) {
        return RewriteOutcome::Failed;
    }
    return RewriteOutcome::Written;
}
