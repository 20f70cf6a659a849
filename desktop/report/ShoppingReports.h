#pragma once

#include "desktop/report/ReportData.h"
#include "desktop/report/ReportDefinition.h"

#include <QString>
#include <QStringList>

#include <optional>

class DataEnvironment1;

enum class ReportKind { ShoppingListNormal, ShoppingListCondensed, MasterCatalog };

// The companion's three printed reports: the shopping list by store with each item's notes,
// the same list condensed to one line per item, and the whole catalog by store.
namespace ShoppingReports {

QString name(ReportKind kind);
// The report of that name, letter case ignored.
std::optional<ReportKind> fromName(const QString& name);
QStringList names();

ReportDefinition definition(ReportKind kind);

// Refreshes the report's grouped result set from its command and reads its rows. Opens
// Connection1 when it is closed. Throws db::DbError.
ReportData read(DataEnvironment1& data, ReportKind kind);

// What the user is told when the report has no rows to print.
QString nothingToPrint(ReportKind kind);

} // namespace ShoppingReports
