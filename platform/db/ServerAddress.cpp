/*
 * Takes the password out of a server address by text edits alone, in either of libpq's forms.
 */
#include "platform/db/ServerAddress.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

QString ServerAddress::withoutPassword(const QString& address) {
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    if (scheme < 0) {
        // The key=value form: its password entry, quoted or not, goes.
        static const QRegularExpression password(
            QStringLiteral(R"((^|\s)password\s*=\s*('(\\.|[^'\\])*'|\S*))"));
        // simplified() collapses the gap left where the entry was taken out.
        return QString(address).remove(password).simplified();
    }
    QString shown = address;
    const qsizetype start = scheme + 3;
    static const QRegularExpression authorityEnd(QStringLiteral("[/?]"));
    // The authority part ends at the first / or ? after the scheme.
    qsizetype end = shown.indexOf(authorityEnd, start);
    if (end < 0)
        end = shown.size();
    // user:password@host
    const qsizetype at = shown.lastIndexOf(QLatin1Char('@'), end - 1);
    const qsizetype colon = shown.indexOf(QLatin1Char(':'), start);
    if (at >= start && colon >= start && colon < at)
        shown.remove(colon, at - colon);
    // ...?password=...
    const qsizetype query = shown.indexOf(QLatin1Char('?'), start);
    if (query >= 0) {
        QStringList kept;
        for (const QString& pair : shown.mid(query + 1).split(QLatin1Char('&')))
            if (!pair.startsWith(QStringLiteral("password="), Qt::CaseInsensitive))
                kept.append(pair);
        // When no pair is left, the ? goes too.
        shown = shown.left(query) +
                (kept.isEmpty() ? QString() : QLatin1Char('?') + kept.join(QLatin1Char('&')));
    }
    return shown;
}

} // namespace db
