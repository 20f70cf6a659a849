/*
 * Finds an item by part of its name, ignoring case. It searches the grid's shown rows first, going
 * round from the selection. It then searches the whole list in store and name order, switching to
 * the match's store tab and selecting its row there. A database error closes the shared all-fields
 * set and is passed to the lent error callback. When nothing is found, a status bar message says
 * so.
 */
#include "desktop/ui/GridFind.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/ui/EditGridControls.h"
#include "desktop/ui/GridModel.h"
#include "platform/db/DbError.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>

namespace {

// The tab of the items without a store.
const QString kNoStore = QStringLiteral("Null");

} // namespace

GridFind::GridFind(DataEnvironment1& data, EditGridControls& controls, GridModel& model,
                   QStatusBar& status, std::function<void(const QString&)> showError)
    : data_(data), ui_(controls), model_(model), status_(status), showError_(std::move(showError)) {
}

void GridFind::findItem(bool next) {
    const QString part = ui_.txtFind->text().trimmed();
    if (part.isEmpty())
        return;
    const auto matches = [&part](const QString& name) {
        return name.contains(part, Qt::CaseInsensitive);
    };
    // The rows shown first, from the selected one on (after it for the next match) and round.
    const QModelIndex current = ui_.DataGrid1->currentIndex();
    const int currentRow = current.isValid() ? current.row() : -1;
    const int rows = model_.rowCount();
    // No selection starts at row 0; with next set, at the row after the selection. Example: 5
    // rows, row 4 selected, next: start is 5, and the first row checked is (5 + 0) % 5 = 0. With
    // no rows the loop does not run, so the modulo never divides by zero.
    const int start = std::max(currentRow, 0) + (next && currentRow >= 0 ? 1 : 0);
    for (int step = 0; step < rows; ++step) {
        const int row = (start + step) % rows;
        if (matches(model_.index(row, GridModel::ItemColumn).data().toString())) {
            ui_.DataGrid1->setCurrentIndex(model_.index(row, GridModel::ItemColumn));
            status_.clearMessage();
            return;
        }
    }
    // Then the whole catalog: the item's store tab shows it.
    try {
        ResultSet& items = data_.rsAllFields();
        // Only the first match in store and name order is used, and the set is closed before the
        // tab is switched.
        items.open(QStringLiteral("select id, itemname, store from shoppinglists order by store, "
                                  "itemname"),
                   {}, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        for (items.moveFirst(); !items.isEof(); items.moveNext()) {
            if (!matches(items.value(QStringLiteral("itemname")).toText()))
                continue;
            const int id = int(items.value(QStringLiteral("id")).toInteger().value_or(-1));
            const QString store = items.value(QStringLiteral("store")).toText();
            items.close();
            // Tab 0 is skipped, and an empty store matches the "Null" tab. The loop does not stop
            // at a match, so the last matching tab is the one selected.
            for (int tab = 1; tab < ui_.SSTab1->count(); ++tab)
                if (ui_.SSTab1->tabData(tab).toString().compare(store.isEmpty() ? kNoStore : store,
                                                                Qt::CaseInsensitive) == 0)
                    ui_.SSTab1->setCurrentIndex(tab);
            // The row is sought by ID in the model as it stands after the tab switch. If it is not
            // there, the break below ends the search with the not-found message.
            for (int row = 0; row < model_.rowCount(); ++row)
                if (model_.itemId(row) == id) {
                    ui_.DataGrid1->setCurrentIndex(model_.index(row, GridModel::ItemColumn));
                    status_.clearMessage();
                    return;
                }
            break;
        }
        items.close();
    } catch (const db::DbError& error) {
        data_.rsAllFields().close();
        showError_(error.message());
        return;
    }
    status_.showMessage(QStringLiteral("No item's name holds \"%1\".").arg(part));
}
