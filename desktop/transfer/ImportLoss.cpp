#include "desktop/transfer/ImportLoss.h"

#include "desktop/data/DataEnvironment1.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QPair>
#include <QSet>

namespace {

using ItemKey = QPair<qint64, QString>;

QSet<ItemKey> itemKeys(db::Connection& connection) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT ID, ItemName FROM ShoppingLists"));
    QSet<ItemKey> keys;
    for (int row = 0; row < rows.recordCount(); ++row)
        keys.insert({rows.valueAt(row, 0).toInteger().value_or(-1),
                     rows.valueAt(row, 1).toText().toCaseFolded()});
    return keys;
}

// "1 item", "35 items".
QString items(qsizetype count) {
    return count == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(count);
}

} // namespace

ImportLoss ImportLoss::measure(DataEnvironment1& data, const QString& copyPath) {
    db::Connection copy;
    copy.open(copyPath);
    const QSet<ItemKey> handheld = itemKeys(copy);
    data.Connection1().ensureOpen();
    const QSet<ItemKey> pc = itemKeys(data.Connection1().database());
    return {pc.size(), handheld.size(), (pc - handheld).size()};
}

QString ImportLoss::question() const {
    if (lostItems == 0)
        return {};
    const QString counts =
        handheldItems == 0
            ? QStringLiteral("The handheld's list is empty, and this PC's list holds %1. "
                             "Importing replaces this PC's list with the handheld's empty list: "
                             "every item on this PC will be lost. ")
                  .arg(items(pcItems))
            : QStringLiteral("This PC's list holds %1 and the handheld's list holds %2. "
                             "Importing replaces this PC's list with the handheld's: %3 that "
                             "the handheld's list lacks will be lost. ")
                  .arg(items(pcItems), items(handheldItems), items(lostItems));
    return counts + QStringLiteral("Replace this PC's list anyway?");
}
