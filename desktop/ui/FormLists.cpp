/*
 * Reads the drop-down choices from the data environment's grouped result sets. Each set is opened,
 * walked from its first row to the end and closed again. It also refills combo boxes without
 * losing the text they show.
 */
#include "desktop/ui/FormLists.h"

#include "desktop/data/DataEnvironment1.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// Empty values are skipped, so a blank department, store or unit is never offered; the set is
// closed before returning.
QStringList groupValues(ResultSet& grouped, const QString& column) {
    grouped.open();
    QStringList values;
    for (grouped.moveFirst(); !grouped.isEof(); grouped.moveNext()) {
        const QString value = grouped.value(column).toText();
        if (!value.isEmpty())
            values.append(value);
    }
    grouped.close();
    return values;
}

} // namespace

namespace FormLists {

QStringList departments(DataEnvironment1& data) {
    return groupValues(data.rsAllDepartments_Grouping(), QStringLiteral("dept"));
}

QStringList stores(DataEnvironment1& data) {
    return groupValues(data.rsAllStoresGroupedByStores_Grouping(), QStringLiteral("store"));
}

QStringList units(DataEnvironment1& data) {
    return groupValues(data.rsUnitsofPurchase_Grouping(), QStringLiteral("unitofpurchase"));
}

QStringList itemNames(DataEnvironment1& data) {
    ResultSet& catalog = data.rsMasterCatalog_Grouping();
    catalog.open();
    QStringList names;
    for (catalog.moveFirst(); !catalog.isEof(); catalog.moveNext()) {
        // Each grouped row carries its catalog items as child rows. Every item name is taken, and
        // empty ones are not filtered as in groupValues.
        const ChildRows items = catalog.child(QStringLiteral("MasterCatalog"));
        const int column = items.fieldIndex(QStringLiteral("ItemName"));
        for (int row = 0; row < items.recordCount(); ++row)
            names.append(items.value(row, column).toText());
    }
    catalog.close();
    return names;
}

void fill(QComboBox* box, const QStringList& choices) {
    const QString text = box->currentText();
    // Signals are blocked so clearing and refilling the box reports no selection or text change.
    // The saved text is then written back to the edit field.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(choices);
    box->setEditText(text);
}

} // namespace FormLists
