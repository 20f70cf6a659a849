#include "tests/desktop/data/PcFolder.h"

#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

PcFolder::PcFolder() {
    QDir().mkpath(applicationFolder());
}

void PcFolder::createDatabase(const QString& file, const QList<PcItem>& items) const {
    db::Connection connection;
    if (db::Connection::isServerAddress(file)) {
        connection.open(file);
        PcShoppingListTable::createTable(connection);
    } else {
        PcShoppingListTable::createEmptyDatabase(file);
        connection.open(file);
    }
    for (const PcItem& item : items)
        connection.execute(
            QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, UnitOfPurchase, "
                           "Dept, Store, DeptOrder, Price, Coupon, ItemNameDetail) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {item.id, item.name, item.qty, item.unit, item.dept, item.store, item.deptOrder,
             item.price, item.coupon, item.detail});
}

void PcFolder::writeFile(const QString& file, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

QByteArray PcFolder::readFile(const QString& file) const {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QList<QStringList> PcFolder::query(const QString& file, const QString& sql,
                                   const QList<db::Value>& params) const {
    db::Connection connection;
    connection.open(file);
    db::Recordset rows;
    rows.open(connection, sql, params);
    QList<QStringList> result;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        QStringList row;
        for (int i = 0; i < rows.fieldCount(); ++i)
            row.append(rows.value(i).toText());
        result.append(row);
    }
    return result;
}

QStringList PcFolder::startupSettings() const {
    QSettings file(settingsFile(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Startup"));
    QStringList values;
    for (const QString& key : file.childKeys())
        values.append(key + QLatin1Char('=') + file.value(key).toString());
    values.sort();
    return values;
}

QList<PcItem> PcFolder::sampleCatalog() {
    const db::Value none;
    return {
        {1, QStringLiteral("Milk"), 2, "gal", "Dairy", "Kroger", 3, 3.5, 0, "2% fat"},
        {2, QStringLiteral("apples"), 0, "lb", "Produce", "Kroger", 1, 1.25, 1, none},
        {3, QStringLiteral("Bread"), 1, "loaf", "Bakery", "Trader Joe's", 2, 2.0, 0, none},
        {4, QStringLiteral("Apricots"), 3, "lb", "produce", "kroger", 1, none, 1, none},
        {5, QStringLiteral("Tea"), 1, "box", "Drinks #1", none, -1, 4.0, 0, none},
        {6, QStringLiteral("Soap"), 2, "bar", "Household", "", 5, 1.0, 0, none},
        {7, QStringLiteral("Peas_50%"), 0, "can", "50% off_*", "Trader Joe's", 4, 0.99, 0, none},
    };
}
