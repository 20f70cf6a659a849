#include "desktop/transfer/ReplaceFromDeviceCopy.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <vector>

const QStringList& ReplacedColumns() {
    static const QStringList columns = PcShoppingListTable::columnNames();
    return columns;
}

void ReplaceFromDeviceCopy(DataEnvironment1& data, const QString& copyPath) {
    // The copy is read whole before the PC table is touched (the handheld's table is small),
    // so that a copy that cannot be read changes nothing.
    db::Connection copy;
    copy.open(copyPath);
    db::Recordset source;
    source.open(copy, QStringLiteral("SELECT * FROM ShoppingLists ORDER BY rowid"));
    std::vector<int> sourceColumn;
    for (const QString& name : ReplacedColumns())
        sourceColumn.push_back(source.fieldIndex(name));

    data.Connection1().ensureOpen();
    ResultSet& target = data.rsAllFields();
    try {
        db::Transaction transaction(data.Connection1().database());
        data.ClearShoppingLists();
        if (!target.isOpen())
            target.open();
        for (int row = 0; row < source.recordCount(); ++row) {
            target.addNew();
            for (int i = 0; i < ReplacedColumns().size(); ++i) {
                const int column = sourceColumn[std::size_t(i)];
                target.setValue(ReplacedColumns()[i],
                                column < 0 ? db::Value() : source.valueAt(row, column));
            }
            target.update();
        }
        transaction.commit();
    } catch (...) {
        // Rolled back: the result set must not go on showing rows the table never kept.
        if (target.isOpen())
            target.requery();
        throw;
    }
    // The result set shows the table as it now is.
    target.requery();
}
