#include "desktop/data/ItemNameLookup.h"

#include "desktop/data/ResultSet.h"

namespace ItemNameLookup {

QList<db::Value> parameters(const QString& typed) {
    QString pattern = typed;
    pattern.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("%"), QStringLiteral("\\%"))
        .replace(QStringLiteral("_"), QStringLiteral("\\_"));
    // No name that begins with typed sorts at or after typed followed by the highest code
    // point.
    const QString above = typed + QString::fromUcs4(U"\U0010FFFF");
    return {typed, above, pattern + QLatin1Char('%')};
}

bool find(ResultSet& rows, const QString& typed) {
    rows.open(kStatement, parameters(typed));
    return !rows.isEof();
}

} // namespace ItemNameLookup
