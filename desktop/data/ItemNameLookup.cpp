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

namespace {

// The database compares letter case for ASCII letters only.
bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// For a typed text with letters beyond ASCII: the database narrows the names by a pattern in
// which each such character matches any one character, in stored order, and the names are
// compared here with Unicode case folding.
bool findFolded(ResultSet& rows, const QString& typed) {
    QString pattern;
    for (const QChar c : typed) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += QLatin1Char('\\') + c;
        else if (c.unicode() > 0x7f)
            pattern += QLatin1Char('_');
        else
            pattern += c;
    }
    rows.open(QStringLiteral("select rowid as rowid, itemname from shoppinglists where itemname "
                             "like ? escape '\\' order by rowid"),
              {pattern + QLatin1Char('%')});
    db::Value match;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
        if (rows.value(1).toText().startsWith(typed, Qt::CaseInsensitive)) {
            match = rows.value(0);
            break;
        }
    // No match leaves the rows empty.
    rows.open(QStringLiteral("select rowid as rowid, id, itemname, unitofpurchase, qtytobuy from "
                             "shoppinglists where rowid = ?"),
              {match});
    return !rows.isEof();
}

} // namespace

bool find(ResultSet& rows, const QString& typed) {
    if (!isAscii(typed))
        return findFolded(rows, typed);
    rows.open(kStatement, parameters(typed));
    return !rows.isEof();
}

} // namespace ItemNameLookup
