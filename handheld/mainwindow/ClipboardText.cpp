/*
 * Turns the main window's list into clipboard text in three steps. shownRows reads the Q, Unit,
 * Item and Dept display texts of each enabled row. textOf joins the rows whose quantity is a whole
 * number of 1 or more into lines ending in CRLF. putOnClipboard opens, empties, fills and closes
 * the application's clipboard service, and copyList chains the three.
 */
#include "handheld/mainwindow/ClipboardText.h"

#include "handheld/app/CShopApp.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/MainListText.h"

#include <QAbstractItemModel>

namespace ClipboardText {

QList<ShownRow> shownRows(const QAbstractItemModel& list) {
    QList<ShownRow> rows;
    // A model with fewer columns than ItemListModel::ColumnCount gives no rows at all, rather than
    // rows with cells missing.
    if (list.columnCount() < ItemListModel::ColumnCount)
        return rows;
    const auto cell = [&list](int row, ItemListModel::Column column) {
        return list.data(list.index(row, column), Qt::DisplayRole).toString();
    };
    rows.reserve(list.rowCount());
    for (int row = 0; row < list.rowCount(); ++row) {
        // A store's heading is no item: the copied list holds the items only.
        if (!list.flags(list.index(row, 0)).testFlag(Qt::ItemIsEnabled))
            continue;
        rows.append({cell(row, ItemListModel::QuantityColumn), cell(row, ItemListModel::UnitColumn),
                     cell(row, ItemListModel::ItemColumn), cell(row, ItemListModel::DeptColumn)});
    }
    return rows;
}

QString textOf(const QList<ShownRow>& rows) {
    QString text;
    for (const ShownRow& row : rows) {
        // An empty Q cell (quantity 0) reads as 0 and is left out like any quantity below 1.
        if (MainListText::wholeNumber(row.quantity) < 1)
            continue;
        text += row.quantity + QLatin1Char(' ') + row.unit + QLatin1Char(' ') + row.item +
                QStringLiteral(" (") + row.dept + QStringLiteral(")\r\n");
    }
    return text;
}

bool putOnClipboard(CShopApp& app, const QString& text) {
    platform::ClipboardService& clipboard = app.services().clipboard;
    if (!clipboard.open()) {
        app.MessageBox(kCannotOpen);
        return false;
    }
    bool copied = false;
    if (!clipboard.empty())
        app.MessageBox(kCannotEmpty);
    else if (!clipboard.setText(text))
        app.MessageBox(kCannotSet);
    else
        copied = true;
    // The clipboard is closed after a failed empty or a failed set as well; only a failed open
    // returns without closing it.
    clipboard.close();
    return copied;
}

bool copyList(CShopApp& app, const QAbstractItemModel& list) {
    return putOnClipboard(app, textOf(shownRows(list)));
}

} // namespace ClipboardText
